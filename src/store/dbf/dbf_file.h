#pragma once
// One open dBase III table file. Records are read through one shared read-only mapping of
// the whole file, made with room to grow and remade only when the file outgrows it, so reads
// see what any handle or process has written, a scan costs a memory copy per record, and the
// handle's own memory does not grow with the table; writes go through pwrite. The record
// count follows the file size: an append by another handle shows up when a reader looks past
// the count it knew.
//
// Writers hold the header lock while they change the file (LockHeader/UnlockHeader, which
// nest). A table replaced by a rename since it was opened (pack, structure copy) is noticed
// under that lock (Replaced) and taken up again (Reopen), so no write lands in a file that
// is no longer the table. Appends and replacements happen only under that lock, so while it
// is held one look at the file (its size and link count) serves until it is released: a
// commit pays one fstat, however many steps ask.
#include <cstdint>
#include <string>
#include <string_view>

#include "store/dbf/dbf_header.h"
#include "store/files/growing_mapping.h"

namespace store {

class DbfFile {
  public:
    DbfFile() = default;
    ~DbfFile();
    DbfFile(const DbfFile&) = delete;
    DbfFile& operator=(const DbfFile&) = delete;

    // Opens `host_path` (read-write, or read-only when asked or when the file is not
    // writable). False with a reason for a missing file or a header that cannot be trusted.
    bool Open(const std::string& host_path, bool read_only, std::string* error);
    void Close();
    bool IsOpen() const { return fd_ >= 0; }
    bool IsReadOnly() const { return read_only_; }
    const std::string& Path() const { return path_; }

    const DbfHeader& Header() const { return header_; }
    // The header bytes as the file holds them (descriptors, terminator and whatever other
    // writers keep behind them), for a rewrite that must keep them.
    const std::string& HeaderBytes() const { return header_bytes_; }
    int FieldCount() const { return static_cast<int>(header_.fields.size()); }
    const DbfField& Field(int index) const { return header_.fields[static_cast<size_t>(index)]; }
    // 0-based index of the field called `name` in any case, -1 when there is none.
    int FieldIndex(std::string_view name) const;
    int RecordLength() const { return header_.record_length; }

    // Records the file holds, as last seen (with this handle's appends not yet written).
    // Refresh() looks at the file again.
    int32_t RecordCount() const { return count_; }
    int32_t Refresh();

    // Copies record `recno` (1-based) into `out` (RecordLength() bytes). Looks at the file
    // again before giving up on a record beyond the count it knew.
    bool ReadRecord(int32_t recno, char* out);
    // Copies `count` records from `first` on into `out` (count * RecordLength() bytes) with
    // one read: for a single pass over a whole table (index builds, pack) cheaper than
    // faulting in a mapping page by page.
    bool ReadRecords(int32_t first, int32_t count, char* out);
    // Reads record `recno` from the file itself, ignoring appends not yet written.
    bool ReadStoredRecord(int32_t recno, char* out);

    // The header lock, held by writers while they change the file; calls nest. False when
    // it cannot be had within the store's wait.
    bool LockHeader();
    void UnlockHeader();
    // True when the file at Path() is no longer the one open here (renamed over or removed).
    bool Replaced();
    // Whether the owner's files were all checked for replacement since the header lock was
    // taken (MarkFilesChecked, under the lock): nobody replaces them while it is held.
    bool FilesChecked() const { return files_checked_; }
    void MarkFilesChecked() { files_checked_ = lock_depth_ > 0; }
    // Opens Path() again after a replacement, keeping appends not yet written; refused when
    // the new file's records are laid out differently.
    bool Reopen(std::string* error);
    // Under the header lock, before a write: finishes a replacement of the table that a killed
    // process left, and takes up the table now at Path() (with its lock) as often as it was
    // replaced meanwhile. False with a reason.
    bool TakeUpCurrentFile(std::string* error);

    // Overwrites record `recno`. The first write of a session also stamps the update date and
    // repairs a header record count that disagreed with the file.
    bool WriteRecord(int32_t recno, const char* data);

    // Appends a record and returns its number, 0 on failure. Written at once under the header
    // lock, or, in batch mode, collected in memory (however many: the owner decides when to
    // write them) and written together by FlushAppends() without holding any lock meanwhile: the numbers of
    // collected records are provisional, and move up when another writer appended before the batch was
    // written (LastShift()).
    int32_t AppendRecord(const char* data);
    void SetBatchAppends(bool on);
    // Forgets the last collected record.
    void DropLastAppend();
    // Writes collected appends, the end mark and the header count under the header lock. On
    // a failure nothing of the batch stays visible: the old end of the table is marked again.
    bool FlushAppends();
    // By how many numbers the records of the last batch written moved; 0 when none.
    int32_t LastShift() const { return last_shift_; }
    // The provisional number of the first collected record, 0 when none is collected.
    int32_t PendingFirst() const { return pending_.empty() ? 0 : pending_first_; }
    size_t PendingBytes() const { return pending_.size(); }

    // Makes everything written durable.
    bool Sync();

    int fd() const { return fd_; }

  private:
    bool OpenFile(const std::string& host_path, bool read_only, std::string* error);
    // Brings seen_size_ and seen_replaced_ up to date: one fstat, or none while the header
    // lock held since the last one keeps others from changing them.
    bool LookAtFile();
    void ForgetLook() { look_held_ = files_checked_ = false; }
    // True when [at, at + length) of the file can be read through mapping_.
    bool MapCovering(uint64_t at, uint64_t length);
    void Unmap();
    int32_t CountFromFile(uint64_t size, uint32_t header_count) const;
    bool ReadHeaderCount(uint32_t* count);
    int32_t CountOnDisk();
    bool PrepareForWrite();
    bool WriteHead(int32_t count);
    uint64_t RecordOffset(int32_t recno) const {
        return static_cast<uint64_t>(header_.header_length) +
               static_cast<uint64_t>(recno - 1) * static_cast<uint64_t>(header_.record_length);
    }

    std::string path_;
    int fd_ = -1;
    bool read_only_ = false;
    DbfHeader header_;
    std::string header_bytes_;
    int32_t count_ = 0;
    bool written_ = false;  // date stamped and count repaired in this session
    bool batch_ = false;
    int lock_depth_ = 0;
    uint64_t seen_size_ = 0;
    bool seen_replaced_ = false;
    bool look_held_ = false;         // the look was taken under the header lock, still held
    bool files_checked_ = false;     // see FilesChecked()
    bool head_count_known_ = false;  // header_.record_count is what the file's header holds
    std::string pending_;            // collected appends, from record pending_first_ on
    int32_t pending_first_ = 0;
    int32_t last_shift_ = 0;
    GrowingMapping mapping_;
    uint64_t map_valid_ = 0;  // bytes of the mapping the file was last seen to hold
};

// Holds a table's header lock for a scope.
class HeaderLock {
  public:
    explicit HeaderLock(DbfFile& dbf) : dbf_(dbf), held_(dbf.LockHeader()) {}
    ~HeaderLock() {
        if (held_) dbf_.UnlockHeader();
    }
    HeaderLock(const HeaderLock&) = delete;
    HeaderLock& operator=(const HeaderLock&) = delete;
    bool Held() const { return held_; }

  private:
    DbfFile& dbf_;
    bool held_;
};

}  // namespace store
