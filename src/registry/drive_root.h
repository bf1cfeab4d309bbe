#pragma once
// On the original platform a drive's root always exists; here it is a host directory that may
// not have been made yet. Creating it lets "one level" directory creation work on a fresh root.
#include <string>

// Creates the host directory of the drive of `dir` ("X:\...") when it is missing; nothing for
// other paths.
void Zo_EnsureDriveRoot(const std::string& dir);
