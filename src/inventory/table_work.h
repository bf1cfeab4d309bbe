#pragma once
// Work on the inventory's tables that spans records: a table's file lock held for a scope, and the
// two steps of removing records (marks, then a pack).
#include <cstdint>
#include <vector>

#include "store/wdbase.h"

// Multi-record work holds the lock so that two programs never interleave their changes (FRMINV's
// lock is always taken before INVENT's).

class HeldTableLock {
  public:
    explicit HeldTableLock(Wdbase& db) : db_(db), held_(db.Lock() != 0) {}
    ~HeldTableLock() {
        if (held_) db_.Unlock();
    }
    HeldTableLock(const HeldTableLock&) = delete;
    HeldTableLock& operator=(const HeldTableLock&) = delete;

    bool Held() const { return held_; }

  private:
    Wdbase& db_;
    bool held_;
};

// Packs `db` when it holds deleted records; the handle stands on its first record after a pack.
bool PackIfMarked(Wdbase& db);
