/*
 * Compares an NTX index with a DBF table so that a command can refuse an index built for another
 * table. IndexDisagreement first counts the entries against the records. It then rebuilds the keys
 * of sampled records with the index's own key expression and seeks each one. An index with a FOR
 * condition goes to the full check against the table instead. ForeignIndexReason returns "" for a
 * missing index, and otherwise refuses the index unless the table exists, opens and agrees with
 * it.
 */
#include "zotool/index_agreement.h"

#include <memory>

#include "platform/file_system.h"
#include "store/dbf_record_view.h"
#include "store/key_encoding.h"
#include "store/ntx/ntx_file.h"
#include "store/wdbase_verify.h"
#include "zotool/table_files.h"

namespace zotool {
namespace {

// Records sampled: the first, the last and evenly between, enough to catch another table's
// index without reading the whole table.
constexpr int32_t kSampledRecords = 32;

}  // namespace

std::string IndexDisagreement(store::DbfFile& dbf, const std::string& table_path,
                              const std::string& index_path) {
    store::NtxFile ntx;
    if (!ntx.Open(index_path, true)) return ntx.Error();
    // A filtered index holds entries only for records that meet its condition, so its count proves
    // nothing; the whole check is left to VerifyIndexAgainstTable.
    if (!ntx.ForExpression().empty()) {
        const store::IndexCheck check = store::VerifyIndexAgainstTable(table_path, index_path);
        return check.ok ? "" : check.problem;
    }
    int64_t entries = 0;
    // Verify walks every entry; here the callback only counts them.
    if (!ntx.Verify([&entries](std::string_view, uint32_t) { ++entries; })) return ntx.Error();
    const int32_t records = dbf.RecordCount();
    // A unique index holds one entry per distinct key, so at most one per record.
    if (ntx.Unique() ? entries > records : entries != records) {
        return "holds " + std::to_string(entries) + " entries, the table has " + std::to_string(records) +
               " records";
    }
    store::DbfRecordView view(dbf);
    // A blank record image gives the view bytes to point at while the key expression is compiled
    // against it.
    std::string record(static_cast<size_t>(dbf.RecordLength()), ' ');
    view.Set(record.data(), 0);
    std::string error;
    const std::unique_ptr<store::IndexKey> key = store::IndexKey::Compile(ntx.Expression(), view, &error);
    if (key == nullptr) return "key \"" + ntx.Expression() + "\": " + error;
    // With 32 or fewer records every record is read; with 94 records the step is 93/31 = 3,
    // visiting 1, 4, …, 94, which is 32 records.
    const int32_t step = records <= kSampledRecords ? 1 : (records - 1) / (kSampledRecords - 1);
    std::string made;
    for (int32_t recno = 1; recno <= records;
         recno = recno == records ? records + 1 : std::min(recno + step, records)) {
        if (!dbf.ReadRecord(recno, record.data()))
            return "record " + std::to_string(recno) + " cannot be read";
        view.Set(record.data(), recno);
        key->Make(view, &made);
        // A unique index may hold the key under another record with the same key, so only the key
        // is sought; otherwise the exact key and record number pair must be present.
        const bool found = ntx.Unique() ? ntx.Seek(made) : ntx.SeekEntry(made, static_cast<uint32_t>(recno));
        if (!found) {
            return "has no entry for record " + std::to_string(recno) + " (key \"" + key->KeyText(made) +
                   "\")";
        }
    }
    return "";
}

std::string ForeignIndexReason(const std::string& table, const std::string& index) {
    if (!platform::FileExists(index)) return "";
    store::DbfFile dbf;
    // This answer for an existing index stands when the table is missing or cannot be opened.
    std::string problem =
        "exists, and a new table does not take over an index file (remove it or name another)";
    if (platform::FileExists(table) && dbf.Open(table, true, &problem)) {
        problem = IndexDisagreement(dbf, table, index);
        if (!problem.empty()) {
            problem = "does not agree with " + BaseName(table) + ": " + problem +
                      "; it may be another table's index (if it is this table's, rebuild it with `zotool "
                      "table reindex` first)";
        }
    }
    return problem;
}

}  // namespace zotool
