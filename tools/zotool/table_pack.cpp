// `zotool table pack`: removes the deleted records of a table and rebuilds all its indexes.
#include <cstdio>
#include <vector>

#include "store/dbf/dbf_file.h"
#include "store/wdbase.h"
#include "zotool/index_agreement.h"
#include "zotool/table_binding.h"
#include "zotool/table_commands.h"
#include "zotool/table_indexes.h"
#include "zotool/table_step.h"

namespace zotool {
namespace {

// Prints the reason and returns false, so callers can write "return Refuse(...)". RunTablePack
// ignores the result and returns 1 itself.
bool Refuse(const std::string& what) {
    std::fprintf(stderr, "zotool table pack: %s\n", what.c_str());
    return false;
}

// Packing renumbers the records, so every index of the table is rebuilt with it: one left out
// would point at the wrong records afterwards.
bool PackedIndexes(const std::string& host, store::DbfFile& dbf, std::vector<std::string>* names,
                   std::vector<std::string>* keys) {
    const TableOptions& options = TableArgs();
    ChosenIndexes chosen;
    std::string error;
    // whole_table is true: in a data set every index the catalogue lists is rebuilt, even when
    // only some are named with --index.
    if (!ChooseIndexes(host, dbf, {options.indexes, options.indexes_beside, true}, &chosen, &error)) {
        return Refuse(error);
    }
    // Unconfirmed files beside the table stop the pack, since they might be its indexes and would
    // be left stale.
    if (!chosen.unconfirmed.empty()) {
        return Refuse(
            BaseName(host) + " is in no data set and " + IndexNames(chosen.unconfirmed) +
            " beside it may be its indexes, which packing would leave pointing at the wrong records: "
            "name its indexes with --index, or give --indexes-beside");
    }
    for (const IndexFile& index : chosen.indexes) {
        // A missing file can still be built from scratch when the catalogue gives its key. A
        // damaged file, or a missing one with no known key, stops the pack before the table
        // changes.
        const bool buildable = index.state == IndexState::kUsable ||
                               (index.state == IndexState::kMissing && !index.catalogue_key.empty());
        if (!buildable) {
            return Refuse(index.path + ": " + index.problem +
                          " (rebuild it with reindex first, or remove it)");
        }
        // Rebuilding an index nothing names as the table's would destroy it if it is another's.
        const bool named = chosen.data_set_table >= 0 && !index.catalogue_key.empty();
        const std::string foreign = named ? "" : ForeignIndexReason(host, index.path);
        if (!foreign.empty()) return Refuse(index.path + " " + foreign);
        // BindTable receives only stems, so an index elsewhere could not be reached through it.
        if (Directory(index.path) != Directory(host))
            return Refuse(index.path + " must lie beside the table");
        names->push_back(Stem(index.path));
        keys->push_back(index.Key());
    }
    return true;
}

}  // namespace

int RunTablePack() {
    const TableOptions& options = TableArgs();
    store::DbfFile dbf;
    std::string host;
    if (!OpenTable("pack", options.file, &dbf, &host)) return 1;
    // A non-empty MissingRecords text stops the pack unless --force is given.
    const std::string missing = MissingRecords(dbf);
    if (!missing.empty() && !options.force) {
        Refuse(options.file + ": " + missing +
               "; packing would make the loss final (give --force to pack the records the file holds)");
        return 1;
    }
    std::vector<std::string> names, keys;
    if (!PackedIndexes(host, dbf, &names, &keys)) return 1;
    // The read handle is closed before Wdbase opens the same table to pack it.
    dbf.Close();
    TableSteps steps;
    steps.Begin("pack " + BaseName(host));
    Wdbase db;
    if (!BindTable(db, host, names, keys) || !db.Open()) {
        Refuse("cannot open " + host + " with its indexes");
        return 1;
    }
    // Taken before packing to report the removed count; 120 before and 100 after prints "removed
    // 20 records".
    const int32_t before = db.RecCount();
    if (!db.Pack()) {
        Refuse("packing " + host + " failed");
        return 1;
    }
    std::printf("pack: removed %ld records of %s, %ld left; rebuilt %zu indexes\n",
                static_cast<long>(before - db.RecCount()), BaseName(host).c_str(),
                static_cast<long>(db.RecCount()), names.size());
    return 0;
}

}  // namespace zotool
