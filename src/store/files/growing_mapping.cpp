/*
 * Maps a growing file read-only with spare room, and maps it again only when the file outgrows
 * that room.
 */
#include "store/files/growing_mapping.h"

#include <sys/mman.h>

#include <atomic>
#include <cstring>

namespace store {

bool GrowingMapping::Cover(int fd, uint64_t file_size) {
    if (file_size <= reserved_) return true;
    // Reserves half again the size plus 1 MiB, so a 2 MiB file reserves 4 MiB. The new mapping is
    // made before the old one is released, so a failure keeps the old one.
    const uint64_t room = file_size + file_size / 2 + (uint64_t{1} << 20);
    void* grown = mmap(nullptr, static_cast<size_t>(room), PROT_READ, MAP_SHARED, fd, 0);
    if (grown == MAP_FAILED) return false;
    Release();
    map_ = static_cast<const uint8_t*>(grown);
    reserved_ = room;
    return true;
}

void GrowingMapping::CopyOut(uint64_t at, void* out, size_t size) const {
    std::atomic_thread_fence(std::memory_order_acquire);
    std::memcpy(out, map_ + at, size);
}

void GrowingMapping::Release() {
    if (map_ != nullptr) munmap(const_cast<uint8_t*>(map_), static_cast<size_t>(reserved_));
    map_ = nullptr;
    reserved_ = 0;
}

}  // namespace store
