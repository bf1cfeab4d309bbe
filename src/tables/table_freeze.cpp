/*
 * Closes every table of the set and later reopens each one where it stood. FreezeSlot records the
 * end-of-file mark or record number, the selected index and, for an indexed position, the key
 * expression's value, then closes the table. ThawSlot reopens the table, seeks that key and walks
 * the equal keys to reach the same record, then clears the saved state. Defrieze thaws only the
 * slots whose saved_recno shows a freeze.
 */
#include "platform/trace.h"
#include "store/wdbase.h"
#include "tables/table_set.h"

namespace {

constexpr int kKeyMax = 1024;  // with the terminating NUL
constexpr int32_t kNotFrozen = -2;
constexpr int32_t kFrozenAtEof = -1;

// Evaluates the index's key expression on the current record into a zeroed buffer. ok is false
// when the evaluation reports failure.
std::string CurrentKey(Wdbase* db, int index, bool* ok) {
    char key[kKeyMax] = {};
    *ok = db->GetExprResult(db->GetIdxExpr(index).c_str(), key, sizeof key) != 0;
    return key;
}

}  // namespace

bool CZotable::FreezeSlot(Slot& slot) {
    slot.saved_index = 0;
    slot.saved_key.clear();
    slot.saved_recno = kNotFrozen;
    Wdbase* db = slot.db.get();
    if (!db->IsOpen()) return true;
    bool ok = true;
    const bool at_eof = db->Eof();
    slot.saved_recno = at_eof ? kFrozenAtEof : db->RecNo();
    const int index = db->SelectedIdx();
    if (index > 0) {
        slot.saved_index = index;
        if (!at_eof) {
            slot.saved_key = CurrentKey(db, index, &ok);
            // Without a readable key there is nothing to seek, so the slot falls back to going by
            // record number.
            if (!ok) slot.saved_index = 0;
        }
    }
    db->Close();
    return ok;
}

bool CZotable::ThawSlot(Slot& slot) {
    Wdbase* db = slot.db.get();
    bool ok = db->Open() != 0;
    if (ok) {
        db->SelectIdx(slot.saved_index);
        if (slot.saved_recno == kFrozenAtEof) {
            db->Goto(0);
        } else if (slot.saved_index > 0) {
            // Several records may share the key: prefer the one that was current.
            if (db->Seek(slot.saved_key.c_str()) != 1) {
                db->Top();
                ok = false;
            } else {
                const int32_t first = db->RecNo();
                while (db->RecNo() != slot.saved_recno && db->Next()) {
                    bool readable = false;
                    if (CurrentKey(db, slot.saved_index, &readable) != slot.saved_key || !readable) break;
                }
                // When the walk left the equal keys or ran out without meeting the saved record,
                // the first match stands.
                if (db->RecNo() != slot.saved_recno) db->Goto(first);
            }
        } else {
            db->Goto(slot.saved_recno);
        }
    }
    slot.saved_index = 0;
    slot.saved_key.clear();
    slot.saved_recno = kNotFrozen;
    return ok;
}

bool CZotable::Frieze() {
    platform::Trace(
        "\nCZotable::Frieze : m_zoarray tracing ---------------------------------------------------\n");
    bool ok = true;
    // FreezeSlot is called before ok is tested, so one failure does not stop the remaining slots
    // from closing.
    for (Slot& slot : slots_) ok = FreezeSlot(slot) && ok;
    return ok;
}

bool CZotable::Defrieze() {
    platform::Trace(
        "\nCZotable::Defrieze : m_zoarray tracing ---------------------------------------------------\n");
    bool ok = true;
    for (Slot& slot : slots_) {
        if (slot.saved_recno != kNotFrozen) ok = ThawSlot(slot) && ok;
    }
    return ok;
}
