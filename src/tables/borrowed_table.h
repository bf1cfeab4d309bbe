#pragma once
// A table borrowed for a scope (CZotable::TmpOpen) and given back as it was found, index and
// record, on every way out of the scope (CZotable::TmpClose).
//
//   BorrowedTable cans(tables, tables.Handle(Y_CANS));
//   if (!cans) return 0;
//   cans->SelectIdx(1); ...
#include <cstdint>

#include "tables/table_set.h"

class BorrowedTable {
  public:
    BorrowedTable(CZotable& tables, Wdbase* db) : tables_(tables), db_(db) {
        open_ = db_ != nullptr && tables_.TmpOpen(db_, state_) != 0;
    }
    ~BorrowedTable() {
        if (open_) tables_.TmpClose(db_, state_);
    }
    BorrowedTable(const BorrowedTable&) = delete;
    BorrowedTable& operator=(const BorrowedTable&) = delete;

    explicit operator bool() const { return open_; }
    Wdbase* get() const { return db_; }
    Wdbase* operator->() const { return db_; }

  private:
    CZotable& tables_;
    Wdbase* db_;
    uint32_t state_ = 0;
    bool open_ = false;
};
