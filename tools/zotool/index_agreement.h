#pragma once
// Whether an index file agrees with a table. An NTX file does not name its table, so before a
// command writes into an index that nothing says is the table's (outside a data set), it
// checks the file against the records: another table's index whose key happens to fit would
// otherwise take this table's keys, and that table would find the wrong records.
#include <string>

#include "store/dbf/dbf_file.h"

namespace zotool {

// "" when the index at `index_path` (host path) holds one entry per record of `dbf` and the
// keys of a sample of records spread over the table, each with its record number; otherwise
// what disagrees ("holds 10 entries, the table has 3 records"). An index with a FOR condition
// is checked entry by entry instead, as its count cannot be told from the table's.
std::string IndexDisagreement(store::DbfFile& dbf, const std::string& table_path,
                              const std::string& index_path);

// Why the existing index file `index` (host path), which nothing names as the table's, must not
// take the keys of the table at `table` (host path); "" when it agrees with the table or does
// not exist. A table about to be made has no index yet, so an existing file is never its.
std::string ForeignIndexReason(const std::string& table, const std::string& index);

}  // namespace zotool
