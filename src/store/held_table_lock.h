#pragma once
// A table's file lock (Wdbase::Lock) held for a scope and released on every way out, for work
// that spans records and must not interleave with another program's changes.
#include "store/wdbase.h"

namespace store {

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

}  // namespace store
