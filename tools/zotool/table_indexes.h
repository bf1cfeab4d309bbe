#pragma once
// Which index files a command of `zotool table` works on.
//
// A table lies in a data set when its name is one of the catalogue's tables and its directory,
// or one of the two above it, holds another of them (the data directory holds the colorants,
// bases and products, a product's directory its sub-products, a sub-product's directory its
// formulas and masks). There
// the catalogue decides: the table's indexes are all those it lists for it, each on the key it
// lists, and an index file it gives to another table is never used. Outside a data set nothing
// tells which index files are the table's, so the user names them (--index) or confirms those
// beside the table whose key fits it (--indexes-beside); a file whose key does not fit the
// table is another table's and is refused.
#include <cstdint>
#include <string>
#include <vector>

#include "store/dbf/dbf_file.h"
#include "zotool/table_files.h"

namespace zotool {

// The catalogue table (ZOSPEC) that the table at `host` is in its data set, -1 outside one.
int32_t DataSetTable(const std::string& host);

struct IndexRequest {
    std::vector<std::string> given;  // --index, stored paths
    bool beside = false;             // --indexes-beside
    bool whole_table = false;        // in a data set the catalogue's indexes even when some are given
};

struct ChosenIndexes {
    int32_t data_set_table = -1;
    std::vector<IndexFile> indexes;
    // Outside a data set, with none given or confirmed: the files beside the table whose key
    // fits it, which may be its indexes.
    std::vector<IndexFile> unconfirmed;
    // Outside a data set, unless indexes are given: the .NTX files beside the table that cannot
    // be read as an index at all (damaged, or no index), which may be its.
    std::vector<IndexFile> unreadable;
};

// False with a reason when a given index file is refused: another table's, or not mappable.
bool ChooseIndexes(const std::string& host, store::DbfFile& dbf, const IndexRequest& request,
                   ChosenIndexes* chosen, std::string* error);

// "A.NTX, B.NTX"
std::string IndexNames(const std::vector<IndexFile>& indexes);

}  // namespace zotool
