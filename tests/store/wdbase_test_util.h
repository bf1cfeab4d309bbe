#pragma once
// Helpers shared by the Wdbase tests: a table of people in a temporary directory, bound to a
// handle with two indexes, and checks that every index matches the table and that nothing
// was left beside it.
#include <dirent.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "store/wdbase.h"
#include "store/wdbase_verify.h"
#include "support/table_builder.h"
#include "support/temp_dir.h"

namespace wdbase_test {

inline testing_support::TableBuilder PeopleTable() {
    testing_support::TableBuilder t("ID C5, NAME C10, QTY N8.2, BORN D, OK L");
    t.Row({"    3", "CHARLY", "1.5", "19991231", "T"})
        .Row({"    1", "ALPHA", "-2", "20000101", "F"})
        .Row({"    2", "BRAVO", "3", "", ""})
        .Row({"    5", "ALPHA", "10", "20240229", "T"})
        .Deleted()
        .Row({"    4", "DELTA", "", "19700101", "T"});
    return t;
}

inline constexpr const char* kIndexNames[] = {"t_id", "t_name"};
inline constexpr const char* kIndexKeys[] = {"ID", "NAME+ID"};

// Binds `db` to table T in `dir` with indexes T_ID ("ID") and T_NAME ("NAME+ID").
inline bool BindPeople(Wdbase& db, const testing_support::TempDir& dir) {
    return db.SetFiles(dir.path().c_str(), "t", 2, kIndexNames, kIndexKeys) != 0;
}
inline void Bind(Wdbase& db, const testing_support::TempDir& dir) { ASSERT_TRUE(BindPeople(db, dir)); }
// Binds and opens, for work outside the test's own process, where no assertion can report.
inline bool OpenPeople(Wdbase& db, const testing_support::TempDir& dir) {
    return BindPeople(db, dir) && db.Open();
}

// Every index file of `db` (closed or open: its commits are on disk) matches the table.
inline void ExpectIndexesMatch(Wdbase& db) {
    db.Flush();
    std::string dir = db.GetPath();
    for (int k = 1; k <= db.GetIdxCount(); ++k) {
        store::IndexCheck check = store::VerifyIndexAgainstTable(dir + db.GetName(0), dir + db.GetName(k));
        EXPECT_TRUE(check.ok) << db.GetName(k) << ": " << check.problem;
    }
}

// The names of the store's side files ("<FILE>.~zo.<kind>...") in `dir`.
inline std::vector<std::string> SideFilesIn(const testing_support::TempDir& dir) {
    std::vector<std::string> found;
    DIR* d = opendir(dir.path().c_str());
    while (const dirent* e = d != nullptr ? readdir(d) : nullptr) {
        if (std::string(e->d_name).find(".~zo.") != std::string::npos) found.push_back(e->d_name);
    }
    if (d != nullptr) closedir(d);
    return found;
}

// The values of `field`, without blanks around them, in the order the handle walks from Top().
inline std::vector<std::string> Walk(Wdbase& db, const char* field) {
    std::vector<std::string> seen;
    for (int on = db.Top(); on; on = db.Next()) {
        std::string value = db.Read(field, 1, 1);
        value.erase(0, value.find_first_not_of(' '));
        seen.push_back(value);
    }
    return seen;
}

}  // namespace wdbase_test
