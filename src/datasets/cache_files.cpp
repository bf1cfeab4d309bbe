/*
 * Reads and writes a data set's three cache files, each a text file of lines told apart by its
 * extension. Every public function only picks an extension and passes it to ReadCacheFile or
 * WriteCacheFile. Both get the file name from CacheFile, and an empty name makes them answer false
 * without touching the disk.
 */
#include "datasets/cache_files.h"

#include "datasets/cache_path.h"
#include "datasets/text_lines_file.h"

namespace {

// Appended after a "." to the data set's flattened name, e.g. "<cache>SRV_3_4567805.INF".
constexpr const char* kInfoExtension = "INF";
constexpr const char* kGroupExtension = "GRP";
constexpr const char* kItemExtension = "ITM";

// The cache file of the data set, its directories created; empty when it has none.
std::string CacheFile(const std::string& idText, const char* server, const char* extension) {
    std::string file;
    if (idText.empty() || !IsDataServer(server)) return file;
    // The result needs no check: CacheFileName clears `file` when it fails, so an empty name marks
    // every refusal.
    CacheFileName(file, server, idText.c_str(), extension);
    return file;
}

bool ReadCacheFile(std::vector<std::string>& lines, const std::string& idText, const char* server,
                   const char* extension) {
    // Cleared before the name is checked, so a refused data set also leaves `lines` empty.
    lines.clear();
    const std::string file = CacheFile(idText, server, extension);
    return !file.empty() && ReadTextLines(file, lines);
}

bool WriteCacheFile(const std::vector<std::string>& lines, const std::string& idText, const char* server,
                    const char* extension) {
    const std::string file = CacheFile(idText, server, extension);
    return !file.empty() && WriteTextLines(file, lines);
}

}  // namespace

bool Zo_ReadCacheInfo(std::vector<std::string>& lines, const std::string& idText, const char* server) {
    return ReadCacheFile(lines, idText, server, kInfoExtension);
}

bool Zo_WriteCacheInfo(const std::vector<std::string>& lines, const std::string& idText, const char* server) {
    return WriteCacheFile(lines, idText, server, kInfoExtension);
}

bool Zo_ReadGDataUserDataGroup(std::vector<std::string>& lines, const std::string& idText,
                               const char* server) {
    return ReadCacheFile(lines, idText, server, kGroupExtension);
}

bool Zo_WriteGDataUserDataGroup(const std::vector<std::string>& lines, const std::string& idText,
                                const char* server) {
    return WriteCacheFile(lines, idText, server, kGroupExtension);
}

bool Zo_ReadGDataUserDataItem(std::vector<std::string>& lines, const std::string& idText,
                              const char* server) {
    return ReadCacheFile(lines, idText, server, kItemExtension);
}

bool Zo_WriteGDataUserDataItem(const std::vector<std::string>& lines, const std::string& idText,
                               const char* server) {
    return WriteCacheFile(lines, idText, server, kItemExtension);
}
