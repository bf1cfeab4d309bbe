/*
 * Checks an index file against its table, reading both and never writing. ReadIndexHeader reads
 * the first page, decodes it and checks that the root offset falls on a whole page inside the
 * file. IndexHeaderProblem runs the same check and discards the header. VerifyIndexAgainstTable
 * runs that check, opens the index, and compiles its key and FOR condition against the table. It
 * then walks the tree once, checking each entry against the record it names, and finally scans the
 * table for admitted records that no entry covered. Only the first problem found is kept.
 */
#include "store/wdbase_verify.h"

#include <cerrno>
#include <cstring>
#include <fstream>
#include <set>
#include <vector>

#include "store/dbf/dbf_file.h"
#include "store/dbf_record_view.h"
#include "store/expr/index_condition.h"
#include "store/key_encoding.h"
#include "store/ntx/ntx_file.h"
#include "store/ntx/ntx_format.h"

namespace store {

std::string IndexHeaderProblem(const std::string& ntx_path) {
    ntx::Header header;
    return ReadIndexHeader(ntx_path, &header);
}

std::string ReadIndexHeader(const std::string& ntx_path, ntx::Header* header) {
    std::ifstream in(ntx_path, std::ios::binary);
    if (!in) return std::string("cannot open: ") + std::strerror(errno);
    uint8_t page[ntx::kPageSize];
    in.read(reinterpret_cast<char*>(page), sizeof page);
    const std::streamsize got = in.gcount();
    if (got == 0) return "empty file";
    // A read shorter than a page means the file ends inside the header, so the report gives both
    // sizes, e.g. "truncated header (100 of ... bytes)" for a 100-byte file.
    if (got < ntx::kPageSize) {
        return "truncated header (" + std::to_string(got) + " of " + std::to_string(ntx::kPageSize) +
               " bytes)";
    }
    std::string error;
    if (!ntx::DecodeHeader(page, header, &error)) return error;
    // Clears any stream state left by the read, so that seekg and tellg can report the file's
    // size.
    in.clear();
    in.seekg(0, std::ios::end);
    const uint64_t size = static_cast<uint64_t>(in.tellg());
    const uint32_t root = header->head.root;
    // The root must be a nonzero multiple of the page size with its whole page inside the file.
    // Offset 0 is the header page itself. With pages of P bytes, a root at 2P needs a file of at
    // least 3P bytes.
    if (root == 0 || root % ntx::kPageSize != 0 || uint64_t{root} + ntx::kPageSize > size) {
        return "root page out of place (offset " + std::to_string(root) + " in a file of " +
               std::to_string(size) + " bytes)";
    }
    return "";
}

IndexCheck VerifyIndexAgainstTable(const std::string& dbf_path, const std::string& ntx_path) {
    IndexCheck check;
    DbfFile dbf;
    std::string error;
    if (!dbf.Open(dbf_path, true, &error)) {
        check.problem = "table: " + error;
        return check;
    }
    // Runs before NtxFile::Open so that a damaged header is reported in its own words.
    check.problem = IndexHeaderProblem(ntx_path);
    if (!check.problem.empty()) {
        check.problem = "index: " + check.problem;
        return check;
    }
    NtxFile ntx;
    if (!ntx.Open(ntx_path, true)) {
        check.problem = "index: " + ntx.Error();
        return check;
    }
    // The key and condition are compiled against a blank record of spaces, record number 0, only
    // to resolve field names. The view is pointed at each real record below.
    std::string record(static_cast<size_t>(dbf.RecordLength()), ' ');
    DbfRecordView view(dbf);
    view.Set(record.data(), 0);
    auto key = IndexKey::Compile(ntx.Expression(), view, &error);
    if (key == nullptr) {
        check.problem = "key \"" + ntx.Expression() + "\": " + error;
        return check;
    }
    IndexCondition condition;
    if (!condition.Compile(ntx.ForExpression(), view, &error)) {
        check.problem = error;
        return check;
    }
    // Stops before the walk, because every comparison of an expected key with a stored one would
    // fail on size alone.
    if (key->KeySize() != ntx.KeySize()) {
        check.problem = "key size " + std::to_string(ntx.KeySize()) + " in the index, " +
                        std::to_string(key->KeySize()) + " for its expression";
        return check;
    }
    int32_t count = dbf.RecordCount();
    // Indexed by record number 1..count, so slot 0 is never set.
    std::vector<bool> seen(static_cast<size_t>(count) + 1, false);
    std::set<std::string> unique_keys;
    std::string expected;
    // Keeps only the first problem. Returning its result from the visitor only ends the checks of
    // that one entry.
    auto fail = [&](std::string what) {
        if (check.problem.empty()) check.problem = std::move(what);
    };
    bool sound = ntx.Verify([&](std::string_view k, uint32_t recno) {
        ++check.entries;
        if (!check.problem.empty()) return;
        std::string at = "entry " + std::to_string(check.entries) + " (record " + std::to_string(recno) + ")";
        // recno is unsigned, so 0 and numbers past the table are refused before they index seen.
        if (recno < 1 || recno > static_cast<uint32_t>(count)) return fail(at + ": no such record");
        if (seen[recno]) return fail(at + ": record indexed twice");
        seen[recno] = true;
        dbf.ReadRecord(static_cast<int32_t>(recno), record.data());
        view.Set(record.data(), static_cast<int32_t>(recno));
        if (!condition.Admits(view)) return fail(at + ": the FOR condition leaves the record out");
        key->Make(view, &expected);
        if (expected != k)
            return fail(at + ": key \"" + std::string(k) + "\", record has \"" + expected + "\"");
        // On a UNIQUE index only one of the records sharing a key has an entry. The keys gathered
        // here let the table scan below excuse the others.
        if (ntx.Unique()) unique_keys.insert(expected);
    });
    // A tree failure replaces any entry problem recorded during the walk.
    if (!sound) {
        check.problem = "tree: " + ntx.Error();
        return check;
    }
    // Each admitted record without an entry is reported missing, unless the index is UNIQUE and
    // another record already holds its key. For example, records 3 and 7 both keyed "AB" with an
    // entry only for 3 pass.
    for (int32_t r = 1; r <= count && check.problem.empty(); ++r) {
        if (seen[static_cast<size_t>(r)]) continue;
        dbf.ReadRecord(r, record.data());
        view.Set(record.data(), r);
        if (!condition.Admits(view)) continue;
        if (ntx.Unique()) {
            key->Make(view, &expected);
            if (unique_keys.count(expected) != 0) continue;
        }
        fail("record " + std::to_string(r) + " is not in the index");
    }
    check.ok = check.problem.empty();
    return check;
}

}  // namespace store
