/*
 * Creates, adopts, renames and removes the marker and scratch files kept next to a target, and
 * finds them by listing its directory. A SideFile owns one open descriptor and its path, and
 * holding the write lock on byte 0 of that descriptor is what makes it the owner, so Create and
 * Adopt both check after locking that the file still has a link. Remove unlinks while the lock is
 * still held and only then closes; Release closes without unlinking. SideFilesBeside reads a
 * directory once, and SideFilesOf filters that list by target and kind for RemoveLeftoverScratch.
 */
#include "store/files/side_file.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstring>

#include "store/files/file_system.h"

namespace store {
namespace {

// Process-wide sequence number placed after the pid in each name; atomic, so threads never draw
// the same number.
std::atomic<unsigned> g_counter{0};

// Only byte 0 is locked, so the lock does not depend on the file's length or content.
bool LockFirstByte(int fd) { return Files().Lock(fd, F_WRLCK, 0, 1) == 0; }

}  // namespace

// Destroying a SideFile that still holds a file deletes it; call Release first to keep the file.
SideFile::~SideFile() { Remove(); }

// The moved-from object is left with fd -1 and an empty path, so its destructor does nothing.
SideFile::SideFile(SideFile&& other) noexcept : fd_(other.fd_), path_(std::move(other.path_)) {
    other.fd_ = -1;
    other.path_.clear();
}

SideFile& SideFile::operator=(SideFile&& other) noexcept {
    if (this != &other) {
        // The file this object held is deleted before the other's is taken over.
        Remove();
        fd_ = other.fd_;
        path_ = std::move(other.path_);
        other.fd_ = -1;
        other.path_.clear();
    }
    return *this;
}

bool SideFile::Create(const std::string& target, std::string_view kind, std::string* error) {
    Remove();
    // For target "t.dbf" and kind "tmp" in process 42, the names tried are "t.dbf.~zo.tmp.42.1",
    // "t.dbf.~zo.tmp.42.2" and so on, each attempt drawing a new number.
    const std::string prefix = SideFilePrefix(target, kind) + "." + std::to_string(getpid()) + ".";
    for (int attempt = 0; attempt < 100; ++attempt) {
        std::string name = prefix + std::to_string(g_counter.fetch_add(1) + 1);
        const int fd = Files().Open(name.c_str(), O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
        if (fd < 0 && errno == EEXIST) continue;  // left by a process that had our id before
        // Any other open failure ends the loop, and its errno goes into the message below.
        if (fd < 0) break;
        // Between its creation and our lock another open may have taken the new file for a
        // leftover and removed it: it is ours only when we hold the lock and it still has its name.
        struct stat st;
        if (!LockFirstByte(fd) || Files().Fstat(fd, &st) != 0 || st.st_nlink == 0) {
            Files().Close(fd);
            continue;
        }
        fd_ = fd;
        path_ = std::move(name);
        return true;
    }
    // Reached after an open error or after 100 attempts; errno is whatever the last failed step
    // left.
    if (error != nullptr) *error = "cannot create a file beside " + target + ": " + std::strerror(errno);
    return false;
}

bool SideFile::Adopt(const std::string& path) {
    Remove();
    // No O_CREAT, so a path that has already been removed simply fails to open.
    const int fd = Files().Open(path.c_str(), O_RDWR | O_CLOEXEC, 0);
    if (fd < 0) return false;
    if (!LockFirstByte(fd)) {
        Files().Close(fd);
        return false;
    }
    // The maker may have removed it between our open and our lock.
    struct stat st;
    if (Files().Fstat(fd, &st) != 0 || st.st_nlink == 0) {
        Files().Close(fd);
        return false;
    }
    fd_ = fd;
    path_ = path;
    return true;
}

bool SideFile::Publish(std::string_view kind) {
    // Only a name containing ".~zo.tmp." qualifies; its last occurrence is swapped for the new
    // kind and the ".<pid>.<n>" tail is kept, e.g. "t.dbf.~zo.tmp.42.7" with kind "w" becomes
    // "t.dbf.~zo.w.42.7".
    const std::string scratch = ".~zo." + std::string(kScratchKind) + ".";
    const size_t at = path_.rfind(scratch);
    if (fd_ < 0 || at == std::string::npos) return false;
    std::string published =
        path_.substr(0, at) + ".~zo." + std::string(kind) + "." + path_.substr(at + scratch.size());
    // On failure path_ is unchanged and the file stays open and locked under its scratch name.
    if (Files().Rename(path_.c_str(), published.c_str()) != 0) return false;
    path_ = std::move(published);
    return true;
}

bool SideFile::Remove() {
    if (fd_ < 0) return true;
    // A name that is already gone counts as removed; the descriptor is closed either way.
    const bool removed = Files().Unlink(path_.c_str()) == 0 || errno == ENOENT;
    Release();
    return removed;
}

void SideFile::Release() {
    // Closing drops the lock, so another process may then adopt or remove the file.
    if (fd_ >= 0) Files().Close(fd_);
    fd_ = -1;
    path_.clear();
}

std::string SideFilePrefix(const std::string& target, std::string_view kind) {
    return target + ".~zo." + std::string(kind);
}

std::vector<std::string> SideFilesBeside(const std::string& target) {
    std::vector<std::string> found;
    const std::string directory = DirectoryOf(target);
    DIR* dir = opendir(directory.c_str());
    if (dir == nullptr) return found;
    // Any name containing ".~zo." matches, whatever target it belongs to; "." and ".." never do.
    while (const dirent* entry = readdir(dir)) {
        if (std::strstr(entry->d_name, ".~zo.") != nullptr) found.push_back(directory + "/" + entry->d_name);
    }
    closedir(dir);
    std::sort(found.begin(), found.end());
    return found;
}

std::vector<std::string> SideFilesOf(const std::vector<std::string>& all, const std::string& target,
                                     std::string_view kind) {
    // Compared by name: the directory part of `target` may be spelt differently.
    const std::string prefix = SideFilePrefix(target, kind);
    // Example: target "/d/t.dbf" with kind "w" gives "t.dbf.~zo.w"; "t.dbf.~zo.w" and
    // "t.dbf.~zo.w.42.1" match, but "t.dbf.~zo.wx" does not.
    const std::string name_prefix = FileNameOf(prefix);
    std::vector<std::string> found;
    for (const std::string& path : all) {
        const std::string name = FileNameOf(path);
        // "<prefix>" alone (a fixed marker name) or "<prefix>.<pid>.<n>".
        if (name.compare(0, name_prefix.size(), name_prefix) != 0) continue;
        if (name.size() != name_prefix.size() && name[name_prefix.size()] != '.') continue;
        found.push_back(path);
    }
    return found;
}

bool RemoveLeftoverScratch(const std::vector<std::string>& all, const std::string& target,
                           std::string* error) {
    bool ok = true;
    for (const std::string& path : SideFilesOf(all, target, kScratchKind)) {
        SideFile leftover;
        if (!leftover.Adopt(path)) continue;  // its maker is still at work
        // Removal happens while the lock is held, so no other process can adopt and remove the
        // same file at the same time.
        if (!leftover.Remove()) {
            if (error != nullptr) *error = "cannot remove " + path + ": " + std::strerror(errno);
            ok = false;
        }
    }
    return ok;
}

}  // namespace store
