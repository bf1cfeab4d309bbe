#pragma once
// Where a record-store handle stands (its index and record), to be given back after work that
// moves it: a failed lookup, or a look through a table that its owner is positioned on.
#include <cstdint>

#include "store/wdbase.h"

struct HandlePosition {
    explicit HandlePosition(const Wdbase* db)
        : at_eof(db->Eof()), recno(db->RecNo()), index(db->SelectedIdx()) {}
    void Restore(Wdbase* db) const {
        db->SelectIdx(index);
        // Not the old end-of-file number: records appended since would stand there now.
        db->Goto(at_eof ? 0 : recno);
    }
    bool at_eof;
    int32_t recno;
    int index;
};

// Gives the handle back where it stood when the scope ends.
class KeptHandlePosition {
  public:
    explicit KeptHandlePosition(Wdbase* db) : db_(db), position_(db) {}
    ~KeptHandlePosition() { position_.Restore(db_); }
    KeptHandlePosition(const KeptHandlePosition&) = delete;
    KeptHandlePosition& operator=(const KeptHandlePosition&) = delete;

  private:
    Wdbase* db_;
    HandlePosition position_;
};
