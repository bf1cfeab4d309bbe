/*
 * Positions a table on a record by its id through index 1, seeking the id right-aligned in five
 * characters. Select keeps the caller's position in a HandlePosition and gives it back when
 * nothing is found. On success the found record stays current and only the caller's index is
 * restored. SelectNext, First and Next step through distinct ids in ascending order, using Select
 * to pick each id's record.
 */
#include <cstdio>

#include "platform/trace.h"
#include "store/wdbase.h"
#include "tables/handle_position.h"
#include "tables/table_set.h"

namespace {

std::string IdKey(int32_t id) {
    char key[16];
    // Example: id 42 gives three blanks followed by "42".
    std::snprintf(key, sizeof key, "%5ld", static_cast<long>(id));
    return key;
}

bool CanLookUp(Wdbase* db) { return db != nullptr && db->IsOpen() && db->GetIdxCount() > 0; }

// Among the records of one id, the one meant for the current product and sub-product: a
// sub-product's record beats a product's, which beats the general one; among equals the last.
int32_t BestOverride(Wdbase* db, int32_t id, int32_t product, int32_t subproduct) {
    int32_t candidate = 0;
    int rank = -1;
    for (; !db->Eof() && db->ReadLong("ID") == id; db->Next()) {
        const int32_t prod_key = db->ReadLong("PROD_KEY");
        const int32_t subp_key = db->ReadLong("SUBP_KEY");
        int record_rank = -1;
        if (prod_key == 0 && subp_key == 0) {
            record_rank = 0;
        } else if (prod_key >= 1 && prod_key == product) {
            // Example with product 7 and sub-product 3: PROD_KEY 7 with SUBP_KEY 0 ranks 1;
            // PROD_KEY 7 with SUBP_KEY 3 ranks 2; PROD_KEY 7 with SUBP_KEY 5 is skipped; PROD_KEY
            // 0 with SUBP_KEY 0 ranks 0.
            record_rank = subp_key < 1 ? 1 : (subp_key == subproduct ? 2 : -1);
        }
        // Using >= lets a later record of equal rank replace an earlier one.
        if (record_rank >= 0 && record_rank >= rank) {
            rank = record_rank;
            candidate = db->RecNo();
        }
    }
    return candidate;
}

}  // namespace

int32_t CZotable::CurrentId(int spec) const {
    Wdbase* db = slots_[spec].db.get();
    return db->IsOpen() && !db->Eof() ? db->ReadLong("ID") : 0;
}

int CZotable::Select(Wdbase* db, int32_t id) {
    if (id == -1 || !CanLookUp(db)) return 0;
    const HandlePosition caller(db);
    db->SelectIdx(1);
    const std::string key = IdKey(id);
    int32_t found = 0;
    if (db->Seek(key.c_str()) == 1) {
        // Tables without both key fields take the first record with the id.
        if (db->FieldNo("PROD_KEY") >= 1 && db->FieldNo("SUBP_KEY") >= 1) {
            found = BestOverride(db, id, CurrentId(Y_PRODUCTS), CurrentId(Y_SUBPRODS));
        } else {
            found = db->RecNo();
        }
    }
    if (found == 0) {
        caller.Restore(db);
        platform::Trace("Error : id %ld not found in db \"%s\"\n", static_cast<long>(id),
                        db->GetName(0).c_str());
        return 0;
    }
    db->Goto(found);
    db->SelectIdx(caller.index);
    return 1;
}

int CZotable::SelectNext(Wdbase* db, int32_t after) {
    if (!CanLookUp(db)) return 0;
    const int caller_index = db->SelectedIdx();
    db->SelectIdx(1);
    if (after != 0) {
        // A nonzero `after` means the handle stands on a record with that id, so the search begins
        // past it.
        db->Next();
    } else {
        db->Top();
    }
    for (;;) {
        while (!db->Eof() && db->ReadLong("ID") <= after) db->Next();
        if (db->Eof()) {
            db->SelectIdx(caller_index);
            return 0;
        }
        const int32_t id = db->ReadLong("ID");
        if (Select(db, id)) return 1;
        // When Select fails for this id, the search continues with ids above it.
        after = id;
    }
}

int CZotable::First(Wdbase* db) { return SelectNext(db, 0); }

int CZotable::Next(Wdbase* db) {
    if (db == nullptr || !db->IsOpen()) return 0;
    const int32_t id = db->ReadLong("ID");
    return id == 0 ? 0 : SelectNext(db, id);
}

int32_t CZotable::GetNextFreeId(Wdbase* db) {
    if (!CanLookUp(db)) return 0;
    const HandlePosition caller(db);
    db->SelectIdx(1);
    // An empty table gives 0. Otherwise the result is one past the id of the last record in index
    // 1.
    const int32_t next = db->Bottom() ? db->ReadLong("ID") + 1 : 0;
    caller.Restore(db);
    return next;
}
