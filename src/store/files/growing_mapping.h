#pragma once
// A shared read-only mapping of a file that is still growing. Reading through it costs no
// system call and shows at once what another handle or process wrote. The address space
// reserved runs past the end of the file, so that appending does not mean mapping again each
// time; only bytes the file is known to hold may be read through it.
#include <cstddef>
#include <cstdint>

namespace store {

class GrowingMapping {
  public:
    GrowingMapping() = default;
    ~GrowingMapping() { Release(); }
    GrowingMapping(const GrowingMapping&) = delete;
    GrowingMapping& operator=(const GrowingMapping&) = delete;

    // Makes the first `file_size` bytes of `fd` readable, mapping the file again with room to
    // grow when it outgrew what is reserved. False when that mapping fails: the old one, if
    // any, stays, and the caller reads the rest with pread.
    bool Cover(int fd, uint64_t file_size);
    // Unmaps; the next Cover maps afresh (for a file replaced under the same descriptor slot).
    void Release();

    // Copies [at, at + size) out of the mapping; the caller has made sure the file holds it
    // and that it lies within Reserved(). Ordered after what this thread saw before (the size
    // or header it checked), so the bytes are at least as new as that.
    void CopyOut(uint64_t at, void* out, size_t size) const;
    // Bytes of address space mapped from offset 0 (not the file's size).
    uint64_t Reserved() const { return reserved_; }

  private:
    const uint8_t* map_ = nullptr;
    uint64_t reserved_ = 0;
};

}  // namespace store
