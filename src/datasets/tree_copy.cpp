/*
 * Copies a directory tree by recursion. CopyTree checks that the source is a directory, creates
 * the target, hands it to the optional `made` callback, then calls CopyEntries. CopyEntries walks
 * one directory: subdirectories go through CopyDirectory, which creates the target and recurses
 * back into CopyEntries, and regular files go through CopyFileContents. Each file is copied in 1
 * MiB chunks by offset, synced, and closed with the close checked, and each directory's entries
 * are synced once its contents are done. The first failure fills `why` through Fail and stops the
 * whole walk, leaving what was already copied in place.
 */
#include "datasets/tree_copy.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <memory>

#include "store/files/file_io.h"
#include "store/files/file_system.h"

namespace {

// Size of each read and write: 1 << 20 = 1,048,576 bytes.
constexpr size_t kChunk = 1 << 20;

// An `error` of 0 is worded as an unexpected end of file; with a null `why` it only returns false.
bool Fail(std::string* why, const std::string& path, int error) {
    if (why != nullptr) *why = path + ": " + (error == 0 ? "unexpected end of file" : std::strerror(error));
    return false;
}

// Closes a descriptor on every way out; a failed close after a write is checked by the caller.
struct Descriptor {
    // -1 means no descriptor is owned, so the destructor closes nothing.
    int fd = -1;
    ~Descriptor() {
        if (fd >= 0) store::Files().Close(fd);
    }
    // Gives up ownership so the destructor does not close the descriptor a second time when the
    // caller closes it itself.
    int Release() {
        const int was = fd;
        fd = -1;
        return was;
    }
};

bool CopyFileContents(const std::string& from, const std::string& to, const struct stat& st,
                      std::string* why) {
    // O_NOFOLLOW makes the open fail if `from` has become a symbolic link since it was classified.
    Descriptor source{store::Files().Open(from.c_str(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC, 0)};
    if (source.fd < 0) return Fail(why, from, errno);
    // O_EXCL makes the open fail if `to` already exists, so nothing is overwritten; the mode keeps
    // the permission, setuid, setgid and sticky bits, subject to the umask.
    Descriptor target{
        store::Files().Open(to.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, st.st_mode & 07777)};
    if (target.fd < 0) return Fail(why, to, errno);
    std::unique_ptr<char[]> buffer(new char[kChunk]);
    // The loop is bounded by the size that lstat reported, not by reading to end of file. For a
    // 2.5 MiB file the chunks are 1 MiB, 1 MiB and 0.5 MiB; for an empty file the loop never runs,
    // but the file is still created and synced.
    for (uint64_t offset = 0; offset < static_cast<uint64_t>(st.st_size);) {
        const size_t size = static_cast<size_t>(std::min<uint64_t>(kChunk, st.st_size - offset));
        if (!store::PreadAll(source.fd, buffer.get(), size, offset)) return Fail(why, from, errno);
        if (!store::PwriteAll(target.fd, buffer.get(), size, offset)) return Fail(why, to, errno);
        offset += size;
    }
    // Syncing before the close means success is reported only once the data is on disk.
    if (store::Files().Fsync(target.fd) != 0) return Fail(why, to, errno);
    // Release comes first so the destructor does not close again; the close result is checked
    // because a failed close after writing can mean data was lost.
    if (store::Files().Close(target.Release()) != 0) return Fail(why, to, errno);
    return true;
}

// Declared ahead because CopyEntries and CopyDirectory call each other.
bool CopyDirectory(const std::string& from, const std::string& to, mode_t mode,
                   platform::ProgressSink* progress, std::vector<std::string>* skipped, std::string* why);

// Copies what the directory `from` holds into the existing directory `to`.
bool CopyEntries(const std::string& from, const std::string& to, platform::ProgressSink* progress,
                 std::vector<std::string>* skipped, std::string* why) {
    if (progress != nullptr) progress->Text(from);
    // The DIR handle is closed by the unique_ptr on every return.
    std::unique_ptr<DIR, int (*)(DIR*)> dir(::opendir(from.c_str()), ::closedir);
    if (dir == nullptr) return Fail(why, from, errno);
    // errno is cleared before each readdir: at the end of the directory readdir returns null with
    // errno still 0, while an error sets it.
    errno = 0;
    while (const dirent* entry = ::readdir(dir.get())) {
        const std::string name = entry->d_name;
        if (name == "." || name == "..") continue;
        const std::string source = from + "/" + name;
        const std::string target = to + "/" + name;
        struct stat st;
        // lstat classifies a symbolic link as itself, not as its target, so links land in the
        // skipped branch.
        if (::lstat(source.c_str(), &st) != 0) return Fail(why, source, errno);
        if (S_ISDIR(st.st_mode)) {
            if (!CopyDirectory(source, target, st.st_mode, progress, skipped, why)) return false;
        } else if (S_ISREG(st.st_mode)) {
            if (!CopyFileContents(source, target, st, why)) return false;
        } else if (skipped != nullptr) {
            skipped->push_back(source);
        }
        // The copy calls above may have left errno set, which would be misread after the loop.
        errno = 0;
    }
    if (errno != 0) return Fail(why, from, errno);
    // The new entries of this directory, and the directory in its parent, made durable.
    if (!store::SyncDirectoryOf(to + "/.") || !store::SyncDirectoryOf(to)) return Fail(why, to, errno);
    return true;
}

bool CopyDirectory(const std::string& from, const std::string& to, mode_t mode,
                   platform::ProgressSink* progress, std::vector<std::string>* skipped, std::string* why) {
    // S_IRWXU is added so the owner can create entries in the new directory even when the source
    // is read-only. For example, 0555 becomes 0755 before the umask; the mode is not narrowed
    // again afterwards.
    if (::mkdir(to.c_str(), (mode & 07777) | S_IRWXU) != 0) return Fail(why, to, errno);
    return CopyEntries(from, to, progress, skipped, why);
}

}  // namespace

bool CopyTree(const std::string& from, const std::string& to, platform::ProgressSink* progress,
              std::vector<std::string>* skipped, std::string* why,
              const std::function<bool(const std::string&)>& made) {
    struct stat st;
    // lstat rather than stat, so a symbolic link to a directory fails here with ENOTDIR.
    if (::lstat(from.c_str(), &st) != 0) return Fail(why, from, errno);
    if (!S_ISDIR(st.st_mode)) return Fail(why, from, ENOTDIR);
    if (::mkdir(to.c_str(), (st.st_mode & 07777) | S_IRWXU) != 0) return Fail(why, to, errno);
    // `made` sees the directory before any entry exists; its false is reported with whatever errno
    // holds.
    if (made && !made(to)) return Fail(why, to, errno);
    return CopyEntries(from, to, progress, skipped, why);
}
