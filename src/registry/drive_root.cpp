#include "registry/drive_root.h"

#include "platform/file_system.h"
#include "platform/host_path.h"

void Zo_EnsureDriveRoot(const std::string& dir) {
    if (dir.size() < 2 || dir[1] != ':' || !platform::IsAbsoluteStoredPath(dir)) return;
    const std::string root = dir.substr(0, 3);
    if (!platform::IsDirectory(root)) platform::MakeDirectories(root);
}
