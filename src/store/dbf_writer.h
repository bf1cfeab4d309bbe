#pragma once
// Writes a whole new table: into a temporary file beside the target, renamed into place by
// Commit(), so that a crash leaves either the old file or the complete new one.
#include <cstdint>
#include <string>
#include <vector>

#include "store/dbf_header.h"

namespace store {

class DbfWriter {
  public:
    DbfWriter() = default;
    ~DbfWriter();  // abandons an uncommitted file
    DbfWriter(const DbfWriter&) = delete;
    DbfWriter& operator=(const DbfWriter&) = delete;

    // Starts the file for `fields` (laid out and checked here). False with a reason.
    bool Begin(const std::string& host_path, std::vector<DbfField> fields, std::string* error);
    const std::vector<DbfField>& Fields() const { return header_.fields; }
    int RecordLength() const { return header_.record_length; }

    // `record` holds RecordLength() bytes, deletion flag first.
    bool Add(const char* record);
    int32_t Count() const { return static_cast<int32_t>(header_.record_count); }

    // Header count and date, end mark, sync, rename over the target.
    bool Commit(std::string* error);
    void Abandon();

  private:
    bool FlushBuffer();

    std::string target_;
    std::string temp_;
    int fd_ = -1;
    DbfHeader header_;
    std::string buffer_;
    uint64_t written_ = 0;
    bool failed_ = false;
};

}  // namespace store
