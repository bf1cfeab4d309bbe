// `zotool table verify`: every index of the table holds exactly one entry per record, in key
// order, and the table holds every record its header counts. Exit 1 when not, and when outside
// a data set no index was checked or a file beside the table cannot be read as an index.
#include <cstdio>

#include "store/dbf/dbf_file.h"
#include "store/wdbase_verify.h"
#include "zotool/table_commands.h"
#include "zotool/table_indexes.h"

namespace zotool {
namespace {

// Every index file is checked, one that cannot even be opened too, so a damaged file of the
// table fails the check instead of passing unseen.
store::IndexCheck Check(const std::string& host, const IndexFile& index) {
    if (index.state == IndexState::kDamaged && !index.catalogue_key.empty() && !index.expression.empty()) {
        return {false, 0, index.problem};  // readable, but keyed otherwise than the catalogue says
    }
    return store::VerifyIndexAgainstTable(host, index.path);
}

}  // namespace

int RunTableVerify() {
    const TableOptions& options = TableArgs();
    store::DbfFile dbf;
    std::string host;
    if (!OpenTable("verify", options.file, &dbf, &host)) return 1;
    ChosenIndexes chosen;
    std::string error;
    if (!ChooseIndexes(host, dbf, {options.indexes, options.indexes_beside, false}, &chosen, &error)) {
        std::fprintf(stderr, "zotool table verify: %s\n", error.c_str());
        return 1;
    }
    if (!chosen.unconfirmed.empty()) {
        std::fprintf(stderr,
                     "zotool table verify: %s is in no data set; not checked, as nothing says they are its "
                     "indexes: %s (name them with --index, or give --indexes-beside)\n",
                     BaseName(host).c_str(), IndexNames(chosen.unconfirmed).c_str());
    }
    const bool records_missing = !MissingRecords(dbf).empty();
    int wrong = 0;
    std::printf("%s: %ld records%s\n", BaseName(host).c_str(), static_cast<long>(dbf.RecordCount()),
                records_missing ? (", " + MissingRecords(dbf)).c_str() : "");
    for (const IndexFile& index : chosen.indexes) {
        const store::IndexCheck check = Check(host, index);
        const std::string name = BaseName(index.path);
        if (check.ok) {
            std::printf("ok    %s: %lld entries, key \"%s\"\n", name.c_str(),
                        static_cast<long long>(check.entries), index.expression.c_str());
        } else {
            std::printf("WRONG %s: %s\n", name.c_str(), check.problem.c_str());
            std::fprintf(stderr, "zotool table verify: %s: %s\n", index.path.c_str(), check.problem.c_str());
            ++wrong;
        }
    }
    for (const IndexFile& index : chosen.unreadable) {
        std::printf("WRONG %s: cannot be read as an index: %s\n", BaseName(index.path).c_str(),
                    index.problem.c_str());
        std::fprintf(stderr, "zotool table verify: %s: cannot be read as an index: %s\n", index.path.c_str(),
                     index.problem.c_str());
        ++wrong;
    }
    const size_t checked = chosen.indexes.size() + chosen.unreadable.size();
    std::printf("%zu index files, %d wrong\n", checked, wrong);
    // Outside a data set nothing says which files are the table's indexes: a check of none is
    // no check, and must not pass for one.
    const bool nothing_checked = chosen.indexes.empty() && chosen.data_set_table < 0;
    if (nothing_checked) {
        std::printf("no index checked: %s is in no data set and no index file was named or confirmed\n",
                    BaseName(host).c_str());
    }
    return wrong == 0 && !records_missing && !nothing_checked ? 0 : 1;
}

}  // namespace zotool
