#pragma once
// Opening a table of a table set while telling a table that is not there (nothing to work on)
// from one that is there but cannot be opened (work must stop before it changes anything).
#include "dictionary/table_set_ex.h"

enum class TableOpening { kOpened, kMissing, kFailed };

// Opens the table `spec` where the table set finds it for its current product and sub-product
// (an open table is left as it stands).
TableOpening OpenTable(CZotableEx& tables, ZOSPEC spec);
