/*
 * Keeps a fixed number of page buffers in one contiguous block, with a map from file offset to
 * slot and a use stamp per slot for least-recently-used eviction.
 */
#include "store/ntx_page_cache.h"

#include "store/ntx_format.h"

namespace store::ntx {

PageCache::PageCache(size_t capacity) : slots_(capacity), bytes_(capacity * kPageSize) {
    index_.reserve(capacity * 2);
}

uint8_t* PageCache::Find(uint32_t offset) {
    auto it = index_.find(offset);
    if (it == index_.end()) return nullptr;
    slots_[it->second].last_use = ++clock_;
    return Buffer(it->second);
}

uint8_t* PageCache::Insert(uint32_t offset) {
    auto it = index_.find(offset);
    size_t victim = 0;
    if (it != index_.end()) {
        victim = it->second;
    } else {
        // A miss costs a disk read anyway; a linear search for the oldest slot is cheap beside it.
        for (size_t i = 0; i < slots_.size(); ++i) {
            if (!slots_[i].used) {
                victim = i;
                break;
            }
            if (slots_[i].last_use < slots_[victim].last_use) victim = i;
        }
        // The evicted page's offset must leave the map before the new offset takes over the slot.
        if (slots_[victim].used) index_.erase(slots_[victim].offset);
        index_[offset] = victim;
    }
    slots_[victim] = Slot{offset, ++clock_, true};
    return Buffer(victim);
}

void PageCache::Erase(uint32_t offset) {
    auto it = index_.find(offset);
    if (it == index_.end()) return;
    // The slot becomes free for the next Insert; its buffer is left as it was.
    slots_[it->second].used = false;
    index_.erase(it);
}

void PageCache::Clear() {
    index_.clear();
    for (Slot& slot : slots_) slot.used = false;
}

}  // namespace store::ntx
