#pragma once
// Writes a whole new table into a scratch file beside its target (a side file, see
// side_file.h). Commit() renames it into place, so that a crash leaves either the old file or
// the complete new one; Finish() leaves it finished and synced for a replacement of several
// files at once (file_replacement.h).
#include <cstdint>
#include <string>
#include <vector>

#include "store/dbf/dbf_header.h"
#include "store/files/side_file.h"

namespace store {

class DbfFile;

class DbfWriter {
  public:
    DbfWriter() = default;
    DbfWriter(const DbfWriter&) = delete;
    DbfWriter& operator=(const DbfWriter&) = delete;

    // Starts a table of `fields` (laid out and checked here). The new file takes the mode
    // and owner of the table it replaces, when there is one, and the code page of `like`
    // when given. False with a reason.
    bool Begin(const std::string& host_path, std::vector<DbfField> fields, const DbfFile* like,
               std::string* error);
    // Starts a table with the very header of `like` (version, code page, field widths, what
    // other writers keep behind the descriptors), its mode and owner: for a rewrite of the
    // same table (pack).
    bool BeginCopy(const std::string& host_path, const DbfFile& like, std::string* error);

    const std::vector<DbfField>& Fields() const { return header_.fields; }
    int RecordLength() const { return header_.record_length; }

    // `record` holds RecordLength() bytes, deletion flag first.
    bool Add(const char* record);
    int32_t Count() const { return static_cast<int32_t>(header_.record_count); }

    // Header (count and date), end mark, sync. The file stays beside the target.
    bool Finish(std::string* error);
    // The finished file, for a replacement to rename into place.
    SideFile TakeFile() { return std::move(file_); }
    // Finish(), then rename over the target and sync the directory.
    bool Commit(std::string* error);

  private:
    bool Start(const std::string& host_path, const DbfFile* like, std::string* error);
    bool FlushBuffer();

    std::string target_;
    SideFile file_;
    DbfHeader header_;
    std::string header_bytes_;  // as the table will have them, less count and date
    std::string buffer_;
    uint64_t written_ = 0;
    bool failed_ = false;
};

}  // namespace store
