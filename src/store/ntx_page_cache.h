#pragma once
// A bounded least-recently-used cache of 1024-byte index pages, keyed by file offset.
// Buffers stay put until evicted, so a page fetched during one operation remains valid while
// that operation touches fewer pages than the cache holds.
#include <cstddef>
#include <cstdint>
#include <unordered_map>
#include <vector>

namespace store::ntx {

class PageCache {
public:
    explicit PageCache(size_t capacity);

    // The cached page at `offset`, or nullptr.
    uint8_t* Find(uint32_t offset);
    // A buffer for `offset`, evicting the least recently used page when full. The caller
    // fills it (or Erases it again when the read fails).
    uint8_t* Insert(uint32_t offset);
    void Erase(uint32_t offset);
    void Clear();

private:
    struct Slot {
        uint32_t offset = 0;
        uint64_t last_use = 0;
        bool used = false;
    };

    uint8_t* Buffer(size_t slot) { return bytes_.data() + slot * 1024; }

    std::vector<Slot> slots_;
    std::vector<uint8_t> bytes_;
    std::unordered_map<uint32_t, size_t> index_;
    uint64_t clock_ = 0;
};

}  // namespace store::ntx
