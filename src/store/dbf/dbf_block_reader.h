#pragma once
// Reads the records of a table in record order, about a megabyte at a time, for work that
// passes over a whole table once (index builds, pack).
#include <cstdint>
#include <string>

#include "store/dbf/dbf_file.h"

namespace store {

class DbfBlockReader {
  public:
    // Records 1..count of `dbf` (count as the caller took it from the file).
    DbfBlockReader(DbfFile& dbf, int32_t count);

    // The next record's bytes and number; nullptr at the end, or when a block cannot be read
    // (then failed()).
    const char* Next(int32_t* recno);
    bool failed() const { return failed_; }

  private:
    DbfFile& dbf_;
    int32_t count_;
    size_t record_length_;
    int32_t block_records_;
    std::string block_;
    int32_t block_first_ = 1;  // record number of the block's first record
    int32_t in_block_ = 0;     // records the block holds
    int32_t next_ = 1;
    bool failed_ = false;
};

}  // namespace store
