#include "zotool/given_directory.h"

#include <cctype>
#include <filesystem>

#include "platform/host_path.h"

namespace zotool {

std::string GivenDirectory(const std::string& dir) {
    // "C:" or "C:GDATA" name a drive: stored forms, even when not absolute ones.
    const bool drive = dir.size() >= 2 && std::isalpha(static_cast<unsigned char>(dir[0])) && dir[1] == ':';
    if (dir.empty() || drive || platform::IsAbsoluteStoredPath(dir)) return dir;
    return std::filesystem::absolute(dir).lexically_normal().string();
}

}  // namespace zotool
