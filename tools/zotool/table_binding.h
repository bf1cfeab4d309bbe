#pragma once
// A record-store handle on a table and index files beside it, for the commands that change
// records (pack, load) and so must keep every index of the table in step.
#include <string>
#include <vector>

#include "store/wdbase.h"

namespace zotool {

// Binds `db` to the table `host` (host path) and the index files `names` beside it (without
// extension), each on the key of the same position in `keys`.
bool BindTable(Wdbase& db, const std::string& host, const std::vector<std::string>& names,
               const std::vector<std::string>& keys);

}  // namespace zotool
