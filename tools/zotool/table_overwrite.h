#pragma once
// Whether a rebuild may replace a file given as an index. A rebuild renames a new index over
// the file, so a wrong name given by mistake would destroy whatever the file held.
#include <string>

namespace zotool {

// Why the file at `path` (host path) must not be replaced by an index of the table at
// `table`, "" when it may: a table file (.DBF) or the table itself under another name never,
// a directory or device never, a file that holds something else than an NTX index only with
// `force`. A missing file and an empty one (what a killed build leaves) may be written.
std::string OverwriteRefusal(const std::string& path, const std::string& table, bool force);

}  // namespace zotool
