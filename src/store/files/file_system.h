#pragma once
// The one door through which the store touches its files: every open, read, write, sync,
// rename, unlink and lock of a table, an index or a scratch file goes through FileSystem().
// Tests put a file system of their own in its place to make any call fail (EIO, ENOSPC, a
// short write) or to stop every call from some point on, as a killed process would, and
// then check what the files hold. Reads through a memory mapping bypass it: they cannot
// change a file.
#include <sys/stat.h>
#include <sys/types.h>

#include <cstddef>
#include <cstdint>
#include <string>

namespace store {

class FileSystem {
  public:
    virtual ~FileSystem() = default;

    // The system calls, with their results and errno.
    virtual int Open(const char* path, int flags, mode_t mode) = 0;
    virtual int Close(int fd) = 0;
    virtual ssize_t Pread(int fd, void* buffer, size_t size, off_t offset) = 0;
    virtual ssize_t Pwrite(int fd, const void* buffer, size_t size, off_t offset) = 0;
    virtual int Fsync(int fd) = 0;
    virtual int Fstat(int fd, struct stat* st) = 0;
    virtual int Stat(const char* path, struct stat* st) = 0;
    virtual int Rename(const char* from, const char* to) = 0;
    virtual int Unlink(const char* path) = 0;
    // Gives `fd`'s file the mode and owner of `like` (owner only where permitted).
    virtual int CopyModeAndOwner(int fd, const struct stat& like) = 0;
    // fcntl(F_OFD_SETLK): type F_RDLCK, F_WRLCK or F_UNLCK, never waiting.
    virtual int Lock(int fd, short type, int64_t offset, int64_t length) = 0;
};

// The file system in use (the host's unless a test replaced it).
FileSystem& Files();
// Replaces it; null puts the host's back. Not thread-safe: for tests, between operations.
void SetFileSystem(FileSystem* files);
// The host's own.
FileSystem& HostFiles();

// The directory holding a host path ("." when it names none) and the file name in it.
std::string DirectoryOf(const std::string& path);
std::string FileNameOf(const std::string& path);

// Makes the entries of the directory holding `path` (renames, new and removed files) durable.
bool SyncDirectoryOf(const std::string& path);

}  // namespace store
