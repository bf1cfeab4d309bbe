#pragma once
// The files of a table as `zotool table` finds them: its directory and name, the table opened
// with what its header and its size say, and what an index file is to it.
#include <string>

#include "store/dbf/dbf_file.h"

namespace zotool {

std::string Directory(const std::string& path);  // with its trailing "/", "./" when none
std::string BaseName(const std::string& path);
std::string Stem(const std::string& path);  // the base name without its extension

// Opens the table `file` (a stored path) for command `command`, filling its host path. Says
// why on stderr when it cannot, and notes there a record count the file does not bear out.
bool OpenTable(const char* command, const std::string& file, store::DbfFile* dbf, std::string* host,
               bool for_writing = false);
// "header says 75 records, file holds 10" when the file lacks records its header counts,
// "" when it holds them all.
std::string MissingRecords(const store::DbfFile& dbf);

enum class IndexState {
    kUsable,   // an index whose key fits the table
    kMissing,  // no file of that name
    kDamaged,  // a file that cannot be read as an index, or an index of the table gone wrong
    kForeign,  // an index whose key does not fit the table: another table's
};

struct IndexFile {
    std::string path;           // host path
    std::string expression;     // the key expression of its header, "" when that cannot be read
    std::string catalogue_key;  // in a data set: the key the catalogue gives the file, else ""
    IndexState state = IndexState::kMissing;
    std::string problem;  // why it cannot index the table, "" when it can

    // The key it is built on: the catalogue's where there is one, else its header's.
    const std::string& Key() const { return catalogue_key.empty() ? expression : catalogue_key; }
};

// Opens `path` as an index and compiles its key against `dbf`.
IndexFile InspectIndex(const std::string& path, store::DbfFile& dbf);

}  // namespace zotool
