#pragma once
// A data directory as the maintenance functions take it: trimmed, the default data root when
// empty, with a trailing backslash.
#include <string>

std::string DataDirText(std::string dir);

// `path` (a path below the data directory `dataDir`) with the directory's own separators, so a
// line shows one kind: '/' below a host directory ("/srv/tint/P1/FRM.DBF"), backslashes below a
// stored one ("C:\GDATA\01\P1\FRM.DBF").
std::string WithSeparatorsOf(const std::string& dataDir, std::string path);
