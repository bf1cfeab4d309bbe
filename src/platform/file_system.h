#pragma once
// File and directory services on stored paths (see host_path.h); every call maps its
// arguments itself and fails cleanly when a path cannot be mapped.
#include <string>
#include <vector>

namespace platform {

bool FileExists(const std::string& path);  // a file or a directory
bool IsDirectory(const std::string& path);
// The path itself (a trailing separator ignored) is a symbolic link, whatever it points to.
bool IsSymbolicLink(const std::string& path);
bool MakeDirectory(const std::string& path);    // one level; true when it exists afterwards
bool MakeDirectories(const std::string& path);  // every missing level
// Same; on failure `why` (when given) says which level failed and why, on the host:
// "/srv/a is a file, not a directory", "/srv/a: Permission denied".
bool MakeDirectories(const std::string& path, std::string* why);
bool RemoveDirectory(const std::string& path);  // empty directories only
bool DeleteFile(const std::string& path);
bool RenameFile(const std::string& from, const std::string& to);  // replaces `to` atomically
bool CopyFile(const std::string& from, const std::string& to);

// Read-only attribute: a file without write permission for its owner.
bool IsReadOnly(const std::string& path);
bool SetReadOnly(const std::string& path, bool read_only);

struct DirEntry {
    std::string name;  // as it stands on disk
    bool is_directory = false;
};
// Entries of `directory` whose names match `pattern` ("*", "?", "*.*" = everything),
// compared without regard to case; "." and ".." are never listed. Sorted by name.
std::vector<DirEntry> ListDirectory(const std::string& directory, const std::string& pattern);

// Wildcard match as the original platform's file finder does it, without regard to case.
bool MatchWildcard(const std::string& pattern, const std::string& name);

}  // namespace platform
