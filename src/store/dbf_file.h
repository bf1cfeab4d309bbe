#pragma once
// One open dBase III table file. Records are read through a shared read-only mapping of a
// window of the file (a few megabytes, moved as reads go on), so reads see what any handle or
// process has written, sequential scans cost a memory copy per record, and memory does not
// grow with the table; writes go through pwrite. The record count follows the file
// size: an append by another handle shows up when a reader looks past the count it knew.
#include <cstdint>
#include <string>
#include <string_view>

#include "store/dbf_header.h"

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
    int FieldCount() const { return static_cast<int>(header_.fields.size()); }
    const DbfField& Field(int index) const { return header_.fields[static_cast<size_t>(index)]; }
    // 0-based index of the field called `name` in any case, -1 when there is none.
    int FieldIndex(std::string_view name) const;
    int RecordLength() const { return header_.record_length; }

    // Records the file holds, as last seen. Refresh() looks at the file again.
    int32_t RecordCount() const { return count_; }
    int32_t Refresh();

    // Copies record `recno` (1-based) into `out` (RecordLength() bytes). Looks at the file
    // again before giving up on a record beyond the count it knew.
    bool ReadRecord(int32_t recno, char* out);
    // Copies `count` records from `first` on into `out` (count * RecordLength() bytes) with
    // one read: for a single pass over a whole table (index builds, pack) cheaper than
    // faulting in a mapping page by page.
    bool ReadRecords(int32_t first, int32_t count, char* out);

    // Overwrites record `recno`. The first write of a session also stamps the update date and
    // repairs a header record count that disagreed with the file.
    bool WriteRecord(int32_t recno, const char* data);

    // Appends a record under the header lock (so two appenders never take the same number)
    // and returns its number, 0 on failure. In batch mode consecutive appends are collected
    // in memory and written together, holding the header lock until FlushAppends().
    int32_t AppendRecord(const char* data);
    void SetBatchAppends(bool on);
    // Writes collected appends, the header count and the end mark; releases the header lock.
    bool FlushAppends();

    // Makes the written data durable (fdatasync).
    bool Sync();

    int fd() const { return fd_; }

  private:
    // True when [at, at + length) of the file can be read through map_.
    bool MapCovering(uint64_t at, uint64_t length);
    void Unmap();
    int32_t CountFromFile(uint64_t size, uint32_t header_count) const;
    bool ReadHeaderCount(uint32_t* count);
    bool PrepareForWrite();
    bool WriteHead(int32_t count);

    bool LockHeader();
    void UnlockHeader();
    int32_t PendingFirst() const {
        return count_ - static_cast<int32_t>(pending_.size() / RecordLength()) + 1;
    }

    std::string path_;
    int fd_ = -1;
    bool read_only_ = false;
    DbfHeader header_;
    int32_t count_ = 0;
    uint32_t header_count_ = 0;  // the count the header on disk holds, as last read or written
    bool written_ = false;       // date stamped and count repaired in this session
    bool batch_ = false;
    bool header_locked_ = false;
    std::string pending_;        // appended records not yet written, the last count_ - PendingFirst() + 1
    const char* map_ = nullptr;  // the file from offset 0, map_size_ bytes of address space
    uint64_t map_size_ = 0;
    uint64_t map_valid_ = 0;      // bytes of the mapping the file was last seen to hold
};

}  // namespace store
