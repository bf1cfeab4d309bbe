#pragma once
// Stored paths speak the original platform's language (drive letters, backslashes, names
// without case); this is the one place where they become host paths.
//
//   X:\a\b              -> $ZO_DRIVE_X/a/b, else $ZO_ROOT/x/a/b ($ZO_ROOT defaults to
//                          $HOME/.local/share/zotable)
//   \a\b                -> on the current drive: C:, or the letter $ZO_CURRENT_DRIVE names
//   \\server\share\a\b  -> $ZO_UNC_<SERVER>_<SHARE>/a/b (upper case, other characters than
//                          letters and digits as "_"), else $ZO_ROOT/unc/server/share/a/b
//   /srv/a/b            -> unchanged (native POSIX configurations)
//   a\b, .\a            -> relative to the working directory
// Both separators are accepted; every existing component is matched without regard to case,
// missing components keep the case they were given.
#include <string>

namespace platform {

// Maps `stored` to a host path. False (and `host` untouched) for an empty path, a share path
// without a share name, or a drive or share path whose ".." components would climb above it.
bool HostPath(const std::string& stored, std::string* host);

// Same, returning "" on failure.
std::string HostPathOrEmpty(const std::string& stored);

// True for "X:\..." / "X:/...", "\...", "\\server\share..." or an absolute POSIX path: the
// forms accepted wherever a fully qualified directory is required.
bool IsAbsoluteStoredPath(const std::string& stored);

}  // namespace platform
