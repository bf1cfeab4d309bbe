#pragma once
// The local cache where data sets held on a database server are mirrored: the cache directory
// ($CACHEDIR, else "c:\wuser\DBFCache\"), below it one directory per data set
// ("<cache>SRV\3\4567805\" for server SRV and data-id text "3014567805"), and beside those the
// data set's cache files ("<cache>SRV_3_4567805.GRP").
#include <string>

// The cache directory, or, with both `server` and `idText` given (not null), the data set's
// cache directory; the directory is created when missing. 1 when it exists afterwards. 0 when
// it could not be created (`path` still names it), or when the server name or the data-id text
// is empty or would lead out of the cache directory ("..", a slash or a backslash in them, or a
// "." alone as a level): `path` is then empty.
int Zo_CachePath(std::string& path, const char* server, const char* idText);

// True when `server` names a database server: not null, not empty and not "localhost" (any
// case). Only such data sets have cache files.
bool IsDataServer(const char* server);

// The name of the data set's cache file with `extension` ("INF", "GRP", "ITM"); the data set's
// cache directory is created on the way. False, `file` empty, when Zo_CachePath refuses the
// names or cannot create the directories.
bool CacheFileName(std::string& file, const char* server, const char* idText, const char* extension);
