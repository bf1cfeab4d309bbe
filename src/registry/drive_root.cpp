/*
 * Takes the root part of an absolute stored path (drive, current drive or share) as
 * ParseStoredRoot measures it, adds a separator when missing, and creates that host directory if
 * it is absent; any other path is left alone.
 */
#include "registry/drive_root.h"

#include "platform/file_system.h"
#include "platform/host_path.h"
#include "platform/stored_root.h"

void Zo_EnsureDriveRoot(const std::string& dir) {
    if (!platform::IsAbsoluteStoredPath(dir)) return;
    const platform::StoredRoot root = platform::ParseStoredRoot(dir);
    if (root.kind != platform::StoredRootKind::kDrive &&
        root.kind != platform::StoredRootKind::kCurrentDrive && root.kind != platform::StoredRootKind::kUnc) {
        return;
    }
    std::string top = dir.substr(0, root.length);
    if (top.back() != '\\' && top.back() != '/') top += '\\';
    if (!platform::IsDirectory(top)) platform::MakeDirectories(top);
}
