#pragma once
// A record-store table seen as a message table (the dispenser's message table of a language).
#include <string>

#include "common/zo_message_table.h"

class Wdbase;

class Zo_WdbaseMessageTable : public Zo_MessageTable {
  public:
    // `db` may be null (a table that is never open); it stays the caller's.
    explicit Zo_WdbaseMessageTable(Wdbase* db) : db_(db) {}

    bool IsOpen() const override;
    bool SeekKey(const std::string& key) override;
    std::string ReadField(const char* name) override;

  private:
    Wdbase* db_;
};
