/*
 * Keeps a fixed number of page buffers in slots threaded on a most-to-least-recently-used list,
 * with a map from file offset to slot. Find and Insert move a page to the front. Insert takes a
 * free slot or evicts the oldest page. Dirty flags defer writing until eviction, through the
 * writeback, or until WriteDirty writes them together.
 */
#include "store/ntx/ntx_page_cache.h"

#include <algorithm>

#include "store/ntx/ntx_format.h"

namespace store::ntx {

PageCache::PageCache(size_t capacity) : slots_(capacity) {
    // Reserving for twice as many entries as there are slots means the map never rehashes, since
    // it holds at most one entry per slot.
    index_.reserve(capacity * 2);
    Clear();
}

uint8_t* PageCache::Buffer(size_t slot) {
    std::unique_ptr<uint8_t[]>& page = slots_[slot].page;
    if (!page) page = std::make_unique_for_overwrite<uint8_t[]>(kPageSize);
    return page.get();
}

void PageCache::Unlink(size_t slot) {
    Slot& s = slots_[slot];
    (s.newer == kNone ? newest_ : slots_[s.newer].older) = s.older;
    (s.older == kNone ? oldest_ : slots_[s.older].newer) = s.newer;
    s.newer = s.older = kNone;
}

void PageCache::PushFront(size_t slot) {
    slots_[slot].older = newest_;
    slots_[slot].newer = kNone;
    (newest_ == kNone ? oldest_ : slots_[newest_].newer) = slot;
    newest_ = slot;
}

uint8_t* PageCache::Find(uint32_t offset) {
    auto it = index_.find(offset);
    if (it == index_.end()) return nullptr;
    if (it->second != newest_) {
        Unlink(it->second);
        PushFront(it->second);
    }
    return Buffer(it->second);
}

uint8_t* PageCache::Insert(uint32_t offset) {
    // A page that is already cached is returned as it is, keeping both its bytes and its dirty
    // flag.
    if (uint8_t* cached = Find(offset)) return cached;
    size_t slot;
    if (!free_.empty()) {
        slot = free_.back();
        free_.pop_back();
    } else {
        // The least recently used page gives up its slot. Its map entry is removed first because
        // the slot is about to be re-keyed.
        slot = oldest_;
        Unlink(slot);
        index_.erase(slots_[slot].offset);
        if (slots_[slot].dirty && writeback_) writeback_(slots_[slot].offset, Buffer(slot));
    }
    // A reused slot starts clean; its buffer keeps the old bytes until the caller fills it.
    slots_[slot].offset = offset;
    slots_[slot].dirty = false;
    index_[offset] = slot;
    PushFront(slot);
    return Buffer(slot);
}

void PageCache::Erase(uint32_t offset) {
    auto it = index_.find(offset);
    if (it == index_.end()) return;
    Unlink(it->second);
    free_.push_back(it->second);
    index_.erase(it);
}

void PageCache::SetWriteback(PageWriter writeback) { writeback_ = std::move(writeback); }

void PageCache::MarkDirty(uint32_t offset) {
    auto it = index_.find(offset);
    if (it != index_.end()) slots_[it->second].dirty = true;
}

bool PageCache::WriteDirty(const PageWriter& write) {
    std::vector<std::pair<uint32_t, size_t>> dirty;
    for (const auto& [offset, slot] : index_) {
        if (slots_[slot].dirty) dirty.emplace_back(offset, slot);
    }
    std::sort(dirty.begin(), dirty.end());
    bool ok = true;
    for (const auto& [offset, slot] : dirty) {
        ok = ok && write(offset, Buffer(slot));
        slots_[slot].dirty = false;
    }
    return ok;
}

void PageCache::Clear() {
    index_.clear();
    free_.clear();
    // Slots are pushed in reverse so that free_.back() is slot 0 and slots are handed out from the
    // lowest index up.
    for (size_t slot = slots_.size(); slot-- > 0;) free_.push_back(slot);
    // The buffers stay for the pages to come.
    for (Slot& slot : slots_) {
        slot.offset = 0;
        slot.newer = slot.older = kNone;
        slot.dirty = false;
    }
    newest_ = oldest_ = kNone;
}

}  // namespace store::ntx
