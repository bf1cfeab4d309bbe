#pragma once
// Finding the program file to start and deciding whether a file can be started at all.
#include <string>

namespace process {

// The host path of the program `file` names: a bare name (no directory part) is searched in
// PATH when `directory` is empty; a relative name is taken inside `directory`; an absolute one
// is used as it is. Stored paths are mapped. 0, or ENOENT when nothing can be found.
int LocateProgram(const std::string& file, const std::string& directory, std::string* path);

// The host path of a working directory. 0, or the errno value when it is not a usable directory.
int LocateDirectory(const std::string& directory, std::string* path);

// 0 when `path` is an executable regular file, else the errno value that starting it would give.
int CheckExecutable(const std::string& path);

// True when `path` is a regular file and the desktop knows a default program for its type. Asks xdg-mime;
// false when it is not installed.
bool HasDefaultApplication(const std::string& path);

}  // namespace process
