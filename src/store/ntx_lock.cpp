/*
 * Takes and releases a one-byte open-file-description lock at kLockOffset of an index file,
 * waiting as long as needed for it.
 */
#include "store/ntx_lock.h"

#include <fcntl.h>

#include <cerrno>

#include "store/ntx_format.h"

namespace store::ntx {

namespace {

bool SetLock(int fd, short type) {
    struct flock lock = {};
    lock.l_type = type;
    lock.l_whence = SEEK_SET;
    lock.l_start = static_cast<off_t>(kLockOffset);
    lock.l_len = 1;
    // F_OFD_SETLKW blocks until the lock is granted; a signal only restarts the wait.
    while (fcntl(fd, F_OFD_SETLKW, &lock) != 0) {
        if (errno != EINTR) return false;
    }
    return true;
}

}  // namespace

IndexLock::IndexLock(int fd, Mode mode) : fd_(fd) {
    held_ = SetLock(fd_, mode == Mode::kExclusive ? F_WRLCK : F_RDLCK);
}

IndexLock::~IndexLock() {
    if (held_) SetLock(fd_, F_UNLCK);
}

}  // namespace store::ntx
