#pragma once
// Where "beside the application" is: files such as the structure dictionary live in the directory
// of the running program.
#include <string>

namespace platform {

// $ZO_APPDIR when set and not empty (taken as a stored path, as given); else the directory of the
// running executable with a trailing "/". Empty when neither can be found.
std::string ApplicationDirectory();

// The running executable's file name without directory and extension ("zotool"); "" when unknown.
std::string ApplicationName();

}  // namespace platform
