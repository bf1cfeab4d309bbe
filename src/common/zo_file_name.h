#pragma once
// File-name pieces of stored paths. Stored paths separate directories with backslashes; a slash
// counts as well, so native POSIX paths ("/srv/tint/") work the same way.
#include <string>

// The extension with its dot: from the first "." after the last separator (anywhere in a path
// without separator) to the end; null when there is none. Points into `path`.
const char* Zo_GetFileExt(const char* path);

// Keeps everything up to and including the last separator; a path without one becomes ".\".
void Zo_GetFilePath(std::string* path);

// Cuts the text at its last "." (a dot in a directory name counts too); unchanged without dot.
void Zo_GetFilePathName(std::string* path);

// Appends "\" to a non-empty path that does not end in a separator.
void Zo_AddTrailingBackslash(std::string* path);

// The application's directory (see platform/app_dir.h), a "\" when missing, then `file`; `file`
// receives the same text.
std::string Zo_AddAppDirAndFile(std::string& file);
