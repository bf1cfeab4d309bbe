#pragma once
// The cache files of a data set held on a database server, beside its cache directory (see
// cache_path.h): "INF" what the callers keep about the cache, "GRP" a user-data group, "ITM"
// user-data items. Each is a text file of lines.
//
// All six answer false for an empty `idText`, a null, empty or "localhost" server (a local data
// set has no cache), names that Zo_CachePath refuses, or a file that cannot be read or written
// whole. Reading empties `lines` first; writing replaces the file whole (see text_lines_file.h).
#include <string>
#include <vector>

bool Zo_ReadCacheInfo(std::vector<std::string>& lines, const std::string& idText, const char* server);
bool Zo_WriteCacheInfo(const std::vector<std::string>& lines, const std::string& idText, const char* server);

bool Zo_ReadGDataUserDataGroup(std::vector<std::string>& lines, const std::string& idText,
                               const char* server);
bool Zo_WriteGDataUserDataGroup(const std::vector<std::string>& lines, const std::string& idText,
                                const char* server);

bool Zo_ReadGDataUserDataItem(std::vector<std::string>& lines, const std::string& idText, const char* server);
bool Zo_WriteGDataUserDataItem(const std::vector<std::string>& lines, const std::string& idText,
                               const char* server);
