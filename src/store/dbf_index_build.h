#pragma once
// Bulk-builds an index file from every record of a table (sorted, written bottom-up, renamed
// into place).
#include <string>

#include "store/dbf/dbf_file.h"
#include "store/files/side_file.h"

namespace platform {
class ProgressSink;
}

namespace store {

// Builds the index `ntx_path` (host path) on key `expression` over all records of `dbf`,
// reporting percentages to `progress` (may be null), and renames it into place; with
// `unplaced`, leaves it finished beside its target and hands it over instead. With a FOR
// `condition`, only the records for which it is true get an entry, and the header keeps it.
// False with a reason when the key or condition does not compile against the table or the
// file cannot be written.
bool BuildIndexFromTable(DbfFile& dbf, const std::string& expression, const std::string& ntx_path,
                         platform::ProgressSink* progress, std::string* error, SideFile* unplaced = nullptr,
                         const std::string& condition = "");

}  // namespace store
