#include "store/files/record_lock.h"

#include <fcntl.h>
#include <time.h>

#include <cerrno>

#include "store/files/file_system.h"

namespace store {

bool AcquireRangeLock(int fd, int64_t offset, int64_t length, LockMode mode, int timeout_ms) {
    const short type = mode == LockMode::kShared ? F_RDLCK : F_WRLCK;
    int waited_ms = 0;
    int pause_ms = 1;
    for (;;) {
        if (Files().Lock(fd, type, offset, length) == 0) return true;
        if (errno != EAGAIN && errno != EACCES) return false;
        if (waited_ms >= timeout_ms) {
            errno = EAGAIN;
            return false;
        }
        struct timespec ts = {0, pause_ms * 1000000L};
        nanosleep(&ts, nullptr);
        waited_ms += pause_ms;
        // Short pauses: a holder that takes the lock again soon after letting it go (a pack
        // in a loop, bulk work) must not keep a waiter out until its wait runs out.
        if (pause_ms < 4) pause_ms *= 2;
    }
}

void ReleaseRangeLock(int fd, int64_t offset, int64_t length) { Files().Lock(fd, F_UNLCK, offset, length); }

}  // namespace store
