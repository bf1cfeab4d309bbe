/*
 * Builds a whole new table in a scratch side file, then either leaves it finished and synced
 * beside the target (Finish) or renames it over the target (Commit). Begin lays out and checks the
 * fields and serializes a fresh header, while BeginCopy takes the header bytes of an existing
 * table as they are; both end in Start, which needs header_ already set. Add collects records in
 * memory and writes them with pwrite right after the header space. The header goes in last, once
 * the final count is known.
 */
#include "store/dbf/dbf_writer.h"

#include <fcntl.h>
#include <sys/stat.h>

#include <cerrno>
#include <cstring>

#include "store/dbf/dbf_file.h"
#include "store/files/file_io.h"
#include "store/files/file_system.h"

namespace store {
namespace {

constexpr size_t kBufferBytes = 1 << 20;
// Absolute offset in the file header; reserved holds bytes 12..31, so the same byte sits at
// reserved[17].
constexpr size_t kCodePageByte = 29;

}  // namespace

bool DbfWriter::Start(const std::string& host_path, const DbfFile* like, std::string* error) {
    target_ = host_path;
    // Records start at header_length, so the first flush lands right after the space the header
    // will fill in Finish.
    written_ = static_cast<uint64_t>(header_.header_length);
    buffer_.clear();
    failed_ = false;
    if (!file_.Create(host_path, kScratchKind, error)) return false;
    // The new file stands in for the old one: same permissions, so a shared data set stays
    // writable for the group that shares it.
    struct stat st;
    const bool have_model =
        like != nullptr ? Files().Fstat(like->fd(), &st) == 0 : Files().Stat(host_path.c_str(), &st) == 0;
    if (have_model) Files().CopyModeAndOwner(file_.fd(), st);
    return true;
}

bool DbfWriter::Begin(const std::string& host_path, std::vector<DbfField> fields, const DbfFile* like,
                      std::string* error) {
    header_ = DbfHeader();
    if (!LayoutDbfFields(&fields, &header_.header_length, &header_.record_length, error)) return false;
    header_.fields = std::move(fields);
    if (like != nullptr) {
        // Texts keep their meaning only with the code page they were written in.
        header_.reserved[kCodePageByte - 12] = like->Header().reserved[kCodePageByte - 12];
    }
    header_bytes_ = SerializeDbfHeader(header_);
    return Start(host_path, like, error);
}

bool DbfWriter::BeginCopy(const std::string& host_path, const DbfFile& like, std::string* error) {
    header_ = like.Header();
    header_.record_count = 0;
    header_bytes_ = like.HeaderBytes();
    return Start(host_path, &like, error);
}

bool DbfWriter::FlushBuffer() {
    // After one failed write nothing more is written and every later flush reports failure, so
    // Finish sees it.
    if (failed_ || buffer_.empty()) return !failed_;
    failed_ = !PwriteAll(file_.fd(), buffer_.data(), buffer_.size(), written_);
    written_ += buffer_.size();
    buffer_.clear();
    return !failed_;
}

bool DbfWriter::Add(const char* record) {
    if (!file_.IsOpen() || header_.record_count == INT32_MAX) return false;
    buffer_.append(record, static_cast<size_t>(header_.record_length));
    ++header_.record_count;
    // Writes out once 1 MiB has collected; a false return leaves the record counted.
    return buffer_.size() < kBufferBytes || FlushBuffer();
}

bool DbfWriter::Finish(std::string* error) {
    if (!file_.IsOpen()) return false;
    buffer_ += '\x1A';
    StampToday(&header_);
    const std::string head = SerializeDbfHeaderHead(header_);
    std::string header = header_bytes_;
    // Only the 12 leading bytes change; descriptors and reserved bytes stay as Begin or BeginCopy
    // made them.
    header.replace(0, head.size(), head);
    // Records and end mark go out before the header, and fsync makes both durable before the
    // caller relies on the file.
    const bool ok = FlushBuffer() && PwriteAll(file_.fd(), header.data(), header.size(), 0) &&
                    Files().Fsync(file_.fd()) == 0;
    if (!ok) {
        if (error != nullptr) *error = std::string("cannot write the table: ") + std::strerror(errno);
        file_.Remove();
    }
    return ok;
}

bool DbfWriter::Commit(std::string* error) {
    if (!Finish(error)) return false;
    if (Files().Rename(file_.path().c_str(), target_.c_str()) != 0) {
        if (error != nullptr) *error = std::string("cannot put the table in place: ") + std::strerror(errno);
        file_.Remove();
        return false;
    }
    file_.MovedTo(target_);
    file_.Release();
    // The rename is only durable once the directory is synced; a false here leaves the new table
    // already in place.
    if (!SyncDirectoryOf(target_)) {
        if (error != nullptr)
            *error = std::string("cannot sync the table's directory: ") + std::strerror(errno);
        return false;
    }
    return true;
}

}  // namespace store
