/*
 * Packs a table only when a walk in natural order over its records finds one marked deleted.
 */
#include "inventory/table_work.h"

namespace {

bool HasDeleted(Wdbase& db) {
    db.SelectIdx(0);
    for (bool more = db.Top() != 0; more && !db.Eof(); more = db.Next() != 0) {
        if (db.Deleted()) return true;
    }
    return false;
}

}  // namespace

bool PackIfMarked(Wdbase& db) { return !HasDeleted(db) || db.Pack(); }
