/*
 * Hands out counter numbers by reading the last one from a small text file and replacing that file
 * through a scratch file renamed over it.
 */
#include "registry/number_counter.h"

#include <fcntl.h>

#include <algorithm>
#include <charconv>

#include "store/files/file_io.h"
#include "store/files/file_system.h"

namespace {

// The last number recorded in `host`; 0 when there is none yet.
uint64_t RecordedNumber(const std::string& host) {
    const int fd = store::Files().Open(host.c_str(), O_RDONLY | O_CLOEXEC, 0);
    if (fd < 0) return 0;
    char text[32];
    const ssize_t n = store::Files().Pread(fd, text, sizeof text, 0);
    store::Files().Close(fd);
    uint64_t number = 0;
    // Only leading digits count; a missing, empty or unreadable file gives 0, so the first number
    // taken is max(atLeast, 1) unless in use.
    if (n > 0) std::from_chars(text, text + n, number);
    return number;
}

bool Record(const std::string& host, uint64_t number) {
    const std::string scratch = host + ".new";
    const std::string text = std::to_string(number) + "\r\n";
    const int fd = store::Files().Open(scratch.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
    if (fd < 0) return false;
    // The data is synced before the rename and the directory after it, so a later read finds
    // either the old text or the new one.
    bool ok = store::PwriteAll(fd, text.data(), text.size(), 0) && store::Files().Fsync(fd) == 0;
    ok = store::Files().Close(fd) == 0 && ok;
    ok = ok && store::Files().Rename(scratch.c_str(), host.c_str()) == 0;
    if (!ok) {
        store::Files().Unlink(scratch.c_str());
        return false;
    }
    return store::SyncDirectoryOf(host);
}

}  // namespace

uint64_t TakeNumber(const std::string& host, uint64_t atLeast, const std::function<bool(uint64_t)>& inUse) {
    if (host.empty()) return 0;
    uint64_t number = std::max(atLeast, RecordedNumber(host) + 1);
    while (inUse && inUse(number)) ++number;
    return Record(host, number) ? number : 0;
}
