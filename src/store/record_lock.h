#pragma once
// Byte-range locks at the offsets Clipper programs use, so that our processes and theirs
// exclude each other. Open-file-description locks: two handles of one process on the same
// file exclude each other too, and closing one handle never drops the other's locks.
#include <cstdint>

namespace store {

// Lock offsets in a table file; all lie beyond any real data.
constexpr int64_t kDbfLockBase = 1000000000;
constexpr int64_t kDbfHeaderLockOffset = kDbfLockBase;  // held while the record count changes
constexpr int64_t kDbfFileLockOffset = kDbfLockBase + 1;
constexpr int64_t kDbfFileLockLength = 1000000000;
inline int64_t DbfRecordLockOffset(int32_t recno) { return kDbfLockBase + recno; }

enum class LockMode { kShared, kExclusive };

// Takes a lock on [offset, offset+length) of `fd`, retrying for up to `timeout_ms` while
// another holder has it. False when it could not be had (never waits for ever: a holder that
// is stuck must not hang every other program).
bool AcquireRangeLock(int fd, int64_t offset, int64_t length, LockMode mode, int timeout_ms);

// Releases what AcquireRangeLock took on the same range.
void ReleaseRangeLock(int fd, int64_t offset, int64_t length);

// How long table operations wait for another program's lock.
constexpr int kDefaultLockTimeoutMs = 10000;

}  // namespace store
