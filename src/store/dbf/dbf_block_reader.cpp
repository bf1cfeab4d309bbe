/*
 * Serves a table's records one at a time from a buffer that is refilled with up to a megabyte of
 * consecutive records per ReadRecords call.
 */
#include "store/dbf/dbf_block_reader.h"

#include <algorithm>

namespace store {

namespace {

constexpr size_t kBlockBytes = size_t{1} << 20;

}  // namespace

// A record length below one counts as one, and a block holds at least one record, so the division
// is defined and each refill reads at least one record.
DbfBlockReader::DbfBlockReader(DbfFile& dbf, int32_t count)
    : dbf_(dbf),
      count_(count),
      record_length_(static_cast<size_t>(std::max(1, dbf.RecordLength()))),
      block_records_(static_cast<int32_t>(std::max<size_t>(1, kBlockBytes / record_length_))) {}

const char* DbfBlockReader::Next(int32_t* recno) {
    if (failed_ || next_ > count_) return nullptr;
    if (next_ >= block_first_ + in_block_) {
        // The last block may be short: with count 10 and next 9, n is 2.
        const int32_t n = std::min(block_records_, count_ - next_ + 1);
        block_.resize(static_cast<size_t>(n) * record_length_);
        if (!dbf_.ReadRecords(next_, n, block_.data())) {
            failed_ = true;
            return nullptr;
        }
        block_first_ = next_;
        in_block_ = n;
    }
    *recno = next_++;
    return block_.data() + static_cast<size_t>(*recno - block_first_) * record_length_;
}

}  // namespace store
