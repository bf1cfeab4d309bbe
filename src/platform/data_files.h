#pragma once
// The files the library ships with (the structure dictionary) are looked up at run time in a few
// directories, so a program finds them in its build tree, in an installed tree wherever that was
// copied, or where the user points it.
#include <string>
#include <vector>

namespace platform {

// The directories searched, in this order, each ending in a separator:
// 1. the application directory: $ZO_APPDIR when set (an explicit choice beats any guess), else
//    the running executable's directory (the build tree copies the files beside its programs);
// 2. the installation's data directory seen from the executable (<prefix>/share/zotable/ for
//    <prefix>/bin/zotool), so an installed tree works wherever it was moved;
// 3. the data directory the library was configured to install into, for other programs that
//    link it and so do not lie in <prefix>/bin.
// A directory that cannot be found (no executable path) is left out; none appears twice.
std::vector<std::string> DataFileDirectories();

// The path of `name` in the first of those directories that holds it; "" when none does.
std::string FindDataFile(const std::string& name);

// "DataBase.DCT not found; looked in /a/, /b/ (ZO_APPDIR names another directory to look in)".
std::string DataFileNotFoundText(const std::string& name);

// Shows DataFileNotFoundText(name) as a notice, once per file name and process: the same missing
// file would otherwise be reported by every table that needs it.
void NotifyDataFileNotFound(const std::string& name);

}  // namespace platform
