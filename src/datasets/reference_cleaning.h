#pragma once
// The shared work of the updates that delete records whose owner (a base or a colorant) or whose
// product and sub-product no longer exist.
#include <initializer_list>

#include "dictionary/table_set_ex.h"
#include "platform/progress.h"

// A table whose records belong to records of an owner table.
struct OwnedTable {
    ZOSPEC spec;
    ZOSPEC owner;            // Y_BASES or Y_CNTS
    const char* ownerField;  // the field holding the owner's ID
    bool keepsMinusOne;      // an owner field of -1 stands for no owner and always stays
};

// Deletes from each table of `cleaned` (where the table set finds it with no product selected)
// the records whose owner is no record of its owner table or whose PROD_KEY and SUBP_KEY name no
// existing product and sub-product, and packs each. Owners and products are read first: -1 for a
// null `tables`, 0 when an owner table, the products table or a cleaned table is missing or
// cannot be opened (nothing changed), or when cleaning a table failed; 1 when done. All tables
// are closed at the end.
int CleanOwnedTables(CZotableEx* tables, platform::ProgressSink* progress,
                     std::initializer_list<OwnedTable> cleaned);
