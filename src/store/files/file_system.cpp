/*
 * Forwards each FileSystem call straight to the host's system calls. It keeps a global pointer to
 * the file system in use, which Files() returns and SetFileSystem swaps. The path helpers also go
 * through that pointer, so a test's file system sees their calls too.
 */
#include "store/files/file_system.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>

namespace store {
namespace {

class HostFileSystem final : public FileSystem {
  public:
    int Open(const char* path, int flags, mode_t mode) override { return ::open(path, flags, mode); }
    int Close(int fd) override { return ::close(fd); }
    ssize_t Pread(int fd, void* buffer, size_t size, off_t offset) override {
        return ::pread(fd, buffer, size, offset);
    }
    ssize_t Pwrite(int fd, const void* buffer, size_t size, off_t offset) override {
        return ::pwrite(fd, buffer, size, offset);
    }
    int Fsync(int fd) override { return ::fsync(fd); }
    int Fstat(int fd, struct stat* st) override { return ::fstat(fd, st); }
    int Stat(const char* path, struct stat* st) override { return ::stat(path, st); }
    int Rename(const char* from, const char* to) override { return std::rename(from, to); }
    int Unlink(const char* path) override { return ::unlink(path); }
    // Failures of fchown are ignored. It tries the owner and group first, then the group alone (-1
    // keeps the owner). The mask 07777 keeps the permission, setuid, setgid and sticky bits and
    // drops the file type.
    int CopyModeAndOwner(int fd, const struct stat& like) override {
        // Only root may give a file away; the group and mode are what a shared data set needs.
        if (::fchown(fd, like.st_uid, like.st_gid) != 0 &&
            ::fchown(fd, static_cast<uid_t>(-1), like.st_gid) != 0) {
            // Not a member of that group: the new file keeps ours, as any copy would.
        }
        return ::fchmod(fd, like.st_mode & 07777);
    }
    int Lock(int fd, short type, int64_t offset, int64_t length) override {
        struct flock fl = {};
        fl.l_type = type;
        fl.l_whence = SEEK_SET;
        fl.l_start = offset;
        fl.l_len = length;
        fl.l_pid = 0;  // required for open-file-description locks
        int result;
        // A lock call interrupted by a signal is repeated; any other failure, such as a
        // conflicting lock, returns at once.
        do {
            result = ::fcntl(fd, F_OFD_SETLK, &fl);
        } while (result != 0 && errno == EINTR);
        return result;
    }
};

HostFileSystem g_host;
FileSystem* g_files = &g_host;

}  // namespace

FileSystem& Files() { return *g_files; }
void SetFileSystem(FileSystem* files) { g_files = files != nullptr ? files : &g_host; }
FileSystem& HostFiles() { return g_host; }

std::string DirectoryOf(const std::string& path) {
    const size_t slash = path.find_last_of('/');
    // "t.dbf" gives ".", "/t.dbf" gives "/", and "d/t.dbf" gives "d".
    return slash == std::string::npos ? "." : slash == 0 ? "/" : path.substr(0, slash);
}

// With no slash, npos + 1 wraps to 0 and the whole path is the name.
std::string FileNameOf(const std::string& path) { return path.substr(path.find_last_of('/') + 1); }

bool SyncDirectoryOf(const std::string& path) {
    const std::string directory = DirectoryOf(path);
    // The directory is opened read-only, since fsync needs a descriptor for it.
    const int fd = Files().Open(directory.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC, 0);
    if (fd < 0) return false;
    const bool ok = Files().Fsync(fd) == 0;
    Files().Close(fd);
    return ok;
}

}  // namespace store
