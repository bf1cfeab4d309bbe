#pragma once
// Files the store keeps beside a table or index file while work on it is under way, named
// "<FILE>.~zo.<kind>.<pid>.<n>": scratch copies of a table or index being rewritten, and
// the markers that tell a later open what a killed process left unfinished.
//
// Each side file is locked (an exclusive open-file-description lock on its first byte) by
// the handle that made it, for as long as that handle keeps it. The lock, not the name,
// tells whether its maker still lives: the kernel drops it when the maker closes the file or
// dies. Whoever can take the lock of a side file may therefore finish or remove it.
#include <string>
#include <string_view>
#include <vector>

namespace store {

// Kinds of side file.
inline constexpr std::string_view kScratchKind = "tmp";      // a new file being written
inline constexpr std::string_view kWriterKind = "w";         // a handle is changing the table
inline constexpr std::string_view kReplaceKind = "replace";  // files are being swapped in

class SideFile {
  public:
    SideFile() = default;
    ~SideFile();  // removes a file still held (an abandoned scratch file)
    SideFile(SideFile&& other) noexcept;
    SideFile& operator=(SideFile&& other) noexcept;
    SideFile(const SideFile&) = delete;
    SideFile& operator=(const SideFile&) = delete;

    // Creates a new, empty, locked side file of `kind` beside `target` (a host path).
    bool Create(const std::string& target, std::string_view kind, std::string* error);
    // Takes over an existing side file whose maker is gone: true when its lock was granted.
    bool Adopt(const std::string& path);

    bool IsOpen() const { return fd_ >= 0; }
    int fd() const { return fd_; }
    const std::string& path() const { return path_; }

    // Renames a finished scratch file to a side file of `kind` with the same number, so that
    // it appears whole under its new name; it stays open and locked.
    bool Publish(std::string_view kind);
    // The file now lives at `path` (renamed there); it stays open and locked.
    void MovedTo(std::string path) { path_ = std::move(path); }
    // Deletes the file, then lets go of it.
    bool Remove();
    // Lets go of the file, leaving it where it is (unlocked: a later open will see it).
    void Release();

  private:
    int fd_ = -1;
    std::string path_;
};

// The name a side file of `kind` beside `target` starts with ("<FILE>.~zo.<kind>").
std::string SideFilePrefix(const std::string& target, std::string_view kind);

// Every side file in the directory of `target`, whatever it belongs to (host paths, in name
// order): one look at the directory serves every file of a table.
std::vector<std::string> SideFilesBeside(const std::string& target);
// Those of `all` that are side files of `kind` of `target`.
std::vector<std::string> SideFilesOf(const std::vector<std::string>& all, const std::string& target,
                                     std::string_view kind);

// Deletes the scratch files of `target` among `all` whose makers are gone; false when one of
// them could not be deleted.
bool RemoveLeftoverScratch(const std::vector<std::string>& all, const std::string& target,
                           std::string* error);

}  // namespace store
