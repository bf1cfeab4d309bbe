/*
 * Loops pread and pwrite through the swappable file system until every byte has moved, and retries
 * whenever a call is interrupted.
 */
#include "store/files/file_io.h"

#include <unistd.h>

#include <cerrno>

#include "store/files/file_system.h"

namespace store {

bool PreadAll(int fd, void* buffer, size_t size, uint64_t offset) {
    auto* p = static_cast<char*>(buffer);
    while (size > 0) {
        const ssize_t got = Files().Pread(fd, p, size, static_cast<off_t>(offset));
        if (got < 0 && errno == EINTR) continue;
        // A zero-byte read means the file ended early; errno is cleared so the caller can tell
        // this from a real error.
        if (got == 0) errno = 0;
        if (got <= 0) return false;
        p += got;
        size -= static_cast<size_t>(got);
        offset += static_cast<uint64_t>(got);
    }
    return true;
}

bool PwriteAll(int fd, const void* buffer, size_t size, uint64_t offset) {
    const auto* p = static_cast<const char*>(buffer);
    while (size > 0) {
        const ssize_t put = Files().Pwrite(fd, p, size, static_cast<off_t>(offset));
        if (put < 0 && errno == EINTR) continue;
        // A write that moves zero bytes also counts as failure, so the loop cannot spin without
        // progress.
        if (put <= 0) return false;
        p += put;
        size -= static_cast<size_t>(put);
        offset += static_cast<uint64_t>(put);
    }
    return true;
}

}  // namespace store
