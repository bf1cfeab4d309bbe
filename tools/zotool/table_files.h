#pragma once
// The files of a table as `zotool table` finds them: its directory and name, and the index
// files that belong to it.
#include <string>
#include <vector>

#include "store/dbf/dbf_file.h"

namespace zotool {

std::string Directory(const std::string& path);  // with its trailing "/", "./" when none
std::string BaseName(const std::string& path);
std::string Stem(const std::string& path);  // the base name without its extension

struct IndexFile {
    std::string path;        // host path
    std::string expression;  // the key expression of its header, "" when that cannot be read
    std::string problem;     // why it cannot index the table, "" when it can
};

// Opens `path` as an index and compiles its key against `dbf`.
IndexFile InspectIndex(const std::string& path, store::DbfFile& dbf);

// The index files in the directory of the table `host` (a host path). With `own_only`, those
// whose name starts with the table's name (FRM.DBF: FRM*.NTX), usable or not: such a file is
// taken for a damaged index of this table, not for another table's, so it is reported instead
// of passed over. Without it, every file whose key fits this table; keys such as "ID" fit
// many tables of one directory, so that list is only a hint.
std::vector<IndexFile> IndexesBeside(const std::string& host, store::DbfFile& dbf, bool own_only);

}  // namespace zotool
