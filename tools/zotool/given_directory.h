#pragma once
// A directory as a person gives it on zotool's command line: a stored path ("C:\GDATA\01", or
// anything naming a drive) as it stands, a host path made absolute (a relative one is relative
// to where zotool runs).
#include <string>

namespace zotool {

std::string GivenDirectory(const std::string& dir);

}  // namespace zotool
