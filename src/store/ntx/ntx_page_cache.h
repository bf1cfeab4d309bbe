#pragma once
// A bounded least-recently-used cache of 1024-byte index pages, keyed by file offset.
// Buffers stay put until evicted, so a page fetched during one operation remains valid while
// that operation touches fewer pages than the cache holds. A slot gets its buffer when it is
// first used: most handles read a few pages of an index, and a job opens dozens of them.
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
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
    // Forgets every page, written or not.
    void Clear();

    // Changed pages whose writing waits (an update batch). A dirty page that must make room
    // is handed to the writeback first; WriteDirty writes the rest in file order.
    using PageWriter = std::function<bool(uint32_t offset, const uint8_t* page)>;
    void SetWriteback(PageWriter writeback);
    void MarkDirty(uint32_t offset);  // the page must be cached
    bool WriteDirty(const PageWriter& write);

  private:
    static constexpr size_t kNone = SIZE_MAX;

    // Slots form a doubly linked list from most to least recently used; unused slots sit
    // on a free list.
    struct Slot {
        uint32_t offset = 0;
        size_t newer = kNone;
        size_t older = kNone;
        bool dirty = false;
        std::unique_ptr<uint8_t[]> page;  // kPageSize bytes, made on first use
    };

    uint8_t* Buffer(size_t slot);
    void Unlink(size_t slot);
    void PushFront(size_t slot);

    std::vector<Slot> slots_;
    std::vector<size_t> free_;
    std::unordered_map<uint32_t, size_t> index_;
    size_t newest_ = kNone;
    size_t oldest_ = kNone;
    PageWriter writeback_;
};

}  // namespace store::ntx
