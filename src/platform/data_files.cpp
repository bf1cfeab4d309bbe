/*
 * Builds the ordered list of directories where shipped data files are searched, finds a file in
 * the first that holds it, and reports a missing file together with the list it tried. Each call
 * rebuilds the list, so a change of $ZO_APPDIR is seen by the next lookup.
 */
#include "platform/data_files.h"

#include <algorithm>
#include <filesystem>
#include <mutex>
#include <set>

#include "platform/app_dir.h"
#include "platform/file_system.h"
#include "platform/notice.h"

// Set by the build from the installation layout; the fallbacks keep the library usable when it is
// compiled by another build system.
#ifndef ZO_DATA_DIR_FROM_BINARY
#define ZO_DATA_DIR_FROM_BINARY "../share/zotable"
#endif
#ifndef ZO_INSTALL_DATA_DIR
#define ZO_INSTALL_DATA_DIR "/usr/local/share/zotable"
#endif

namespace platform {
namespace {

std::string AsDirectory(std::string dir) {
    // Either separator counts as a trailing one, so a directory ending in a backslash gets no
    // second separator; "" stays "" so that it is dropped from the list.
    if (!dir.empty() && dir.back() != '/' && dir.back() != '\\') dir += '/';
    return dir;
}

std::string InstalledDataDirectoryFrom(const std::string& bin_dir) {
    if (bin_dir.empty()) return "";
    // With bin_dir "/opt/zo/bin/" and the default relative path, lexically_normal gives
    // "/opt/zo/share/zotable", and AsDirectory adds the final slash.
    const std::filesystem::path data = std::filesystem::path(bin_dir) / ZO_DATA_DIR_FROM_BINARY;
    return AsDirectory(data.lexically_normal().string());
}

}  // namespace

std::vector<std::string> DataFileDirectories() {
    const std::string candidates[] = {AsDirectory(ApplicationDirectory()),
                                      InstalledDataDirectoryFrom(ExecutableDirectory()),
                                      AsDirectory(ZO_INSTALL_DATA_DIR)};
    std::vector<std::string> dirs;
    for (const std::string& dir : candidates) {
        // Duplicates are compared as exact text, so the same directory spelt two ways is listed
        // twice.
        if (!dir.empty() && std::find(dirs.begin(), dirs.end(), dir) == dirs.end()) dirs.push_back(dir);
    }
    return dirs;
}

std::string FindDataFile(const std::string& name) {
    for (const std::string& dir : DataFileDirectories()) {
        if (FileExists(dir + name)) return dir + name;
    }
    return "";
}

std::string DataFileNotFoundText(const std::string& name) {
    std::string text = name + " not found; looked in ";
    const std::vector<std::string> dirs = DataFileDirectories();
    for (size_t i = 0; i < dirs.size(); ++i) text += (i == 0 ? "" : ", ") + dirs[i];
    return text + " (ZO_APPDIR names another directory to look in)";
}

void NotifyDataFileNotFound(const std::string& name) {
    static std::mutex mutex;
    static std::set<std::string> reported;
    {
        std::lock_guard<std::mutex> lock(mutex);
        // insert reports whether the name was new; the lock covers only the set, so Notify runs
        // outside it.
        if (!reported.insert(name).second) return;
    }
    Notify(ApplicationName(), DataFileNotFoundText(name));
}

}  // namespace platform
