#pragma once
// The system's process list, read from /proc.
#include <cstdint>
#include <string>

namespace process {

// True when /proc shows this process's own executable.
bool ProcessListAvailable();

// The lowest id of a live process whose executable's file name is `name` (compared with case),
// or 0. Processes whose executable cannot be read (other users', kernel threads, zombies) are
// not considered.
uint32_t FindProcessByExecutableName(const std::string& name);

}  // namespace process
