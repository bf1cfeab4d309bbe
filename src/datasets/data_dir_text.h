#pragma once
// A data directory as the maintenance functions take it: trimmed, the default data root when
// empty, with a trailing backslash.
#include <string>

std::string DataDirText(std::string dir);
