#pragma once
// The ids of every record of a table (deleted ones too: they may still be recalled), read at the
// level where the table set finds the table.
#include <cstdint>
#include <set>

#include "datasets/table_opening.h"

struct RecordIds {
    TableOpening opening = TableOpening::kMissing;
    std::set<int32_t> ids;  // empty unless the table opened
};

// Opens the table, collects its ID fields and closes it again.
RecordIds ReadRecordIds(CZotableEx& tables, ZOSPEC spec);
