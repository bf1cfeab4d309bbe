/*
 * OpenTable tells missing from failed by asking the table set whether the table's file lies at
 * some level. UnopenedTableReason checks a file that would not open, testing path mapping, stat,
 * file type, size and a plain open, and blames the header when all of these pass.
 */
#include "datasets/table_opening.h"

#include <fcntl.h>
#include <sys/stat.h>

#include <cerrno>
#include <cstring>

#include "platform/host_path.h"
#include "store/files/file_system.h"

namespace {

// A dBase table starts with a 32-byte header, then at least one field descriptor of 32 bytes
// and the header's end mark.
constexpr off_t kShortestTable = 32 + 32 + 1;

}  // namespace

TableOpening OpenTable(CZotableEx& tables, ZOSPEC spec) {
    Wdbase* db = tables.Handle(spec);
    if (db->IsOpen() || tables.Open(db)) return TableOpening::kOpened;
    // This runs only after the open failed: a table found at some level is kFailed, one found
    // nowhere is kMissing.
    const bool present = tables.GetDbPhisicalLevelIDs(spec, nullptr, nullptr, nullptr, nullptr);
    return present ? TableOpening::kFailed : TableOpening::kMissing;
}

std::string UnopenedTableReason(const std::string& file) {
    std::string host;
    if (!platform::HostPath(file, &host)) return "its path cannot be mapped to a file";
    struct stat st;
    if (store::Files().Stat(host.c_str(), &st) != 0)
        return std::string("cannot be opened: ") + std::strerror(errno);
    if (!S_ISREG(st.st_mode)) return "is no file";
    // Example: a 64-byte file is below 65 bytes (header, one descriptor and the end mark), so it
    // is reported as cut short.
    if (st.st_size < kShortestTable)
        return "is cut short: " + std::to_string(st.st_size) + " bytes, less than a table's header";
    const int fd = store::Files().Open(host.c_str(), O_RDONLY | O_CLOEXEC, 0);
    if (fd < 0) return std::string("cannot be opened: ") + std::strerror(errno);
    store::Files().Close(fd);
    return "is no table that can be read (its header is damaged, or it is cut short)";
}
