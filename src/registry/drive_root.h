#pragma once
// On the original platform a drive's root, and a reachable share, always exist; here they are host
// directories that may not have been made yet. Creating them lets "one level" directory creation
// work on a fresh root.
#include <string>

// Creates the host directory of the drive or share `dir` lies on ("X:\...", "\...",
// "\\server\share\...") when it is missing; nothing for other paths.
void Zo_EnsureDriveRoot(const std::string& dir);
