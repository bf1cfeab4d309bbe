#pragma once
// Scratch files beside an index file (same directory, hence same file system, so a finished
// index can be renamed into place).
#include <string>

namespace store::ntx {

// Creates a new file named after `path` with `tag`, the process id and a counter; returns
// its descriptor (read-write, close-on-exec) and its name, or -1.
int CreateTempFileBeside(const std::string& path, const std::string& tag, std::string* created);

}  // namespace store::ntx
