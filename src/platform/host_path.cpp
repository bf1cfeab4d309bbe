#include "platform/host_path.h"

#include <dirent.h>
#include <sys/stat.h>

#include <string_view>
#include <vector>

#include "platform/ascii_case.h"
#include "platform/env.h"
#include "platform/stored_root.h"

namespace platform {
namespace {

bool IsSeparator(char c) { return c == '/' || c == '\\'; }

std::string WithoutTrailingSlashes(std::string dir) {
    while (dir.size() > 1 && dir.back() == '/') dir.pop_back();
    return dir;
}

// $ZO_ROOT, else $HOME/.local/share/zotable: where drives and shares without a variable of their
// own lie.
bool LibraryRoot(std::string* root) {
    std::string base = GetEnvOr("ZO_ROOT", "");
    if (base.empty()) {
        const std::string home = GetEnvOr("HOME", "");
        if (home.empty()) return false;
        base = home + "/.local/share/zotable";
    }
    *root = WithoutTrailingSlashes(base);
    return true;
}

// The host directory holding drive `letter`. Each letter gets its own directory under the root,
// named in lower case and never matched loosely, so that C: and D: cannot land in one place.
bool DriveRoot(char letter, std::string* root) {
    const std::string variable = std::string("ZO_DRIVE_") + AsciiUpper(letter);
    std::string dir = GetEnvOr(variable.c_str(), "");
    if (dir.empty()) {
        if (!LibraryRoot(&dir)) return false;
        dir += std::string("/") + AsciiLower(letter);
    }
    *root = WithoutTrailingSlashes(dir);
    return true;
}

// A share's part of an environment variable name: upper case, anything but letters and digits "_".
std::string VariablePart(const std::string& name) {
    std::string part;
    for (const char c : name) {
        const char upper = AsciiUpper(c);
        part += (upper >= 'A' && upper <= 'Z') || (upper >= '0' && upper <= '9') ? upper : '_';
    }
    return part;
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

// Where the walk over a path's components starts, and what ".." does there: a drive or a share
// refuses to be left, the POSIX root stays the root, a relative path may climb from the working
// directory.
struct Walk {
    std::string base;
    std::vector<std::string> parts;
    size_t floor = 0;  // leading parts ".." cannot remove: a share's server and name
    bool sealed = false;
};

// A share maps to $ZO_UNC_<SERVER>_<SHARE>, else to unc/<server>/<share> below the library root,
// where server and share are matched without regard to case like any other component.
bool StartShare(const StoredRoot& root, Walk* walk) {
    const std::string variable = "ZO_UNC_" + VariablePart(root.server) + "_" + VariablePart(root.share);
    const std::string dir = GetEnvOr(variable.c_str(), "");
    if (!dir.empty()) {
        walk->base = WithoutTrailingSlashes(dir);
        return true;
    }
    if (!LibraryRoot(&walk->base)) return false;
    walk->base += "/unc";
    walk->parts.push_back(MatchExisting(walk->base, root.server));
    walk->parts.push_back(MatchExisting(Join(walk->base, walk->parts), root.share));
    walk->floor = walk->parts.size();
    return true;
}

bool StartWalk(const StoredRoot& root, Walk* walk) {
    switch (root.kind) {
        case StoredRootKind::kDrive:
        case StoredRootKind::kCurrentDrive:
            walk->sealed = true;
            return DriveRoot(root.drive, &walk->base);
        case StoredRootKind::kUnc:
            walk->sealed = true;
            return StartShare(root, walk);
        case StoredRootKind::kPosix:
            walk->base = "/";
            return true;
        case StoredRootKind::kRelative:
            return true;
        case StoredRootKind::kIncomplete:
            return false;
    }
    return false;
}

}  // namespace

bool HostPath(const std::string& stored, std::string* host) {
    if (stored.empty() || stored.find('\0') != std::string::npos) return false;
    const StoredRoot root = ParseStoredRoot(stored);
    Walk walk;
    if (!StartWalk(root, &walk)) return false;

    const std::string_view rest = std::string_view(stored).substr(root.length);
    std::vector<std::string>& parts = walk.parts;
    size_t start = 0;
    while (start <= rest.size()) {
        size_t end = start;
        while (end < rest.size() && !IsSeparator(rest[end])) ++end;
        const std::string part(rest.substr(start, end - start));
        start = end + 1;
        if (part.empty() || part == ".") continue;
        if (part == "..") {
            if (parts.size() > walk.floor && parts.back() != "..") {
                parts.pop_back();
            } else if (walk.sealed) {
                return false;
            } else if (walk.base.empty()) {
                parts.push_back(part);
            }
            continue;
        }
        parts.push_back(MatchExisting(Join(walk.base, parts), part));
    }

    std::string path = Join(walk.base, parts);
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
    const StoredRoot root = ParseStoredRoot(stored);
    switch (root.kind) {
        case StoredRootKind::kDrive:
            return stored.size() > root.length && IsSeparator(stored[root.length]);
        case StoredRootKind::kPosix:
        case StoredRootKind::kCurrentDrive:
        case StoredRootKind::kUnc:
            return true;
        default:
            return false;
    }
}

}  // namespace platform
