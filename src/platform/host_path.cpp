#include "platform/host_path.h"

#include <dirent.h>
#include <sys/stat.h>

#include <string_view>
#include <vector>

#include "platform/ascii_case.h"
#include "platform/env.h"

namespace platform {
namespace {

bool IsSeparator(char c) { return c == '/' || c == '\\'; }

bool IsAsciiLetter(char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); }

bool HasDrive(const std::string& stored) {
    return stored.size() >= 2 && IsAsciiLetter(stored[0]) && stored[1] == ':';
}

std::string WithoutTrailingSlashes(std::string dir) {
    while (dir.size() > 1 && dir.back() == '/') dir.pop_back();
    return dir;
}

// The host directory holding drive `letter`. Each letter gets its own directory under the root,
// named in lower case and never matched loosely, so that C: and D: cannot land in one place.
bool DriveRoot(char letter, std::string* root) {
    const char upper = AsciiUpper(letter);
    const std::string variable = std::string("ZO_DRIVE_") + upper;
    std::string dir = GetEnvOr(variable.c_str(), "");
    if (dir.empty()) {
        std::string base = GetEnvOr("ZO_ROOT", "");
        if (base.empty()) {
            const std::string home = GetEnvOr("HOME", "");
            if (home.empty()) return false;
            base = home + "/.local/share/zotable";
        }
        dir = WithoutTrailingSlashes(base) + "/" + AsciiLower(letter);
    }
    *root = WithoutTrailingSlashes(dir);
    return true;
}

std::string Join(const std::string& base, const std::vector<std::string>& parts) {
    std::string path = base;
    for (const std::string& part : parts) {
        if (!path.empty() && path.back() != '/') path += '/';
        path += part;
    }
    return path;
}

bool Exists(const std::string& path) {
    struct stat st;
    return ::lstat(path.c_str(), &st) == 0;
}

// The name under which `name` exists in `dir`: itself when it exists exactly, else the first (by
// byte order) entry equal to it without regard to case, else `name` unchanged (a new entry).
std::string MatchExisting(const std::string& dir, const std::string& name) {
    const std::string dir_or_cwd = dir.empty() ? "." : dir;
    if (Exists(dir_or_cwd + "/" + name)) return name;
    DIR* handle = ::opendir(dir_or_cwd.c_str());
    if (handle == nullptr) return name;
    std::string best;
    while (const dirent* entry = ::readdir(handle)) {
        const std::string candidate = entry->d_name;
        if (EqualsIgnoringCase(candidate, name) && (best.empty() || candidate < best)) best = candidate;
    }
    ::closedir(handle);
    return best.empty() ? name : best;
}

}  // namespace

bool HostPath(const std::string& stored, std::string* host) {
    if (stored.empty() || stored.find('\0') != std::string::npos) return false;

    // Where the walk starts, and what ".." does at that start: a drive refuses to be left, the
    // POSIX root stays the root, a relative path may climb from the working directory.
    std::string base;
    std::string_view rest = stored;
    const bool drive = HasDrive(stored);
    if (drive) {
        if (!DriveRoot(stored[0], &base)) return false;
        rest.remove_prefix(2);
    } else if (IsSeparator(stored[0])) {
        base = "/";
    }

    std::vector<std::string> parts;
    size_t start = 0;
    while (start <= rest.size()) {
        size_t end = start;
        while (end < rest.size() && !IsSeparator(rest[end])) ++end;
        const std::string part(rest.substr(start, end - start));
        start = end + 1;
        if (part.empty() || part == ".") continue;
        if (part == "..") {
            if (!parts.empty() && parts.back() != "..") {
                parts.pop_back();
            } else if (drive) {
                return false;
            } else if (base.empty()) {
                parts.push_back(part);
            }
            continue;
        }
        parts.push_back(MatchExisting(Join(base, parts), part));
    }

    std::string path = Join(base, parts);
    if (path.empty()) path = ".";
    if (IsSeparator(stored.back()) && path.back() != '/') path += '/';
    *host = path;
    return true;
}

std::string HostPathOrEmpty(const std::string& stored) {
    std::string host;
    return HostPath(stored, &host) ? host : std::string();
}

bool IsAbsoluteStoredPath(const std::string& stored) {
    if (HasDrive(stored)) return stored.size() >= 3 && IsSeparator(stored[2]);
    return !stored.empty() && stored[0] == '/';
}

}  // namespace platform
