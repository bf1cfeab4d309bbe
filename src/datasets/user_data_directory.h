#pragma once
// Where user data is read and written: a local data set's own directory, or the cache directory
// that mirrors a data set held on a database server.
#include <string>

// `dir`: Zo_CachePath of (`server`, `dataDir` as the data-id text) when `server` names a database
// server, else `dataDir`. False for an empty `dataDir` or a refused cache directory.
bool UserDataDirectory(const std::string& dataDir, const char* server, std::string& dir);
