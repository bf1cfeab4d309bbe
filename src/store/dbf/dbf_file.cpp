#include "store/dbf/dbf_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstring>

#include "platform/ascii_case.h"
#include "platform/trace.h"
#include "store/files/file_io.h"
#include "store/files/file_replacement.h"
#include "store/files/file_system.h"
#include "store/files/little_endian.h"
#include "store/files/record_lock.h"

namespace store {
namespace {

constexpr char kEndMark = '\x1A';

}  // namespace

DbfFile::~DbfFile() { Close(); }

bool DbfFile::Open(const std::string& host_path, bool read_only, std::string* error) {
    Close();
    if (!OpenFile(host_path, read_only, error)) return false;
    Refresh();
    if (count_ != static_cast<int32_t>(header_.record_count)) {
        platform::Trace("\nWdbase: %s holds %ld records, its header says %lu", path_.c_str(),
                        static_cast<long>(count_), static_cast<unsigned long>(header_.record_count));
    }
    return true;
}

bool DbfFile::OpenFile(const std::string& host_path, bool read_only, std::string* error) {
    int fd = read_only ? -1 : Files().Open(host_path.c_str(), O_RDWR | O_CLOEXEC, 0);
    bool ro = read_only;
    if (fd < 0 && (read_only || errno == EACCES || errno == EROFS)) {
        fd = Files().Open(host_path.c_str(), O_RDONLY | O_CLOEXEC, 0);
        ro = true;
    }
    if (fd < 0) {
        if (error != nullptr) *error = std::string("cannot open: ") + std::strerror(errno);
        return false;
    }
    struct stat st;
    if (Files().Fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        if (error != nullptr) *error = "not a regular file";
        Files().Close(fd);
        return false;
    }
    char head[kDbfHeaderSize];
    std::string bytes;
    if (PreadAll(fd, head, sizeof head, 0)) {
        size_t header_length = Load16(&head[8]);
        bytes.resize(std::max<size_t>(header_length, kDbfHeaderSize));
        if (!PreadAll(fd, bytes.data(), bytes.size(), 0)) bytes.assign(head, sizeof head);
    }
    DbfHeader header;
    if (!ParseDbfHeader(bytes, &header, error)) {
        Files().Close(fd);
        return false;
    }
    fd_ = fd;
    read_only_ = ro;
    path_ = host_path;
    header_ = std::move(header);
    header_bytes_ = std::move(bytes);
    head_count_known_ = true;
    return true;
}

void DbfFile::Close() {
    if (fd_ < 0) return;
    FlushAppends();
    Unmap();
    Files().Close(fd_);
    fd_ = -1;
    written_ = false;
    batch_ = false;
    lock_depth_ = 0;
    count_ = 0;
    ForgetLook();
}

bool DbfFile::LookAtFile() {
    if (look_held_) return true;
    struct stat st;
    if (Files().Fstat(fd_, &st) != 0) return false;
    seen_size_ = static_cast<uint64_t>(st.st_size);
    seen_replaced_ = st.st_nlink == 0;
    look_held_ = lock_depth_ > 0;
    return true;
}

bool DbfFile::Replaced() { return fd_ >= 0 && LookAtFile() && seen_replaced_; }

bool DbfFile::Reopen(std::string* error) {
    const std::string path = path_;
    const DbfHeader old = header_;
    const int depth = lock_depth_;
    if (depth > 0) ReleaseRangeLock(fd_, kDbfHeaderLockOffset, 1);
    Unmap();
    Files().Close(fd_);
    fd_ = -1;
    lock_depth_ = 0;
    written_ = false;
    ForgetLook();
    if (!OpenFile(path, read_only_, error)) return false;
    if (header_.header_length != old.header_length || header_.record_length != old.record_length ||
        header_.fields.size() != old.fields.size()) {
        if (error != nullptr) *error = "the table was replaced by one of another structure";
        pending_.clear();
        return false;
    }
    if (depth > 0 && !LockHeader()) {
        if (error != nullptr) *error = "header lock not granted";
        return false;
    }
    lock_depth_ = depth;
    if (pending_.empty()) Refresh();
    return true;
}

bool DbfFile::TakeUpCurrentFile(std::string* error) {
    for (int attempt = 0; attempt < 16; ++attempt) {
        // A replacement whose maker died between its journal and its last rename is finished
        // before anything is written: written into the old file, it would be lost.
        const std::string journal = SideFilePrefix(path_, kReplaceKind);
        struct stat st;
        if (Files().Stat(journal.c_str(), &st) == 0) {
            std::string message;
            switch (CompleteLeftReplacement({journal}, path_, &message)) {
                case LeftReplacement::kNone:
                    break;
                case LeftReplacement::kCompleted:
                    // The files were just renamed: what was seen of them before no longer holds.
                    ForgetLook();
                    platform::Trace("\nWdbase: %s", message.c_str());
                    break;
                default:
                    if (error != nullptr) *error = message;
                    return false;
            }
        }
        if (!Replaced()) return true;
        // The lock of the new file may be had only once that one was replaced in turn.
        if (!Reopen(error)) return false;
    }
    if (error != nullptr) *error = "the table keeps being replaced";
    return false;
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

int32_t DbfFile::CountFromFile(uint64_t size, uint32_t header_count) const {
    uint64_t hl = static_cast<uint64_t>(header_.header_length);
    uint64_t rl = static_cast<uint64_t>(header_.record_length);
    if (size <= hl) return 0;
    uint64_t expected = std::min<uint64_t>((size - hl) / rl, INT32_MAX);
    if (expected > header_count) {
        // An end mark right after the counted records means the tail is junk, not appends.
        char c = 0;
        if (PreadAll(fd_, &c, 1, hl + header_count * rl) && c == kEndMark)
            return static_cast<int32_t>(header_count);
    }
    return static_cast<int32_t>(expected);
}

bool DbfFile::ReadHeaderCount(uint32_t* count) {
    char b[4];
    if (!PreadAll(fd_, b, 4, 4)) return false;
    *count = Load32(b);
    return true;
}

int32_t DbfFile::CountOnDisk() {
    if (!LookAtFile()) return -1;
    // A size that holds exactly the count last read or written needs no second look at the
    // header: writers put the records in before the count, so a count changed by another
    // writer comes with a changed size.
    const uint64_t hl = static_cast<uint64_t>(header_.header_length);
    const uint64_t rl = static_cast<uint64_t>(header_.record_length);
    const uint64_t by_size = seen_size_ > hl ? (seen_size_ - hl) / rl : 0;
    if (!head_count_known_ || by_size != header_.record_count) {
        uint32_t header_count = 0;
        if (!ReadHeaderCount(&header_count)) return -1;
        header_.record_count = header_count;
        head_count_known_ = true;
    }
    return CountFromFile(seen_size_, header_.record_count);
}

int32_t DbfFile::Refresh() {
    if (fd_ < 0) return 0;
    if (!pending_.empty()) return count_;  // our own appends come after what the file holds
    const int32_t on_disk = CountOnDisk();
    if (on_disk >= 0) count_ = on_disk;
    return count_;
}

bool DbfFile::MapCovering(uint64_t at, uint64_t length) {
    if (at + length <= map_valid_) return true;
    if (!LookAtFile() || seen_size_ < at + length) return false;
    if (!mapping_.Cover(fd_, seen_size_)) return false;
    map_valid_ = seen_size_;
    return true;
}

void DbfFile::Unmap() {
    mapping_.Release();
    map_valid_ = 0;
}

bool DbfFile::ReadRecord(int32_t recno, char* out) {
    if (fd_ < 0 || recno < 1) return false;
    if (recno > count_ && Refresh() < recno) return false;
    size_t rl = static_cast<size_t>(header_.record_length);
    if (!pending_.empty() && recno >= pending_first_) {
        std::memcpy(out, pending_.data() + static_cast<size_t>(recno - pending_first_) * rl, rl);
        return true;
    }
    return ReadStoredRecord(recno, out);
}

bool DbfFile::ReadStoredRecord(int32_t recno, char* out) {
    if (fd_ < 0 || recno < 1) return false;
    size_t rl = static_cast<size_t>(header_.record_length);
    uint64_t at = RecordOffset(recno);
    // Reads go through a shared mapping of the file: no system call per record, and what
    // another handle or process wrote is seen at once.
    if (!MapCovering(at, rl)) return PreadAll(fd_, out, rl, at);
    mapping_.CopyOut(at, out, rl);
    return true;
}

bool DbfFile::ReadRecords(int32_t first, int32_t count, char* out) {
    if (fd_ < 0 || first < 1 || count < 1 || count > INT32_MAX - first) return false;
    const int32_t last = first + count - 1;
    if (last > count_ && Refresh() < last) return false;
    size_t rl = static_cast<size_t>(header_.record_length);
    if (!pending_.empty() && last >= pending_first_) {
        for (int32_t r = first; r <= last; ++r) {
            if (!ReadRecord(r, out + static_cast<size_t>(r - first) * rl)) return false;
        }
        return true;
    }
    return PreadAll(fd_, out, static_cast<size_t>(count) * rl, RecordOffset(first));
}

bool DbfFile::LockHeader() {
    if (fd_ < 0) return false;
    if (lock_depth_ > 0) {
        ++lock_depth_;
        return true;
    }
    if (!AcquireRangeLock(fd_, kDbfHeaderLockOffset, 1, LockMode::kExclusive)) {
        platform::Trace("\nWdbase: %s: header lock not granted", path_.c_str());
        return false;
    }
    lock_depth_ = 1;
    return true;
}

void DbfFile::UnlockHeader() {
    if (lock_depth_ == 0) return;
    if (--lock_depth_ > 0) return;
    ReleaseRangeLock(fd_, kDbfHeaderLockOffset, 1);
    ForgetLook();
}

bool DbfFile::WriteHead(int32_t count) {
    StampToday(&header_);
    header_.record_count = static_cast<uint32_t>(count);
    std::string head = SerializeDbfHeaderHead(header_);
    head_count_known_ = PwriteAll(fd_, head.data(), head.size(), 0);
    return head_count_known_;
}

bool DbfFile::PrepareForWrite() {
    if (fd_ < 0 || read_only_) return false;
    if (written_) return true;
    // Stamp the update date once per session; a header count that disagreed with the file is
    // put right at the same time.
    HeaderLock lock(*this);
    if (!lock.Held()) return false;
    const int32_t on_disk = CountOnDisk();
    written_ = on_disk >= 0 && WriteHead(on_disk);
    if (written_ && pending_.empty()) count_ = on_disk;
    return written_;
}

bool DbfFile::WriteRecord(int32_t recno, const char* data) {
    if (recno < 1 || (recno > count_ && Refresh() < recno)) return false;
    if (!PrepareForWrite()) return false;
    size_t rl = static_cast<size_t>(header_.record_length);
    if (!pending_.empty() && recno >= pending_first_) {
        std::memcpy(pending_.data() + static_cast<size_t>(recno - pending_first_) * rl, data, rl);
        return true;
    }
    return PwriteAll(fd_, data, rl, RecordOffset(recno));
}

int32_t DbfFile::AppendRecord(const char* data) {
    if (!PrepareForWrite()) return 0;
    size_t rl = static_cast<size_t>(header_.record_length);
    if (pending_.empty()) {
        Refresh();
        pending_first_ = count_ + 1;
    }
    if (count_ == INT32_MAX) return 0;
    pending_.append(data, rl);
    ++count_;
    if (!batch_ && !FlushAppends()) return 0;
    return count_;
}

void DbfFile::SetBatchAppends(bool on) { batch_ = on; }

void DbfFile::DropLastAppend() {
    if (pending_.empty()) return;
    pending_.resize(pending_.size() - static_cast<size_t>(header_.record_length));
    --count_;
}

bool DbfFile::FlushAppends() {
    last_shift_ = 0;
    if (pending_.empty()) return true;
    HeaderLock lock(*this);
    std::string error = "header lock not granted";
    bool ok = lock.Held() && TakeUpCurrentFile(&error);
    const int32_t on_disk = ok ? CountOnDisk() : -1;
    if (ok && on_disk < 0) {
        error = std::strerror(errno);
        ok = false;
    }
    const int32_t n = static_cast<int32_t>(pending_.size() / static_cast<size_t>(header_.record_length));
    if (ok && on_disk > INT32_MAX - n) {
        error = "table full";
        ok = false;
    }
    if (ok) {
        // Another writer may have appended since this batch began: it goes after theirs.
        last_shift_ = on_disk + 1 - pending_first_;
        pending_ += kEndMark;
        ok = PwriteAll(fd_, pending_.data(), pending_.size(), RecordOffset(on_disk + 1)) &&
             WriteHead(on_disk + n);
        if (!ok) {
            error = std::strerror(errno);
            // Part of the batch may be in the file: mark the old end again so that readers
            // count only what the header says.
            const char mark = kEndMark;
            PwriteAll(fd_, &mark, 1, RecordOffset(on_disk + 1));
        }
    }
    const uint64_t end = ok ? RecordOffset(on_disk + 1) + pending_.size() : 0;
    pending_.clear();
    if (ok) {
        // What the file now holds is known without looking again.
        count_ = on_disk + n;
        seen_size_ = std::max(seen_size_, end);
        return true;
    }
    last_shift_ = 0;
    look_held_ = false;  // a failed write may have grown the file
    platform::Trace("\nWdbase: %s: appending failed: %s", path_.c_str(), error.c_str());
    Refresh();
    return false;
}

bool DbfFile::Sync() {
    if (fd_ < 0) return false;
    if (!FlushAppends()) return false;
    return read_only_ || Files().Fsync(fd_) == 0;
}

}  // namespace store
