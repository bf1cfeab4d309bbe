#include "datasets/table_opening.h"

TableOpening OpenTable(CZotableEx& tables, ZOSPEC spec) {
    Wdbase* db = tables.Handle(spec);
    if (db->IsOpen() || tables.Open(db)) return TableOpening::kOpened;
    const bool present = tables.GetDbPhisicalLevelIDs(spec, nullptr, nullptr, nullptr, nullptr);
    return present ? TableOpening::kFailed : TableOpening::kMissing;
}
