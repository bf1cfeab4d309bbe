#include "registry/exclusive_creation.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <cerrno>
#include <string>

#include "platform/host_path.h"
#include "store/wdbase.h"

namespace {

// As long as the store waits for a table's lock: a holder that is stuck must not hang everyone.
constexpr int kWaitMs = 10000;
constexpr int kRetryMs = 10;

}  // namespace

// flock: a directory opened for reading can carry it.
DirectoryLock::DirectoryLock(const std::string& host, bool wait)
    : fd_(::open(host.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC)) {
    for (int waited = 0; fd_ >= 0 && !held_; waited += kRetryMs) {
        held_ = ::flock(fd_, LOCK_EX | LOCK_NB) == 0;
        if (held_ || errno != EWOULDBLOCK || !wait || waited >= kWaitMs) break;
        ::usleep(kRetryMs * 1000);
    }
}

DirectoryLock::~DirectoryLock() {
    if (fd_ >= 0) ::close(fd_);
}

bool CreateTableOnce(Wdbase& db, const std::function<bool()>& create) {
    if (db.Access(0)) return true;
    const DirectoryLock lock(platform::HostPathOrEmpty(db.GetPath()), true);
    if (!lock.Held()) return false;
    return db.Access(0) || create();
}
