#pragma once
// The index lock: one byte at 1,000,000,000 of the NTX file, exclusive while updating and
// shared while reading. Open-file-description locks, so two handles of one process exclude
// each other like two processes do, and closing one handle never drops another's lock.
namespace store::ntx {

class IndexLock {
  public:
    enum class Mode { kShared, kExclusive };

    // Waits for the lock; Held() tells whether it was obtained.
    IndexLock(int fd, Mode mode);
    ~IndexLock();
    IndexLock(const IndexLock&) = delete;
    IndexLock& operator=(const IndexLock&) = delete;

    bool Held() const { return held_; }

  private:
    int fd_;
    bool held_ = false;
};

}  // namespace store::ntx
