// `zotool table reindex`: rebuilds index files of a table from its records.
#include <cstdio>
#include <vector>

#include "store/dbf/dbf_file.h"
#include "store/dbf_index_build.h"
#include "store/dbf_record_view.h"
#include "store/files/side_file.h"
#include "store/key_encoding.h"
#include "zotool/table_commands.h"
#include "zotool/table_indexes.h"
#include "zotool/table_overwrite.h"
#include "zotool/table_step.h"

namespace zotool {
namespace {

// One planned rebuild: the index file's path and the key it will be built on.
struct Rebuild {
    std::string path;
    std::string key;
};

bool Refuse(const std::string& what) {
    std::fprintf(stderr, "zotool table reindex: %s\n", what.c_str());
    return false;
}

// Compiles the key against an all-blank record, so field names and types are resolved without
// reading any record; this works even on an empty table.
bool KeyCompiles(store::DbfFile& dbf, const std::string& key, std::string* error) {
    store::DbfRecordView view(dbf);
    std::string blank(static_cast<size_t>(dbf.RecordLength()), ' ');
    view.Set(blank.data(), 0);
    return store::IndexKey::Compile(key, view, error) != nullptr;
}

// The key `index` is rebuilt on: a new one only when asked for with --key, else the one it
// has (the catalogue's in a data set).
bool KeyOf(const IndexFile& index, store::DbfFile& dbf, std::string* key) {
    // With no --key, the index's known key is used; an index whose key is unknown is refused
    // rather than guessed.
    const std::string& asked = TableArgs().key;
    const std::string name = BaseName(index.path);
    if (asked.empty()) {
        *key = index.Key();
        if (!key->empty()) return true;
        return Refuse(name + ": " + index.problem + "; its key is unknown (give it with --key)");
    }
    // Inside a data set, --key cannot give an index a key other than the one the catalogue lists
    // for it.
    if (!index.catalogue_key.empty() && asked != index.catalogue_key) {
        return Refuse(name + ": the data set's catalogue keys it on \"" + index.catalogue_key + "\", not \"" +
                      asked + "\"");
    }
    std::string error;
    if (!KeyCompiles(dbf, asked, &error)) return Refuse("--key \"" + asked + "\": " + error);
    *key = asked;
    return true;
}

// Everything is checked before the first file changes, so a refusal leaves all as it was.
bool PlanRebuilds(const std::string& host, store::DbfFile& dbf, std::vector<Rebuild>* plan) {
    const TableOptions& options = TableArgs();
    // --key applies to a single index, so it needs exactly one --index.
    if (!options.key.empty() && options.indexes.size() != 1) {
        return Refuse("--key gives one index a new key: name that index with exactly one --index");
    }
    ChosenIndexes chosen;
    std::string error;
    // Refused given files end planning before any file is touched.
    if (!ChooseIndexes(host, dbf, {options.indexes, options.indexes_beside, false}, &chosen, &error)) {
        return Refuse(error);
    }
    // Outside a data set with nothing named or confirmed there is nothing to rebuild. The hint
    // lists the files beside the table whose key fits.
    if (chosen.data_set_table < 0 && chosen.indexes.empty()) {
        std::string hint = chosen.unconfirmed.empty()
                               ? ""
                               : " (beside it, with a key that fits: " + IndexNames(chosen.unconfirmed) + ")";
        return Refuse(
            BaseName(host) +
            " is in no data set: name the indexes to rebuild with --index, or give --indexes-beside" + hint);
    }
    for (const IndexFile& index : chosen.indexes) {
        Rebuild rebuild{index.path, ""};
        if (!KeyOf(index, dbf, &rebuild.key)) return false;
        // The overwrite check runs for every index during planning, so one refusal leaves all
        // files as they were.
        const std::string refusal = OverwriteRefusal(index.path, host, options.force);
        if (!refusal.empty()) return Refuse(index.path + " " + refusal);
        plan->push_back(rebuild);
    }
    return true;
}

}  // namespace

int RunTableReindex() {
    store::DbfFile dbf;
    std::string host;
    if (!OpenTable("reindex", TableArgs().file, &dbf, &host, true)) return 1;
    std::vector<Rebuild> plan;
    if (!PlanRebuilds(host, dbf, &plan)) return 1;
    // The side files beside the table are listed once and shared by every rebuild.
    const std::vector<std::string> side_files = store::SideFilesBeside(host);
    TableSteps steps;
    int rebuilt = 0;
    for (const Rebuild& rebuild : plan) {
        platform::ProgressSink* progress = steps.Begin("reindex " + BaseName(rebuild.path));
        std::string error;
        // Scratch files a killed rebuild left go first; no commit of another program lands
        // between reading the table and the new index taking its place.
        store::HeaderLock lock(dbf);
        // Order matters: leftover scratch is removed, then the lock is checked, then the index is
        // built. Short-circuiting stops at the first failure.
        if (!store::RemoveLeftoverScratch(side_files, rebuild.path, &error) || !lock.Held() ||
            !store::BuildIndexFromTable(dbf, rebuild.key, rebuild.path, progress, &error)) {
            // A lock that is not held replaces any other error text, since it is the reason the
            // build was not attempted.
            if (!lock.Held()) error = "the table is locked by another program";
            std::fprintf(stderr, "zotool table reindex: %s: %s\n", rebuild.path.c_str(), error.c_str());
            // A failed index is reported and skipped, and the remaining indexes are still rebuilt.
            continue;
        }
        ++rebuilt;
    }
    // A partial result reads like "2 of 3", and the exit status is then 1.
    const std::string count = rebuilt == static_cast<int>(plan.size())
                                  ? std::to_string(rebuilt)
                                  : std::to_string(rebuilt) + " of " + std::to_string(plan.size());
    std::printf("reindex: rebuilt %s indexes of %s (%ld records)\n", count.c_str(), BaseName(host).c_str(),
                static_cast<long>(dbf.RecordCount()));
    return rebuilt == static_cast<int>(plan.size()) ? 0 : 1;
}

}  // namespace zotool
