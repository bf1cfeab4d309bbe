#pragma once
// Byte-range locks at the offsets Clipper programs use, so that our processes and theirs
// exclude each other. Open-file-description locks: two handles of one process on the same
// file exclude each other too, and closing one handle never drops the other's locks. Every
// lock of the store, on tables and on indexes, is taken here, with the same bounded wait.
#include <cstdint>

namespace store {

// Lock offsets; all lie beyond any real data. The same byte guards a table's record count
// (its header) and an index's tree.
constexpr int64_t kLockBase = 1000000000;
constexpr int64_t kDbfHeaderLockOffset = kLockBase;  // held while a record is committed
constexpr int64_t kDbfFileLockOffset = kLockBase + 1;
constexpr int64_t kDbfFileLockLength = 1000000000;
constexpr int64_t kNtxLockOffset = kLockBase;
inline int64_t DbfRecordLockOffset(int32_t recno) { return kLockBase + recno; }

enum class LockMode { kShared, kExclusive };

// How long the store waits for another program's lock before giving up.
constexpr int kDefaultLockTimeoutMs = 10000;

// Takes a lock on [offset, offset+length) of `fd`, retrying for up to `timeout_ms` while
// another holder has it. False when it could not be had (never waits for ever: a holder that
// is stuck must not hang every other program).
bool AcquireRangeLock(int fd, int64_t offset, int64_t length, LockMode mode,
                      int timeout_ms = kDefaultLockTimeoutMs);

// Releases what AcquireRangeLock took on the same range.
void ReleaseRangeLock(int fd, int64_t offset, int64_t length);

// A lock held for the lifetime of the object.
class ScopedRangeLock {
  public:
    ScopedRangeLock(int fd, int64_t offset, int64_t length, LockMode mode)
        : fd_(fd), offset_(offset), length_(length), held_(AcquireRangeLock(fd, offset, length, mode)) {}
    ~ScopedRangeLock() {
        if (held_) ReleaseRangeLock(fd_, offset_, length_);
    }
    ScopedRangeLock(const ScopedRangeLock&) = delete;
    ScopedRangeLock& operator=(const ScopedRangeLock&) = delete;

    bool Held() const { return held_; }

  private:
    int fd_;
    int64_t offset_;
    int64_t length_;
    bool held_;
};

}  // namespace store
