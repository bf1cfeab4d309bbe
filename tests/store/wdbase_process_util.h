#pragma once
// Helpers of the tests that run several processes on one table: a table of numbered records,
// its records as read back, and the checks every such test makes once its processes ended.
#include <gtest/gtest.h>

#include <cstdlib>
#include <map>
#include <string>
#include <vector>

#include "wdbase_test_util.h"

namespace wdbase_test {

// Records 1..count with ids 1..count, NAME "ORIGINAL" and QTY their id.
inline testing_support::TableBuilder NumberedTable(int count) {
    testing_support::TableBuilder table("ID C5, NAME C10, QTY N8.2, BORN D, OK L");
    for (int id = 1; id <= count; ++id)
        table.Row({std::to_string(id), "ORIGINAL", std::to_string(id), "", "F"});
    return table;
}

struct Row {
    int id = 0;
    std::string name;
    double qty = 0;
    bool deleted = false;
};

// Every record in record order.
inline std::vector<Row> Rows(Wdbase& db) {
    std::vector<Row> rows;
    for (int32_t r = 1; db.Goto(r); ++r) {
        rows.push_back({std::atoi(db.Read("ID", 1, 1).c_str()), db.Read("NAME", 1, 1), db.ReadDouble("QTY"),
                        db.Deleted() != 0});
    }
    return rows;
}

// How many records hold each id.
inline std::map<int, int> IdCounts(const std::vector<Row>& rows) {
    std::map<int, int> counts;
    for (const Row& row : rows) ++counts[row.id];
    return counts;
}

// Appends a record with `id`, `name` and QTY = id, and commits it by moving to record 1: a
// move commits and reports a failed commit, without the syncs of Flush. (Not onto the new
// record itself: its number may change at the commit when another process appended or packed.)
inline bool AppendCommitted(Wdbase& db, int id, const char* name) {
    return db.AppendBlank() && db.WriteLong("ID", id) && db.WriteString("NAME", name) &&
           db.WriteLong("QTY", id) && db.Goto(1);
}

// After the processes ended: the table opens, its indexes agree with it, nothing is left
// beside it; its records, for the test's own checks.
inline std::vector<Row> ReopenAndCheck(const testing_support::TempDir& dir) {
    Wdbase db;
    if (!OpenPeople(db, dir)) {
        ADD_FAILURE() << "the table does not open";
        return {};
    }
    std::vector<Row> rows = Rows(db);
    ExpectIndexesMatch(db);
    EXPECT_TRUE(db.Close());
    EXPECT_EQ(SideFilesIn(dir), std::vector<std::string>{}) << "left beside the table";
    return rows;
}

// Builds the index files before the processes start, so that none of them builds its own.
inline void Prepare(const testing_support::TempDir& dir, const testing_support::TableBuilder& table) {
    table.Write(dir.File("T.DBF"));
    Wdbase db;
    ASSERT_TRUE(OpenPeople(db, dir));
}

}  // namespace wdbase_test
