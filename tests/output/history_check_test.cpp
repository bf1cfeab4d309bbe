// Checking and upgrading the history table: layouts that pass, layouts that are upgraded with
// every record kept, upgrades interrupted at any file-system call, and the data-set columns.
#include <gtest/gtest.h>

#include <filesystem>

#include "output/hformula_fields.h"
#include "output/hformula_store.h"
#include "output/job_store_fixture.h"
#include "support/faulty_file_system.h"

namespace {

using output_test::JobStoreTest;
using output_test::ReadRecords;
using output_test::StoredRecords;
using testing_support::FaultyFileSystem;

// The history layout with `field` left out, or with `field` `length` wide.
std::vector<WDBASE_FIELD> HistoryLayoutWith(const char* field, int length) {
    // The copy is built entry by entry: a field whose name differs from `field` is kept as it is,
    // the matching one is kept with its width changed when `length` is above zero, and dropped
    // when `length` is 0.
    std::vector<WDBASE_FIELD> fields;
    const FieldList& layout = HistoryFields();
    for (int i = 0; i < layout.size(); ++i) {
        WDBASE_FIELD f = layout.data()[i];
        if (std::string(f.name) != field) {
            fields.push_back(f);
        } else if (length > 0) {
            f.length = static_cast<uint16_t>(length);
            fields.push_back(f);
        }
    }
    // CreateDb gets only `fields.data()` and no count, so the list ends with a zero-filled entry,
    // as the hand-made layout in the save tests does too.
    fields.push_back(WDBASE_FIELD{});
    return fields;
}

// Builds on JobStoreTest for the local data directory, `LocalFile` and `kLocal`, which every check
// here reads the table and its files through.
class HistoryCheckTest : public JobStoreTest {
  protected:
    // A history table of `fields` holding `count` records of distinct values; every second one
    // has no description unless `allDescribed`.
    void MakeHistory(const std::vector<WDBASE_FIELD>& fields, int count, bool allDescribed = false) {
        Wdbase db;
        // Binds `db` to the history table's path and name; 1 means the binding worked, and the
        // table is then created there with the given layout.
        ASSERT_EQ(hformula_HistorySetDbPathAndName2(&db), 1);
        ASSERT_TRUE(db.CreateDb(fields.data()));
        ASSERT_TRUE(db.Open());
        for (int i = 1; i <= count; ++i) {
            ASSERT_TRUE(db.AppendBlank());
            // A distinct CLRID per record, so records compared before and after a check can't be
            // mistaken for one another.
            ASSERT_TRUE(db.WriteLong("CLRID", i));
            // Odd records always get a description; even ones only when `allDescribed`. With
            // `count` 4, records 2 and 4 are left blank, which the data-set test relies on.
            ASSERT_TRUE(db.WriteString(
                "DATADESCR", i % 2 || allDescribed ? "a description forty characters wide ....." : ""));
            ASSERT_TRUE(db.WriteString("FRM", ("1," + std::to_string(i)).c_str()));
            // The data id is written right-aligned in ten characters, the same text the save
            // writes for data set 1.
            ASSERT_TRUE(db.WriteString("DATAID", "         1"));
            ASSERT_TRUE(db.WriteDouble("NOM_Q0", 1000.0 + i));
            if (i == 3) {
                // Record 3 is marked deleted, so each table made with three or more records
                // carries a deleted record through the check.
                ASSERT_TRUE(db.Delete());
            }
        }
        ASSERT_TRUE(db.Close());
    }

    // Gives -1 when the table can't be opened, so a missing table shows up as a failed comparison
    // and not as a crash.
    static int FieldLength(const char* field) {
        Wdbase db;
        hformula_HistorySetDbPathAndName2(&db);
        return db.Open() ? db.FieldLen(field) : -1;
    }
};

TEST_F(HistoryCheckTest, AWiderDescriptionPassesAndKeepsItsWidth) {
    MakeHistory(HistoryLayoutWith("DATADESCR", 40), 3, true);
    const std::string before = testing_support::ReadFile(LocalFile("HISTORY.DBF"));
    // Arguments as these tests use them: a first argument of 1 widens the description, the second
    // names another directory, a last argument of 1 creates a missing table.
    ASSERT_EQ(hformula_CheckUpdateHistory(0, nullptr, 0, 0), 1);
    EXPECT_EQ(FieldLength("DATADESCR"), 40);
    EXPECT_EQ(testing_support::ReadFile(LocalFile("HISTORY.DBF")), before)
        << "nothing to upgrade, nothing written";
    // The run keeps the wider field: a table created now has it too.
    std::filesystem::remove(LocalFile("HISTORY.DBF"));
    // The table is gone, so this call creates it; it still comes out 40 wide, the width the
    // previous call found.
    ASSERT_EQ(hformula_CheckUpdateHistory(0, nullptr, 0, 1), 1);
    EXPECT_EQ(FieldLength("DATADESCR"), 40);
}

TEST_F(HistoryCheckTest, ATableLackingAFieldIsUpgradedWithEveryRecordKept) {
    // IS_PURGE is left out, so the check has to rebuild the table; five records include the
    // deleted third one.
    MakeHistory(HistoryLayoutWith("IS_PURGE", 0), 5);
    const StoredRecords before = ReadRecords(kLocal, "history");
    ASSERT_EQ(hformula_CheckUpdateHistory(0, nullptr, 0, 0), 1);

    EXPECT_EQ(FieldLength("IS_PURGE"), 1);
    StoredRecords after = ReadRecords(kLocal, "history");
    ASSERT_EQ(after.size(), before.size());
    for (size_t r = 0; r < after.size(); ++r) {
        // The added field comes last in each record and holds one blank, matching its width of 1.
        EXPECT_EQ(after[r].back(), " ") << "the new field is blank";
        after[r].pop_back();
        // Records without a description got their data set's.
        if (after[r][5].find("Sample set") == 0) after[r][5] = before[r][5];
    }
    EXPECT_EQ(after, before);
    // No temporary table is left behind once the upgrade has finished.
    EXPECT_FALSE(std::filesystem::exists(LocalFile("hist.dbf")));
}

TEST_F(HistoryCheckTest, ATableIsCreatedOnlyWhenAskedAndDataSetsAreCompleted) {
    // With no table and a last argument of 0, the check reports 0 and creates nothing.
    EXPECT_EQ(hformula_CheckUpdateHistory(0, nullptr, 0, 0), 0);
    EXPECT_FALSE(std::filesystem::exists(LocalFile("HISTORY.DBF")));
    const std::string elsewhere = "C:\\OTHER\\";
    std::filesystem::create_directories(ws_.Host(elsewhere));
    // With a directory given, the table is created there and the local directory stays without
    // one.
    ASSERT_EQ(hformula_CheckUpdateHistory(0, &elsewhere, 0, 1), 1);
    EXPECT_EQ(ReadRecords(elsewhere, "history").size(), 0u);
    EXPECT_FALSE(std::filesystem::exists(LocalFile("HISTORY.DBF")));

    MakeHistory(HistoryLayoutWith("", 0), 4);
    // The third argument is 1; every record comes out naming data set 1, and the undescribed
    // records 2 and 4 get its description.
    ASSERT_EQ(hformula_CheckUpdateHistory(0, nullptr, 1, 0), 1);
    for (const auto& record : ReadRecords(kLocal, "history")) {
        EXPECT_EQ(record[4], "         1");
        EXPECT_EQ(record[5].substr(0, 10),
                  record[1] == "    2" || record[1] == "    4" ? "Sample set" : "a descript");
    }
}

TEST_F(HistoryCheckTest, TheWideDescriptionSwitchLastsForTheRun) {
    // The switch is process-wide: run in a process of its own.
    EXPECT_TRUE(output_test::RunInProcesses(1, [&](int) {
        // A first argument of 1 makes the description 128 wide in the new table and in
        // `HistoryFields` itself, which is why the run needs a process of its own.
        return hformula_CheckUpdateHistory(1, nullptr, 0, 1) == 1 && FieldLength("DATADESCR") == 128 &&
               HistoryFields().Find("DATADESCR")->length == 128;
    }));
}

// An upgrade stopped at any file-system call (a kill, a failed call): the next open finds the
// old table with every record, or the upgraded one with every record.
TEST_F(HistoryCheckTest, AnInterruptedUpgradeLeavesTheOldTableWholeOrTheNewOneComplete) {
    // All records are described here, so the check fills in no descriptions and the old and new
    // records compare directly.
    MakeHistory(HistoryLayoutWith("IS_PURGE", 0), 6, true);
    const StoredRecords before = ReadRecords(kLocal, "history");
    // The old table's bytes, written back before each round so that every faulted run starts from
    // the same table.
    const std::string oldBytes = testing_support::ReadFile(LocalFile("HISTORY.DBF"));
    int calls = 0;
    {
        // Nothing armed: this run only counts the file-system calls a whole upgrade makes.
        FaultyFileSystem files;
        ASSERT_EQ(hformula_CheckUpdateHistory(0, nullptr, 0, 0), 1);
        calls = files.Calls();
    }
    const StoredRecords upgraded = ReadRecords(kLocal, "history");
    ASSERT_GT(calls, 0);
    for (const auto fault : {FaultyFileSystem::Fault::kCrash, FaultyFileSystem::Fault::kFail}) {
        for (int call = 1; call <= calls; ++call) {
            // The index files are removed each round so a run starts like the counted one and not
            // from files a faulted run left.
            std::filesystem::remove(LocalFile("HIST_LOT.NTX"));
            std::filesystem::remove(LocalFile("HIST_DAT.NTX"));
            testing_support::WriteFile(LocalFile("HISTORY.DBF"), oldBytes);
            int result;
            {
                FaultyFileSystem files;
                // The fault hits the `call`-th file-system call, and each later one runs normally.
                files.Arm(call, fault, EIO);
                result = hformula_CheckUpdateHistory(0, nullptr, 0, 0);
            }
            SCOPED_TRACE("fault at call " + std::to_string(call) + " of " + std::to_string(calls));
            const StoredRecords now = ReadRecords(kLocal, "history");
            // A run that reports success must leave the upgraded table exactly; any other result
            // may leave either whole table but nothing in between.
            if (result == 1) {
                EXPECT_EQ(now, upgraded);
            } else {
                EXPECT_TRUE(now == before || now == upgraded) << testing::PrintToString(now);
            }
        }
    }
}

}  // namespace
