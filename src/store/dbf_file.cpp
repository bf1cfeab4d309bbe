/*
 * Opens one dBase III table and keeps its record count in step with the file size and the count in
 * its header. Reads copy from a shared read-only mapping of the whole file, or use pread when the
 * mapping cannot cover them; writes use pwrite. Appends collect in pending_ under an exclusive
 * one-byte header lock and reach the file in FlushAppends, together with an end mark and the new
 * header count. The first write of a session stamps the date once (written_). Batched appends
 * reach the file only through FlushAppends, SetBatchAppends(false), Sync or Close.
 */
#include "store/dbf_file.h"

#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstring>

#include "platform/ascii_case.h"
#include "platform/trace.h"
#include "store/file_io.h"
#include "store/record_lock.h"

namespace store {
namespace {

// End-of-data mark written after the last record.
constexpr char kEndMark = '\x1A';
// Collected appends are written once they reach 1 MiB.
constexpr size_t kBatchBytes = 1 << 20;

bool FileSize(int fd, uint64_t* size) {
    struct stat st;
    if (fstat(fd, &st) != 0) return false;
    *size = static_cast<uint64_t>(st.st_size);
    return true;
}

}  // namespace

DbfFile::~DbfFile() { Close(); }

bool DbfFile::Open(const std::string& host_path, bool read_only, std::string* error) {
    Close();
    int fd = read_only ? -1 : open(host_path.c_str(), O_RDWR | O_CLOEXEC);
    bool ro = read_only;
    // Falls back to read-only only for a denied permission or a read-only file system; any other
    // error fails the open.
    if (fd < 0 && (read_only || errno == EACCES || errno == EROFS)) {
        fd = open(host_path.c_str(), O_RDONLY | O_CLOEXEC);
        ro = true;
    }
    if (fd < 0) {
        if (error != nullptr) *error = std::string("cannot open: ") + std::strerror(errno);
        return false;
    }
    struct stat st;
    if (fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        if (error != nullptr) *error = "not a regular file";
        ::close(fd);
        return false;
    }
    char head[kDbfHeaderSize];
    std::string bytes;
    if (PreadAll(fd, head, sizeof head, 0)) {
        // Header length is little-endian in bytes 8 and 9: bytes 0x61 and 0x00 give 97, so 97
        // bytes are read, descriptors included.
        size_t header_length = static_cast<uint8_t>(head[8]) | (static_cast<uint8_t>(head[9]) << 8);
        bytes.resize(std::max<size_t>(header_length, kDbfHeaderSize));
        // If the longer read fails, only the 32 fixed bytes are kept and ParseDbfHeader judges
        // them.
        if (!PreadAll(fd, bytes.data(), bytes.size(), 0)) bytes.assign(head, sizeof head);
    }
    DbfHeader header;
    if (!ParseDbfHeader(bytes, &header, error)) {
        ::close(fd);
        return false;
    }
    fd_ = fd;
    read_only_ = ro;
    path_ = host_path;
    header_ = std::move(header);
    header_count_ = header_.record_count;
    Refresh();
    // A disagreement is only traced here; the first write puts the header count right.
    if (count_ != static_cast<int32_t>(header_count_)) {
        platform::Trace("\nWdbase: %s holds %ld records, its header says %lu", path_.c_str(),
                        static_cast<long>(count_), static_cast<unsigned long>(header_count_));
    }
    return true;
}

void DbfFile::Close() {
    if (fd_ < 0) return;
    // Writes any collected appends and releases the header lock before the descriptor goes.
    FlushAppends();
    Unmap();
    ::close(fd_);
    fd_ = -1;
    written_ = false;
    batch_ = false;
    count_ = 0;
}

int DbfFile::FieldIndex(std::string_view name) const {
    // Names are at most 10 characters; a trailing blank or two from a caller's fixed buffer
    // still names the field.
    while (!name.empty() && name.back() == ' ') name.remove_suffix(1);
    for (size_t i = 0; i < header_.fields.size(); ++i) {
        if (platform::EqualsIgnoringCase(header_.fields[i].name, name)) return static_cast<int>(i);
    }
    return -1;
}

// Whole records after the header, capped at INT32_MAX; a partial trailing record is dropped by the
// division. Example: header 97, record 50, size 598 gives 10.
int32_t DbfFile::CountFromFile(uint64_t size, uint32_t header_count) const {
    uint64_t hl = static_cast<uint64_t>(header_.header_length);
    uint64_t rl = static_cast<uint64_t>(header_.record_length);
    if (size <= hl) return 0;
    uint64_t expected = std::min<uint64_t>((size - hl) / rl, INT32_MAX);
    if (expected > header_count) {
        // An end mark right after the counted records means the tail is junk, not appends.
        char c = 0;
        // With a header count of 8 and 0x1A at byte 497, the count stays 8 even though the size
        // allows 10.
        if (PreadAll(fd_, &c, 1, hl + header_count * rl) && c == kEndMark)
            return static_cast<int32_t>(header_count);
    }
    return static_cast<int32_t>(expected);
}

bool DbfFile::ReadHeaderCount(uint32_t* count) {
    unsigned char b[4];
    if (!PreadAll(fd_, b, 4, 4)) return false;
    *count = b[0] | (b[1] << 8) | (b[2] << 16) | (static_cast<uint32_t>(b[3]) << 24);
    return true;
}

int32_t DbfFile::Refresh() {
    if (fd_ < 0) return 0;
    // count_ already includes the collected records, which the file size does not show yet.
    if (!pending_.empty()) return count_;  // we hold the header lock: nobody else appended
    uint64_t size = 0;
    uint32_t header_count = 0;
    // When either look fails, count_ keeps its last value.
    if (FileSize(fd_, &size) && ReadHeaderCount(&header_count)) {
        header_count_ = header_count;
        count_ = CountFromFile(size, header_count);
    }
    return count_;
}

bool DbfFile::MapCovering(uint64_t at, uint64_t length) {
    if (at + length <= map_valid_) return true;
    uint64_t file_size = 0;
    if (!FileSize(fd_, &file_size) || file_size < at + length) return false;
    if (at + length > map_size_) {
        // Map the whole file with room to grow, so that appends do not remap each time. Only
        // bytes the file is known to hold (map_valid_) are ever read through the mapping.
        const uint64_t room = file_size + file_size / 2 + (uint64_t{1} << 20);
        void* m = mmap(nullptr, room, PROT_READ, MAP_SHARED, fd_, 0);
        if (m == MAP_FAILED) return false;
        // The old mapping goes only after the new one succeeded, so a failed mmap keeps the old
        // one usable.
        Unmap();
        map_ = static_cast<const char*>(m);
        map_size_ = room;
    }
    // Updated even without a remap, so growth inside the mapped room becomes readable.
    map_valid_ = std::min(file_size, map_size_);
    return true;
}

void DbfFile::Unmap() {
    if (map_ != nullptr) munmap(const_cast<char*>(map_), map_size_);
    map_ = nullptr;
    map_size_ = map_valid_ = 0;
}

bool DbfFile::ReadRecord(int32_t recno, char* out) {
    if (fd_ < 0 || recno < 1) return false;
    // Looks at the file again only when asked past the known count.
    if (recno > count_ && Refresh() < recno) return false;
    size_t rl = static_cast<size_t>(header_.record_length);
    if (!pending_.empty() && recno >= PendingFirst()) {
        std::memcpy(out, pending_.data() + static_cast<size_t>(recno - PendingFirst()) * rl, rl);
        return true;
    }
    uint64_t at = static_cast<uint64_t>(header_.header_length) + static_cast<uint64_t>(recno - 1) * rl;
    // Reads go through a shared mapping of the file: no system call per record, and what
    // another handle or process wrote is seen at once.
    if (!MapCovering(at, rl)) return PreadAll(fd_, out, rl, at);
    std::memcpy(out, map_ + at, rl);
    return true;
}

bool DbfFile::ReadRecords(int32_t first, int32_t count, char* out) {
    // The last check keeps first + count - 1 from overflowing.
    if (fd_ < 0 || first < 1 || count < 1 || count > INT32_MAX - first) return false;
    const int32_t last = first + count - 1;
    if (last > count_ && Refresh() < last) return false;
    size_t rl = static_cast<size_t>(header_.record_length);
    // A range touching collected appends goes record by record so those come from memory;
    // otherwise one pread, not the mapping.
    if (!pending_.empty() && last >= PendingFirst()) {
        for (int32_t r = first; r <= last; ++r) {
            if (!ReadRecord(r, out + static_cast<size_t>(r - first) * rl)) return false;
        }
        return true;
    }
    uint64_t at = static_cast<uint64_t>(header_.header_length) + static_cast<uint64_t>(first - 1) * rl;
    return PreadAll(fd_, out, static_cast<size_t>(count) * rl, at);
}

bool DbfFile::LockHeader() {
    if (header_locked_) return true;
    // Exclusive lock on a single byte; header_locked_ makes a second call a no-op.
    header_locked_ =
        AcquireRangeLock(fd_, kDbfHeaderLockOffset, 1, LockMode::kExclusive, kDefaultLockTimeoutMs);
    if (!header_locked_) platform::Trace("\nWdbase: %s: header lock not granted", path_.c_str());
    return header_locked_;
}

void DbfFile::UnlockHeader() {
    if (!header_locked_) return;
    ReleaseRangeLock(fd_, kDbfHeaderLockOffset, 1);
    header_locked_ = false;
}

bool DbfFile::WriteHead(int32_t count) {
    StampToday(&header_);
    header_.record_count = static_cast<uint32_t>(count);
    std::string head = SerializeDbfHeaderHead(header_);
    if (!PwriteAll(fd_, head.data(), head.size(), 0)) return false;
    // Only after a successful write, so header_count_ matches the disk.
    header_count_ = static_cast<uint32_t>(count);
    return true;
}

bool DbfFile::PrepareForWrite() {
    if (fd_ < 0 || read_only_) return false;
    if (written_) return true;
    // Stamp the update date once per session; a header count that disagreed with the file is
    // put right at the same time.
    if (!LockHeader()) return false;
    Refresh();
    // Refresh under the lock makes the stored count match the file; on failure written_ stays
    // false and the next write tries again.
    written_ = WriteHead(count_);
    // With appends collected the lock must stay held until they are flushed.
    if (pending_.empty()) UnlockHeader();
    return written_;
}

bool DbfFile::WriteRecord(int32_t recno, const char* data) {
    if (recno < 1 || (recno > count_ && Refresh() < recno)) return false;
    if (!PrepareForWrite()) return false;
    size_t rl = static_cast<size_t>(header_.record_length);
    // A record that is still collected is changed in memory and written later with the rest.
    if (!pending_.empty() && recno >= PendingFirst()) {
        std::memcpy(pending_.data() + static_cast<size_t>(recno - PendingFirst()) * rl, data, rl);
        return true;
    }
    uint64_t at = static_cast<uint64_t>(header_.header_length) + static_cast<uint64_t>(recno - 1) * rl;
    return PwriteAll(fd_, data, rl, at);
}

int32_t DbfFile::AppendRecord(const char* data) {
    if (!PrepareForWrite()) return 0;
    size_t rl = static_cast<size_t>(header_.record_length);
    if (pending_.empty()) {
        // The first append of a batch takes the lock and looks at the file, so its number follows
        // records other handles appended.
        if (!LockHeader()) return 0;
        Refresh();
    }
    // The count is int32; at the limit collected records are written and the append fails.
    if (count_ == INT32_MAX) {
        FlushAppends();
        return 0;
    }
    pending_.append(data, rl);
    ++count_;
    // Outside batch mode each append is written at once.
    if (!batch_ || pending_.size() >= kBatchBytes) {
        if (!FlushAppends()) return 0;
    }
    return count_;
}

void DbfFile::SetBatchAppends(bool on) {
    batch_ = on;
    if (!on) FlushAppends();
}

bool DbfFile::FlushAppends() {
    // Even with nothing collected the header lock is released, as PrepareForWrite may still hold
    // it.
    if (pending_.empty()) {
        UnlockHeader();
        return true;
    }
    int32_t first = PendingFirst();
    uint64_t at = static_cast<uint64_t>(header_.header_length) +
                  static_cast<uint64_t>(first - 1) * static_cast<uint64_t>(header_.record_length);
    // Records and end mark go out in one pwrite, then the header count.
    pending_ += kEndMark;
    bool ok = PwriteAll(fd_, pending_.data(), pending_.size(), at) && WriteHead(count_);
    // Cleared even after a failure; Refresh then takes count_ from the file again, dropping the
    // unwritten records.
    pending_.clear();
    UnlockHeader();
    if (!ok) {
        platform::Trace("\nWdbase: %s: appending failed: %s", path_.c_str(), std::strerror(errno));
        Refresh();
    }
    return ok;
}

bool DbfFile::Sync() {
    if (fd_ < 0) return false;
    if (!FlushAppends()) return false;
    // A read-only handle has written nothing to sync.
    return read_only_ || fdatasync(fd_) == 0;
}

}  // namespace store
