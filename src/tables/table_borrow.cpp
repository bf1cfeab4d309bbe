/*
 * Lends a table of the set for a short look and gives it back afterwards. TmpOpen packs the
 * handle's selected index and position into a 32-bit state that the caller keeps. TmpClose unpacks
 * that state and puts them back, or closes the table when the borrow was what opened it. Record
 * numbers too big for 16 bits wait on a per-slot stack, so nested borrows of one table are given
 * back in reverse order.
 */
#include "common/zo_file_name.h"
#include "store/wdbase.h"
#include "tables/borrowed_table.h"
#include "tables/table_set.h"

namespace {

// A borrow state: the selected index in the high 16 bits, the position in the low 16 bits.
constexpr uint32_t kWasClosed = 0xFFFF;
// Zero can stand for end of file because record numbers start at 1.
constexpr uint32_t kAtEndOfFile = 0;
constexpr uint32_t kFarRecord = 0xFFFE;  // the record number waits in the slot's list
constexpr int32_t kNearRecordMax = 0xFFFD;

constexpr char kDefaultHtmlDir[] = "C:\\HTMLDATA";
constexpr size_t kSettingMax = 63;

}  // namespace

int CZotable::TmpOpen(Wdbase* db, uint32_t& state) {
    Slot* slot = SlotOf(db);
    if (slot == nullptr) return 0;
    if (!db->IsOpen()) {
        state = kWasClosed;
        return Open(db);
    }
    uint32_t position = kAtEndOfFile;
    if (!db->Eof()) {
        const int32_t recno = db->RecNo();
        // Example: record 70000 exceeds kNearRecordMax, so it is pushed onto far_positions and the
        // low half holds kFarRecord instead.
        if (recno <= kNearRecordMax) {
            position = static_cast<uint32_t>(recno < 1 ? 1 : recno);
        } else {
            slot->far_positions.push_back(recno);
            position = kFarRecord;
        }
    }
    state = position | (static_cast<uint32_t>(db->SelectedIdx()) << 16);
    db->SelectIdx(0);
    db->Top();
    return 1;
}

int CZotable::TmpClose(Wdbase* db, uint32_t& state) {
    Slot* slot = SlotOf(db);
    if (slot == nullptr) return 0;
    const uint32_t position = state & 0xFFFF;
    if (position == kWasClosed) {
        CloseSlot(DbToI(db));
        return 1;
    }
    int32_t recno = static_cast<int32_t>(position);
    if (position == kFarRecord && !slot->far_positions.empty()) {
        recno = slot->far_positions.back();
        slot->far_positions.pop_back();
    }
    db->SelectIdx(static_cast<int>(state >> 16));
    db->Goto(recno);  // 0: end of file
    return 1;
}

int CZotable::GetHtmlDir(std::string& dir) {
    dir = kDefaultHtmlDir;
    int result = 0;
    if (BorrowedTable param(*this, Handle(Y_PARAM)); param) {
        param->SelectIdx(1);
        if (param->Seek("HTMLPATH") == 1) {
            std::string value = param->Read("VALUE", 0, 0).substr(0, kSettingMax);
            // Drops trailing blanks. For a value of only blanks, find_last_not_of gives npos, npos
            // + 1 wraps to 0, and the whole value is erased.
            value.erase(value.find_last_not_of(' ') + 1);
            dir = value;
            result = 1;
        }
    }
    Zo_AddTrailingBackslash(&dir);
    return result;
}
