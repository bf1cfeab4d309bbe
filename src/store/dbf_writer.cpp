/*
 * Writes a new table through a temporary file. Begin() lays out the fields, creates the file and
 * puts the serialized header first in the buffer. Add() appends records to the buffer, which goes
 * to disk at explicit offsets each time it reaches a megabyte. Commit() appends the end mark,
 * flushes, rewrites the header start with the final count and date, syncs, closes and renames over
 * the target. Abandon() closes and deletes an unfinished temporary file; it runs on each Begin(),
 * on a failed Commit() and on destruction.
 */
#include "store/dbf_writer.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "store/file_io.h"

namespace store {
namespace {

constexpr size_t kBufferBytes = 1 << 20;

}  // namespace

DbfWriter::~DbfWriter() { Abandon(); }

bool DbfWriter::Begin(const std::string& host_path, std::vector<DbfField> fields, std::string* error) {
    // Drops any earlier unfinished file, so one writer can be reused for another table.
    Abandon();
    header_ = DbfHeader();
    if (!LayoutDbfFields(&fields, &header_.header_length, &header_.record_length, error)) return false;
    header_.fields = std::move(fields);
    target_ = host_path;
    temp_ = host_path + ".tmpXXXXXX";
    // mkstemp rewrites the X's of temp_ in place with a unique name and opens the file, so temp_
    // then names the file to rename or delete.
    fd_ = mkstemp(temp_.data());
    if (fd_ < 0) {
        if (error != nullptr)
            *error = std::string("cannot create a file beside the table: ") + std::strerror(errno);
        return false;
    }
    // mkstemp creates the file readable by its owner only; this gives the finished table ordinary
    // permissions.
    fchmod(fd_, 0644);
    buffer_ = SerializeDbfHeader(header_);
    written_ = 0;
    failed_ = false;
    return true;
}

bool DbfWriter::FlushBuffer() {
    // Once a write has failed, every later flush reports failure without writing again; an empty
    // buffer just reports the current state.
    if (failed_ || buffer_.empty()) return !failed_;
    failed_ = !PwriteAll(fd_, buffer_.data(), buffer_.size(), written_);
    // written_ is the file offset of the next chunk, since pwrite does not move a file position.
    written_ += buffer_.size();
    buffer_.clear();
    return !failed_;
}

bool DbfWriter::Add(const char* record) {
    // The count cannot pass INT32_MAX, since Count() reports it as int32_t.
    if (fd_ < 0 || header_.record_count == INT32_MAX) return false;
    buffer_.append(record, static_cast<size_t>(header_.record_length));
    ++header_.record_count;
    // The buffer is flushed once it reaches 1 MiB (about 10 000 records of 100 bytes); a failed
    // flush makes Add() false.
    return buffer_.size() < kBufferBytes || FlushBuffer();
}

bool DbfWriter::Commit(std::string* error) {
    if (fd_ < 0) return false;
    buffer_ += '\x1A';
    StampToday(&header_);
    // The head is written at offset 0 only after the last flush, over the start of the header
    // written at Begin(), so it carries the final record count and date.
    const std::string head = SerializeDbfHeaderHead(header_);
    bool ok = FlushBuffer() && PwriteAll(fd_, head.data(), head.size(), 0) && fsync(fd_) == 0;
    // The descriptor is closed even when an earlier step failed, and a failing close also fails
    // the commit.
    ok = (::close(fd_) == 0) && ok;
    fd_ = -1;
    // Clearing temp_ after the rename keeps the destructor's Abandon() from unlinking the name.
    if (ok && std::rename(temp_.c_str(), target_.c_str()) == 0) {
        temp_.clear();
        return true;
    }
    if (error != nullptr) *error = std::string("cannot write the table: ") + std::strerror(errno);
    Abandon();
    return false;
}

void DbfWriter::Abandon() {
    if (fd_ >= 0) ::close(fd_);
    fd_ = -1;
    if (!temp_.empty()) unlink(temp_.c_str());
    temp_.clear();
}

}  // namespace store
