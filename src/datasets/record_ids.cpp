/*
 * Opens the table through OpenTable, returns at once unless it opened, gathers each ID and closes
 * the table again.
 */
#include "datasets/record_ids.h"

RecordIds ReadRecordIds(CZotableEx& tables, ZOSPEC spec) {
    RecordIds result;
    result.opening = OpenTable(tables, spec);
    if (result.opening != TableOpening::kOpened) return result;
    Wdbase* db = tables.Handle(spec);
    // Index 0 walks in record order, and the set drops duplicate IDs.
    db->SelectIdx(0);
    for (db->Top(); !db->Eof(); db->Next()) result.ids.insert(db->ReadLong("ID"));
    db->Close();
    return result;
}
