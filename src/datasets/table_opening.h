#pragma once
// Opening a table of a table set while telling a table that is not there (nothing to work on)
// from one that is there but cannot be opened (work must stop before it changes anything).
#include <string>

#include "dictionary/table_set_ex.h"

enum class TableOpening { kOpened, kMissing, kFailed };

// Opens the table `spec` where the table set finds it for its current product and sub-product
// (an open table is left as it stands).
TableOpening OpenTable(CZotableEx& tables, ZOSPEC spec);

// Why the table file `file` (a stored path) could not be opened, as far as the file itself
// tells: missing, unreadable, too short to be a table, or not a table the store can read.
std::string UnopenedTableReason(const std::string& file);
