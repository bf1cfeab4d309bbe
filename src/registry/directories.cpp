#include "registry/directories.h"

#include <vector>

#include "common/zo_file_name.h"
#include "platform/file_system.h"
#include "platform/host_path.h"
#include "platform/stored_root.h"
#include "registry/drive_root.h"

namespace {

bool IsSeparator(char c) { return c == '\\' || c == '/'; }

std::vector<std::string> SplitPath(const std::string& path) {
    std::vector<std::string> items;
    std::string item;
    for (char c : path) {
        if (IsSeparator(c)) {
            items.push_back(item);
            item.clear();
        } else {
            item += c;
        }
    }
    items.push_back(item);
    return items;
}

int ComponentCount(const std::string& path) {
    int count = 0;
    for (const std::string& item : SplitPath(path)) count += item.empty() ? 0 : 1;
    return count;
}

}  // namespace

bool Zo_MkDir(std::string dir) {
    if (dir.empty()) return false;
    if (IsSeparator(dir.back())) dir.pop_back();
    if (!platform::IsAbsoluteStoredPath(dir)) return false;

    Zo_EnsureDriveRoot(dir);
    const platform::StoredRoot root = platform::ParseStoredRoot(dir);
    const char separator = root.kind == platform::StoredRootKind::kPosix ? '/' : '\\';
    std::string level = dir.substr(0, root.length);
    for (const std::string& item : SplitPath(dir.substr(root.length))) {
        if (item.empty()) continue;
        if (!IsSeparator(level.back())) level += separator;
        level += item;
        platform::MakeDirectory(level);
        if (!platform::IsDirectory(level)) return false;
    }
    return true;
}

void Zo_PruneDir(std::string dir) {
    if (dir.empty()) return;
    // A link given as the tree is removed as a link too: its target's files are not the tree's.
    if (platform::IsSymbolicLink(dir)) {
        if (IsSeparator(dir.back())) dir.pop_back();
        platform::DeleteFile(dir);
        return;
    }
    Zo_AddTrailingBackslash(&dir);
    for (const platform::DirEntry& entry : platform::ListDirectory(dir, "*.*")) {
        const std::string path = dir + entry.name;
        // A link to a directory is removed as a link: pruning never follows it out of the tree.
        if (entry.is_directory && !platform::DeleteFile(path)) {
            Zo_PruneDir(path);
        } else if (!entry.is_directory) {
            // Clearing read-only on a link would change the file it points at, which may lie
            // outside the tree; the link itself is removed whatever its target allows.
            if (!platform::IsSymbolicLink(path)) platform::SetReadOnly(path, false);
            platform::DeleteFile(path);
        }
    }
    dir.pop_back();
    platform::RemoveDirectory(dir);
}

void Zo_ScanDir(int32_t& dirCount, int32_t& fileCount, std::string dir, std::string mask, bool recurse,
                int maxDepth) {
    if (dir.empty()) return;
    Zo_AddTrailingBackslash(&dir);
    for (const platform::DirEntry& entry : platform::ListDirectory(dir, mask.empty() ? "*.*" : mask)) {
        if (!entry.is_directory) ++fileCount;
    }
    for (const platform::DirEntry& entry : platform::ListDirectory(dir, "*.*")) {
        if (!entry.is_directory) continue;
        ++dirCount;
        const std::string sub = dir + entry.name;
        if (recurse && (maxDepth <= 0 || ComponentCount(sub) <= maxDepth - 1)) {
            Zo_ScanDir(dirCount, fileCount, sub, mask, recurse, maxDepth);
        }
    }
}
