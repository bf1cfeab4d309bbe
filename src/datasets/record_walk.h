#pragma once
// Walking a table while changing its records.
#include "store/wdbase.h"

// Moves to the next record, which commits the one in hand: a commit that fails leaves the table
// where it stands, so the walk must end there. False at the end of the table, or (with
// `written` cleared) when the record in hand could not be committed.
inline bool StepOn(Wdbase& db, bool* written) {
    if (db.Next()) return true;
    if (!db.Eof()) *written = false;
    return false;
}
