/*
 * Stands in for the store's file system for as long as it lives: the constructor installs it with
 * store::SetFileSystem and the destructor puts nullptr back. Calls that can change files (open,
 * pwrite, fsync, rename, unlink, chmod, taking a lock) go through Count, which numbers and logs
 * them and decides whether each one reaches the host, fails or writes only half. Reads, stats,
 * closes and unlocks are not counted; after a crash they fail too, except Close. Arm restarts
 * numbering and the log, so the armed number is relative to the Arm call.
 */
#include "support/faulty_file_system.h"

#include <fcntl.h>
#include <unistd.h>

namespace testing_support {
namespace {

// The name of the file behind a descriptor ("T.DBF", or a directory's name).
std::string NameOf(int fd) {
    // readlink does not add a terminating null, so the length it returns builds the string; one
    // byte is kept spare.
    char link[4096];
    const ssize_t n = readlink(("/proc/self/fd/" + std::to_string(fd)).c_str(), link, sizeof link - 1);
    if (n <= 0) return "?";
    const std::string path(link, static_cast<size_t>(n));
    // With no slash, find_last_of gives npos and npos + 1 wraps to 0, so the whole link text is
    // returned.
    return path.substr(path.find_last_of('/') + 1);
}

}  // namespace

FaultyFileSystem::FaultyFileSystem() : host_(store::HostFiles()) { store::SetFileSystem(this); }

FaultyFileSystem::~FaultyFileSystem() { store::SetFileSystem(nullptr); }

void FaultyFileSystem::Arm(int call, Fault fault, int error) {
    // Everything is reset, including crashed_, so a new Arm also brings a crashed system back to
    // life.
    calls_ = 0;
    armed_at_ = call;
    fault_ = fault;
    error_ = error;
    crashed_ = fired_ = false;
    faulted_.clear();
    log_.clear();
}

// Counting starts at 1, so arming call 0 never matches and no call is faulted.
void FaultyFileSystem::Disarm() { Arm(0, Fault::kFail, EIO); }

bool FaultyFileSystem::Dead() {
    // Callers return -1 on a dead system; setting errno here gives that -1 a cause.
    if (crashed_) errno = EIO;
    return crashed_;
}

FaultyFileSystem::Verdict FaultyFileSystem::Count(const std::string& what) {
    // Once crashed, calls are neither counted nor logged, so Log() ends at the faulted call.
    if (Dead()) return Verdict::kFail;
    log_.push_back(what);
    // With Arm(3, ...), the first two counted calls return kGo and the third is faulted.
    if (++calls_ != armed_at_) return Verdict::kGo;
    fired_ = true;
    faulted_ = what;
    if (fault_ == Fault::kCrash) crashed_ = true;
    // rfind at position 0 only matches at the start, so this tests for the "pwrite" prefix.
    const bool write = what.rfind("pwrite", 0) == 0;
    // kShortWrite and kCrash cut writes short; on other calls kShortWrite fails with the armed
    // error and kCrash with EIO.
    if (write && fault_ != Fault::kFail) return Verdict::kPartial;
    errno = fault_ == Fault::kCrash ? EIO : error_;
    return Verdict::kFail;
}

int FaultyFileSystem::Open(const char* path, int flags, mode_t mode) {
    if (Count(std::string("open ") + path) != Verdict::kGo) return -1;
    if (read_only_ && (flags & (O_WRONLY | O_RDWR | O_CREAT)) != 0) return errno = EROFS, -1;
    return host_.Open(path, flags, mode);
}

// A dying process's descriptors are closed by the system: closing always happens.
int FaultyFileSystem::Close(int fd) { return host_.Close(fd); }

ssize_t FaultyFileSystem::Pread(int fd, void* buffer, size_t size, off_t offset) {
    if (Dead()) return -1;
    return host_.Pread(fd, buffer, size, offset);
}

ssize_t FaultyFileSystem::Pwrite(int fd, const void* buffer, size_t size, off_t offset) {
    switch (Count("pwrite " + std::to_string(size) + " at " + std::to_string(offset))) {
        case Verdict::kGo:
            return host_.Pwrite(fd, buffer, size, offset);
        case Verdict::kFail:
            return -1;
        case Verdict::kPartial:
            // Half of a one-byte write is zero bytes, which would look like success with nothing
            // written, so it fails instead.
            if (size < 2) {
                errno = crashed_ ? EIO : error_;
                return -1;
            }
            // A 512-byte write at offset 1024 moves 256 bytes, and the short count is returned.
            // Under kCrash this write still reaches the host, because Count has only just set
            // crashed_.
            return host_.Pwrite(fd, buffer, size / 2, offset);
    }
    return -1;
}

int FaultyFileSystem::Fsync(int fd) {
    // fsync has no path, so the log names the file through its descriptor ("fsync T.DBF").
    if (Count("fsync " + NameOf(fd)) != Verdict::kGo) return -1;
    return host_.Fsync(fd);
}

int FaultyFileSystem::Fstat(int fd, struct stat* st) {
    if (Dead()) return -1;
    return host_.Fstat(fd, st);
}

int FaultyFileSystem::Stat(const char* path, struct stat* st) {
    if (Dead()) return -1;
    return host_.Stat(path, st);
}

int FaultyFileSystem::Rename(const char* from, const char* to) {
    if (Count(std::string("rename ") + from) != Verdict::kGo) return -1;
    if (read_only_) return errno = EROFS, -1;
    return host_.Rename(from, to);
}

int FaultyFileSystem::Unlink(const char* path) {
    if (Count(std::string("unlink ") + path) != Verdict::kGo) return -1;
    if (read_only_) return errno = EROFS, -1;
    return host_.Unlink(path);
}

int FaultyFileSystem::CopyModeAndOwner(int fd, const struct stat& like) {
    if (Count("chmod") != Verdict::kGo) return -1;
    return host_.CopyModeAndOwner(fd, like);
}

int FaultyFileSystem::Lock(int fd, short type, int64_t offset, int64_t length) {
    // Letting go of a lock is no step that can fail usefully; a dead process holds none anyway.
    if (type == F_UNLCK) return Dead() ? -1 : host_.Lock(fd, type, offset, length);
    if (Count("lock " + std::to_string(offset)) != Verdict::kGo) return -1;
    return host_.Lock(fd, type, offset, length);
}

}  // namespace testing_support
