#pragma once
// Where "beside the application" is: the directory of the running program, unless the user names
// another (data files shipped with the library are searched there first, see data_files.h).
#include <string>

namespace platform {

// The running executable's directory with a trailing "/"; "" when it cannot be found.
std::string ExecutableDirectory();

// $ZO_APPDIR when set and not empty (taken as a stored path, as given); else ExecutableDirectory().
std::string ApplicationDirectory();

// The running executable's file name without directory and extension ("zotool"); "" when unknown.
std::string ApplicationName();

}  // namespace platform
