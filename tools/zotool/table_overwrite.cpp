/*
 * Decides whether a rebuild may put an index in place of a file. The checks run from certain
 * refusals to content: the .DBF extension, identity with the table by device and inode (which
 * catches another name for the same file), then file type, then the NTX signature in the first two
 * bytes. An empty answer means the file may be replaced.
 */
#include "zotool/table_overwrite.h"

#include <strings.h>
#include <sys/stat.h>

#include <cstdio>

#include "store/files/little_endian.h"
#include "store/ntx/ntx_format.h"
#include "zotool/table_files.h"

namespace zotool {
namespace {

bool HasTableExtension(const std::string& path) {
    const std::string base = BaseName(path);
    return base.size() >= 4 && ::strcasecmp(base.c_str() + base.size() - 4, ".DBF") == 0;
}

// The first bytes carry the NTX signature (with or without the FOR-condition flag).
bool StartsLikeAnIndex(const std::string& path) {
    // A file that cannot be opened or is shorter than two bytes counts as not an index. The
    // FOR-condition flag is masked out so such indexes still match.
    std::FILE* file = std::fopen(path.c_str(), "rb");
    if (file == nullptr) return false;
    unsigned char head[2];
    const bool read = std::fread(head, 1, sizeof head, file) == sizeof head;
    std::fclose(file);
    return read && (store::Load16(head) & ~store::ntx::kForConditionFlag) == store::ntx::kSignature;
}

}  // namespace

std::string OverwriteRefusal(const std::string& path, const std::string& table, bool force) {
    if (HasTableExtension(path)) return "is a table file (.DBF), never replaced by an index";
    struct stat file, table_file;
    // Any stat failure, a missing file included, allows the write.
    if (::stat(path.c_str(), &file) != 0) return "";
    if (::stat(table.c_str(), &table_file) == 0 && file.st_dev == table_file.st_dev &&
        file.st_ino == table_file.st_ino) {
        return "is the table itself, never replaced by an index";
    }
    if (S_ISDIR(file.st_mode)) return "is a directory, not an index file";
    if (!S_ISREG(file.st_mode)) return "is not a regular file";
    // An empty file passes without --force.
    if (file.st_size == 0 || StartsLikeAnIndex(path) || force) return "";
    return "holds no NTX index; give --force to replace it by one";
}

}  // namespace zotool
