#pragma once
// A small file written whole (a picture, a report): the new content is written and synced
// beside the file, then renamed over it, so a reader or a crash sees the old file or the new
// one, never half of each.
#include <string>
#include <string_view>

namespace store {

// Puts `content` in place as the file at `path` (a host path), replacing a file of that name.
// False, with a reason in *error (when given), when it could not be written; the former file
// is then untouched.
bool WriteWholeFile(const std::string& path, std::string_view content, std::string* error);

}  // namespace store
