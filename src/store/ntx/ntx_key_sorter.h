#pragma once
// Sorts (key, record number) pairs for a bulk index build in bounded memory: pairs collect in
// memory up to a budget, are then sorted and spilled to run files beside the index (unlinked
// at once, so nothing is left behind even after a crash), and are finally merged.
// Order: keys in index order, equal keys by record number.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace store::ntx {

class KeySorter {
  public:
    // `spill_prefix`: path prefix for run files (the index path itself is fine).
    KeySorter(int key_size, bool descending, size_t memory_budget, std::string spill_prefix);
    ~KeySorter();
    KeySorter(const KeySorter&) = delete;
    KeySorter& operator=(const KeySorter&) = delete;

    bool Add(const uint8_t* key, uint32_t recno);
    // Makes room for `expected` pairs (within the memory budget) before they are added, so
    // that the buffers are not copied over and over while they grow.
    void Reserve(size_t expected);
    // Ends the input; Next() then yields every pair in order.
    bool Seal();
    // False at the end, or on a read error (error() not empty).
    bool Next(const uint8_t** key, uint32_t* recno);
    const std::string& error() const { return error_; }

    class Source;

    struct Entry {
        uint64_t prefix;  // eight key bytes (past the chunk's shared head once sorted), big-endian,
                          // inverted for a descending index
        uint32_t recno;
        uint32_t index;  // into the chunk's key bytes
    };

  private:
    static size_t BytesPerPair(int key_size);
    bool KeysApart() const;           // false: the whole key is in the entry's prefix
    size_t SharedHeadLength() const;  // bytes every key of the current chunk begins with
    int CreateRunFile();              // descriptor of a new, already unlinked run file, or -1
    bool Spill();
    void SortChunk();
    bool Less(const uint8_t* a, uint32_t recno_a, const uint8_t* b, uint32_t recno_b) const;
    // Merges all sources into one run when too many files would be open at once.
    bool Compact();

    int key_size_;
    bool descending_;
    size_t max_entries_;
    std::string spill_prefix_;
    std::vector<uint8_t> keys_;
    std::vector<Entry> entries_;
    std::vector<Entry> scratch_;  // the radix sort's second array, kept between chunks
    std::vector<std::unique_ptr<Source>> sources_;
    std::vector<size_t> heap_;   // indices into sources_, smallest on top
    bool recno_ordered_ = true;  // pairs of the current chunk arrived in record order
    bool sealed_ = false;
    bool started_ = false;
    std::string error_;
};

}  // namespace store::ntx
