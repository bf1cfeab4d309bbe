/*
 * Carries out file operations on stored paths by first mapping each to a host path with HostPath,
 * failing when no mapping exists, then calling the POSIX function. Copies go through a temporary
 * file renamed into place, directory creation walks the path level by level, and listings filter
 * names through the wildcard matcher and return them sorted.
 */
#include "platform/file_system.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/ascii_case.h"
#include "platform/host_path.h"

namespace platform {
namespace {

bool StatHost(const std::string& host, struct stat* st) { return ::stat(host.c_str(), st) == 0; }

// A path HostPath cannot map counts as missing, the same as a failed stat.
bool StatStored(const std::string& path, struct stat* st) {
    std::string host;
    return HostPath(path, &host) && StatHost(host, st);
}

bool IsHostDirectory(const std::string& host) {
    struct stat st;
    return StatHost(host, &st) && S_ISDIR(st.st_mode);
}

bool WriteAll(int fd, const char* data, size_t size) {
    while (size > 0) {
        const ssize_t written = ::write(fd, data, size);
        // A write interrupted by a signal is retried, and a short write continues with the bytes
        // left.
        if (written < 0 && errno == EINTR) continue;
        if (written <= 0) return false;
        data += written;
        size -= static_cast<size_t>(written);
    }
    return true;
}

bool CopyContents(int from, int to) {
    char buffer[1 << 16];
    for (;;) {
        const ssize_t got = ::read(from, buffer, sizeof buffer);
        if (got < 0 && errno == EINTR) continue;
        if (got < 0) return false;
        if (got == 0) return true;
        if (!WriteAll(to, buffer, static_cast<size_t>(got))) return false;
    }
}

// Wildcard matching the way the original file finder does it: "*" takes any run, "?" one
// character or nothing at the end of the name or of its base part ("SPF?????.NTX" finds
// SPF1.NTX), and a pattern ending in "." plus wildcards also finds names without an extension
// ("*.*" finds README, "*.???" finds NOTES). Table-driven, so long names and many stars stay linear in their
// product.
bool MatchFrom(std::string_view pattern, std::string_view name) {
    const size_t p_len = pattern.size();
    const size_t n_len = name.size();
    // match[i][j]: pattern[i..] matches name[j..]. Only row i+1 is needed to build row i.
    std::vector<char> next(n_len + 1, 0);
    std::vector<char> row(n_len + 1, 0);
    // The empty rest of the pattern matches only the empty rest of the name; every other cell of
    // this starting row stays 0.
    next[n_len] = 1;
    for (size_t i = p_len; i-- > 0;) {
        const char p = pattern[i];
        const bool rest_is_wild =
            i + 1 < p_len && pattern.find_first_not_of("*?", i + 1) == std::string_view::npos;
        for (size_t j = n_len + 1; j-- > 0;) {
            const bool at_end = j == n_len;
            bool ok = false;
            if (p == '*') {
                // '*' either matches nothing (next[j]) or takes name[j] and stays on itself (row[j
                // + 1], already filled because j runs downwards).
                ok = next[j] || (!at_end && row[j + 1]);
            } else if (p == '?') {
                ok = (!at_end && next[j + 1]) || ((at_end || name[j] == '.') && next[j]);
            } else if (p == '.' && at_end) {
                // A '.' facing the end of the name matches only when wildcards alone follow it:
                // for "*.*" against "README", '*' takes the whole name, '.' matches here and the
                // last '*' matches nothing.
                ok = rest_is_wild;
            } else {
                ok = !at_end && AsciiUpper(p) == AsciiUpper(name[j]) && next[j + 1];
            }
            row[j] = ok;
        }
        // After the swap, next holds row i for the following step; once the loop ends, next[0] is
        // the result for the whole pattern against the whole name.
        std::swap(row, next);
    }
    return next[0] != 0;
}

}  // namespace

bool FileExists(const std::string& path) {
    struct stat st;
    return StatStored(path, &st);
}

bool IsDirectory(const std::string& path) {
    struct stat st;
    return StatStored(path, &st) && S_ISDIR(st.st_mode);
}

bool IsSymbolicLink(const std::string& path) {
    std::string host;
    if (!HostPath(path, &host)) return false;
    while (host.size() > 1 && host.back() == '/') host.pop_back();
    struct stat st;
    return ::lstat(host.c_str(), &st) == 0 && S_ISLNK(st.st_mode);
}

bool MakeDirectory(const std::string& path) {
    std::string host;
    if (!HostPath(path, &host)) return false;
    if (::mkdir(host.c_str(), 0777) == 0) return true;
    // An existing directory counts as success; an existing file of the same name does not.
    return errno == EEXIST && IsHostDirectory(host);
}

bool MakeDirectories(const std::string& path) { return MakeDirectories(path, nullptr); }

bool MakeDirectories(const std::string& path, std::string* why) {
    std::string host;
    if (!HostPath(path, &host)) {
        if (why != nullptr) *why = path + ": not a path this machine can map";
        return false;
    }
    // Create each level in turn; levels that exist already (in any case) were matched by the mapping.
    for (size_t slash = host.find('/', 1);; slash = host.find('/', slash + 1)) {
        const std::string level = host.substr(0, slash);
        if (::mkdir(level.c_str(), 0777) != 0) {
            const int error = errno;
            if (error != EEXIST || !IsHostDirectory(level)) {
                // mkdir's own text for an existing file ("File exists") hides what is in the way.
                if (why != nullptr) {
                    *why = error == EEXIST ? level + " is a file, not a directory"
                                           : level + ": " + std::strerror(error);
                }
                return false;
            }
        }
        // A trailing slash ends the loop here instead of creating the same level twice.
        if (slash == std::string::npos || slash + 1 == host.size()) return true;
    }
}

bool RemoveDirectory(const std::string& path) {
    std::string host;
    return HostPath(path, &host) && ::rmdir(host.c_str()) == 0;
}

bool DeleteFile(const std::string& path) {
    std::string host;
    return HostPath(path, &host) && ::unlink(host.c_str()) == 0;
}

bool RenameFile(const std::string& from, const std::string& to) {
    std::string host_from;
    std::string host_to;
    return HostPath(from, &host_from) && HostPath(to, &host_to) &&
           ::rename(host_from.c_str(), host_to.c_str()) == 0;
}

bool CopyFile(const std::string& from, const std::string& to) {
    std::string host_from;
    std::string host_to;
    if (!HostPath(from, &host_from) || !HostPath(to, &host_to)) return false;
    const int source = ::open(host_from.c_str(), O_RDONLY | O_CLOEXEC);
    if (source < 0) return false;
    struct stat st;
    // Only regular files are copied; a directory or a device fails before any target is made.
    if (::fstat(source, &st) != 0 || !S_ISREG(st.st_mode)) {
        ::close(source);
        return false;
    }
    // Copy beside the target and rename it into place: a reader never sees half a file.
    std::string temp = host_to + ".XXXXXX";
    // mkostemp fills in the XXXXXX in place and creates the file exclusively, so two copies to the
    // same target never share a temporary file.
    const int target = ::mkostemp(temp.data(), O_CLOEXEC);
    if (target < 0) {
        ::close(source);
        return false;
    }
    // st_mode & 07777 keeps the permission bits, setuid, setgid and sticky included, and drops the
    // file type.
    bool ok = CopyContents(source, target) && ::fchmod(target, st.st_mode & 07777) == 0;
    // close is evaluated first, so the descriptor is closed even when the copy already failed; a
    // failing close also fails the copy.
    ok = (::close(target) == 0) && ok;
    ::close(source);
    ok = ok && ::rename(temp.c_str(), host_to.c_str()) == 0;
    if (!ok) ::unlink(temp.c_str());
    return ok;
}

bool IsReadOnly(const std::string& path) {
    struct stat st;
    return StatStored(path, &st) && (st.st_mode & S_IWUSR) == 0;
}

bool SetReadOnly(const std::string& path, bool read_only) {
    std::string host;
    struct stat st;
    if (!HostPath(path, &host) || !StatHost(host, &st)) return false;
    // Setting read-only clears all three write bits; clearing it restores only the owner's.
    const mode_t mode =
        read_only ? (st.st_mode & ~static_cast<mode_t>(S_IWUSR | S_IWGRP | S_IWOTH)) : (st.st_mode | S_IWUSR);
    return ::chmod(host.c_str(), mode & 07777) == 0;
}

std::vector<DirEntry> ListDirectory(const std::string& directory, const std::string& pattern) {
    std::vector<DirEntry> entries;
    std::string host;
    if (!HostPath(directory, &host)) return entries;
    DIR* handle = ::opendir(host.c_str());
    if (handle == nullptr) return entries;
    while (const dirent* entry = ::readdir(handle)) {
        const std::string name = entry->d_name;
        if (name == "." || name == ".." || !MatchWildcard(pattern, name)) continue;
        DirEntry found;
        found.name = name;
        // The entry's type when the file system gives it; links and the rest are followed.
        found.is_directory =
            entry->d_type == DT_DIR || (entry->d_type != DT_REG && IsHostDirectory(host + "/" + name));
        entries.push_back(std::move(found));
    }
    ::closedir(handle);
    std::sort(entries.begin(), entries.end(),
              [](const DirEntry& a, const DirEntry& b) { return a.name < b.name; });
    return entries;
}

bool MatchWildcard(const std::string& pattern, const std::string& name) {
    // An empty pattern matches nothing, not even an empty name.
    if (pattern.empty()) return false;
    return MatchFrom(pattern, name);
}

}  // namespace platform
