#pragma once
// Bulk construction of an NTX index: collect (key, record number) pairs in any order, then
// Finish() sorts them and writes a packed tree bottom-up into a temporary file beside the
// target, which is renamed into place (readers see the old index or the new one, whole).
//
// Memory is bounded: when the collected pairs exceed the budget they are sorted and spilled
// to run files beside the index, merged by Finish() and removed afterwards.
//
// Equal keys come out in record-number order. On a UNIQUE index only the entry with the
// lowest record number of each key is kept.
//
// A handle that has the target open keeps reading the replaced file: reopen it afterwards.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "store/files/side_file.h"

namespace store {

struct NtxKeySpec {
    std::string expression;  // stored in the header, at most 255 bytes, not empty
    int key_size = 0;        // 1..256 bytes
    int key_decimals = 0;    // numeric keys only
    bool unique = false;
    bool descending = false;
    std::string for_expression;  // "" = no FOR condition; at most 255 bytes
};

class NtxBuilder {
  public:
    static constexpr size_t kDefaultMemoryBudget = size_t{16} << 20;

    // `host_path` is the index file to (re)create; nothing is written before Finish().
    explicit NtxBuilder(std::string host_path, NtxKeySpec spec, size_t memory_budget = kDefaultMemoryBudget);
    ~NtxBuilder();  // removes any temporary file left behind
    NtxBuilder(const NtxBuilder&) = delete;
    NtxBuilder& operator=(const NtxBuilder&) = delete;

    // `key` must be exactly spec.key_size bytes; false (Error() set) otherwise, or when a
    // spill to disk fails. Record numbers are 1-based.
    bool Add(std::string_view key, uint32_t recno);
    // The number of pairs about to be added, when known: saves regrowing buffers.
    void Reserve(uint64_t expected);

    // Sorts, writes, syncs and renames into place. True on success; false with Error() set,
    // and the target left untouched. The builder is spent afterwards.
    bool Finish();
    // Sorts, writes and syncs, leaving the file beside the target for TakeFile(): for a
    // replacement of several files at once.
    bool FinishBeside();
    SideFile TakeFile();

    uint64_t EntryCount() const;  // pairs added so far
    const std::string& Error() const;

  private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

}  // namespace store
