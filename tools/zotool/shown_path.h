#pragma once
// How zotool shows a path to a person: where it is on disk first, and the stored form (drive
// letter, backslashes) beside it only when that differs, so no path is printed twice.
#include <string>

namespace zotool {

// "/srv/tint/" for a host path (with "/" alone, "/srv/tint\CNTS.DBF" too); "/home/u/.local/share/
// zotable/c/GDATA/ (stored as C:\GDATA\)" for a stored one; the stored form alone when it maps
// nowhere.
std::string ShownPath(const std::string& stored);

// The stored path of this workstation's DATACTL table (which need not exist).
std::string DatactlFile();

}  // namespace zotool
