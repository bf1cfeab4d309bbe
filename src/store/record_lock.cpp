/*
 * Takes byte-range open-file-description locks without blocking, polling with growing pauses until
 * a timeout, and releases them.
 */
#include "store/record_lock.h"

#include <fcntl.h>
#include <time.h>

#include <cerrno>

namespace store {
namespace {

bool SetLock(int fd, short type, int64_t offset, int64_t length, bool wait) {
    struct flock fl = {};
    fl.l_type = type;
    fl.l_whence = SEEK_SET;
    fl.l_start = offset;
    fl.l_len = length;
    fl.l_pid = 0;  // required for OFD locks
    for (;;) {
        if (fcntl(fd, wait ? F_OFD_SETLKW : F_OFD_SETLK, &fl) == 0) return true;
        if (errno != EINTR) return false;
    }
}

}  // namespace

bool AcquireRangeLock(int fd, int64_t offset, int64_t length, LockMode mode, int timeout_ms) {
    short type = mode == LockMode::kShared ? F_RDLCK : F_WRLCK;
    int waited_ms = 0;
    int pause_ms = 1;
    for (;;) {
        // Each attempt is non-blocking; EAGAIN or EACCES means another holder has the range, and
        // any other error fails at once.
        if (SetLock(fd, type, offset, length, false)) return true;
        if (errno != EAGAIN && errno != EACCES) return false;
        // A timeout of 0 allows exactly one attempt.
        if (waited_ms >= timeout_ms) return false;
        struct timespec ts = {0, pause_ms * 1000000L};
        nanosleep(&ts, nullptr);
        waited_ms += pause_ms;
        // Pauses run 1, 2, 4, 8, 16, 32, then stay at 64 ms; waited_ms counts only sleep time, so
        // the real wait can exceed timeout_ms.
        if (pause_ms < 50) pause_ms *= 2;
    }
}

void ReleaseRangeLock(int fd, int64_t offset, int64_t length) { SetLock(fd, F_UNLCK, offset, length, false); }

}  // namespace store
