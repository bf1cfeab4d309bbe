/*
 * Picks the directory for user data. An empty `dataDir` fails, a non-server uses `dataDir` as it
 * is, and for a server the result is Zo_CachePath's, where a nonzero return means success.
 */
#include "datasets/user_data_directory.h"

#include "datasets/cache_path.h"

bool UserDataDirectory(const std::string& dataDir, const char* server, std::string& dir) {
    dir.clear();
    if (dataDir.empty()) return false;
    if (!IsDataServer(server)) {
        dir = dataDir;
        return true;
    }
    return Zo_CachePath(dir, server, dataDir.c_str()) != 0;
}
