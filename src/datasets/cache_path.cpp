#include "datasets/cache_path.h"

#include <algorithm>
#include <string_view>

#include "common/zo_file_name.h"
#include "common/zo_text.h"
#include "platform/ascii_case.h"
#include "platform/env.h"
#include "platform/file_system.h"

namespace {

constexpr const char* kDefaultCacheDir = "c:\\wuser\\DBFCache\\";

// $CACHEDIR trimmed, with a trailing backslash; a blank value counts as unset, since an empty
// cache directory would put the cache in the working directory.
std::string CacheDirectory() {
    std::string dir = platform::GetEnvOr("CACHEDIR", "");
    Zo_StringTrim(&dir, kZoWhiteSpace);
    if (dir.empty()) return kDefaultCacheDir;
    Zo_AddTrailingBackslash(&dir);
    return dir;
}

// Text that cannot climb or split a level: no "..", no separator.
bool StaysInPlace(std::string_view text) {
    return text.find("..") == std::string_view::npos && text.find_first_of("\\/") == std::string_view::npos;
}

// A name that is one level below its parent.
bool IsOneLevel(std::string_view name) { return !name.empty() && name != "." && StaysInPlace(name); }

// "SRV\3\4567805" for server SRV and data-id text "3014567805"; empty when refused.
std::string DataSetLevels(std::string_view server, std::string_view idText) {
    if (idText.size() < 4 || !StaysInPlace(idText)) return "";
    const std::string_view first = idText.substr(0, 1);
    const std::string_view rest = idText.substr(3);
    if (!IsOneLevel(server) || !IsOneLevel(first) || !IsOneLevel(rest)) return "";
    return std::string(server) + "\\" + std::string(first) + "\\" + std::string(rest);
}

}  // namespace

int Zo_CachePath(std::string& path, const char* server, const char* idText) {
    path = CacheDirectory();
    if (server != nullptr && idText != nullptr) {
        const std::string levels = DataSetLevels(server, idText);
        if (levels.empty()) {
            path.clear();
            return 0;
        }
        path += levels + "\\";
    }
    // The original platform hid the cache directory; here a hidden or system mark means nothing.
    return platform::MakeDirectories(path) ? 1 : 0;
}

bool IsDataServer(const char* server) {
    return server != nullptr && *server != '\0' && !platform::EqualsIgnoringCase(server, "localhost");
}

bool CacheFileName(std::string& file, const char* server, const char* idText, const char* extension) {
    file.clear();
    std::string dataSetDir;
    if (server == nullptr || idText == nullptr || !Zo_CachePath(dataSetDir, server, idText)) return false;
    // The levels below the cache directory made into one name, beside them.
    std::string name = DataSetLevels(server, idText);
    const std::string cacheDir = dataSetDir.substr(0, dataSetDir.size() - name.size() - 1);
    std::replace(name.begin(), name.end(), '\\', '_');
    std::replace(name.begin(), name.end(), '.', '_');
    file = cacheDir + name + "." + extension;
    return true;
}
