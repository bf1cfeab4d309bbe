#pragma once
// The place a stored path starts from. Stored paths come from the original platform (a drive
// letter, a backslash for the root of the current drive, \\server\share for a network share) or
// from native configurations (POSIX paths); everything after the root is a list of components.
#include <cstddef>
#include <string>

namespace platform {

enum class StoredRootKind {
    kRelative,      // GDATA\01, .\x: from the working directory
    kPosix,         // /srv/tint
    kDrive,         // C:\GDATA
    kCurrentDrive,  // \GDATA: the root of the current drive
    kUnc,           // \\server\share\GDATA
    kIncomplete,    // \\server without a share: names no place
};

struct StoredRoot {
    StoredRootKind kind = StoredRootKind::kRelative;
    size_t length = 0;   // leading characters naming the root: "C:", "\", "\\server\share", "/"
    char drive = 0;      // kDrive and kCurrentDrive: the drive letter in upper case
    std::string server;  // kUnc
    std::string share;   // kUnc
};

StoredRoot ParseStoredRoot(const std::string& stored);

// The drive a root-relative path lies on: the letter ZO_CURRENT_DRIVE names ("D" or "D:", any
// case), else C.
char CurrentDrive();

}  // namespace platform
