#pragma once
// Bulk-builds an index file from every record of a table (sorted, written bottom-up, renamed
// into place).
#include <string>

#include "store/dbf_file.h"

namespace platform {
class ProgressSink;
}

namespace store {

// Builds the index `ntx_path` (host path) on key `expression` over all records of `dbf`,
// reporting percentages to `progress` (may be null). False with a reason when the key does
// not compile against the table or the file cannot be written.
bool BuildIndexFromTable(DbfFile& dbf, const std::string& expression, const std::string& ntx_path,
                         platform::ProgressSink* progress, std::string* error);

}  // namespace store
