#include "datasets/scratch_directory.h"

#include <fcntl.h>
#include <sys/stat.h>

#include <string_view>
#include <vector>

#include "store/files/file_system.h"
#include "store/files/sealed_text.h"
#include "store/files/whole_file.h"

namespace {

constexpr const char* kMarkSuffix = ".~zo";
constexpr std::string_view kMarkWord = "zotable-scratch";

std::string MarkFile(const std::string& dir) { return dir + kMarkSuffix; }

// The words that identify the directory `dir` as it is now; empty when it is no directory.
store::SealedLine Identity(const std::string& dir) {
    struct stat st;
    if (store::Files().Stat(dir.c_str(), &st) != 0 || !S_ISDIR(st.st_mode)) return {};
    return {std::string(kMarkWord), std::to_string(st.st_dev), std::to_string(st.st_ino)};
}

bool ReadMark(const std::string& file, std::vector<store::SealedLine>* lines) {
    const int fd = store::Files().Open(file.c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW, 0);
    if (fd < 0) return false;
    std::string why;
    const bool read = store::ReadSealedFile(fd, lines, &why);
    store::Files().Close(fd);
    return read;
}

}  // namespace

bool MarkScratchDirectory(const std::string& dir, const std::string& name) {
    const store::SealedLine identity = Identity(dir);
    return !identity.empty() && store::WriteWholeFile(MarkFile(name), store::SealText({identity}), nullptr);
}

bool IsMarkedScratchDirectory(const std::string& dir) {
    // A link under the directory's name is no directory this library made, whatever it points at.
    struct stat st;
    if (::lstat(dir.c_str(), &st) != 0 || !S_ISDIR(st.st_mode)) return false;
    std::vector<store::SealedLine> lines;
    const store::SealedLine identity = Identity(dir);
    return ReadMark(MarkFile(dir), &lines) && lines.size() == 1 && !identity.empty() && lines[0] == identity;
}

void UnmarkScratchDirectory(const std::string& dir) { store::Files().Unlink(MarkFile(dir).c_str()); }
