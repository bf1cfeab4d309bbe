#pragma once
// Shortcuts on this platform: symbolic links and desktop entry files (*.desktop).
#include <string>

namespace process {

// The target of the shortcut at host path `path`: a symbolic link's target (a relative one made
// absolute against the link's directory), or the program of a desktop entry's Exec= key. %NAME%
// references in it are replaced from the environment. False when `path` is no shortcut or has no
// target.
bool ReadShortcut(const std::string& path, std::string* target);

// Replaces every %NAME% whose variable is set by its value; other text stays as it is.
std::string ExpandEnvironmentReferences(const std::string& text);

}  // namespace process
