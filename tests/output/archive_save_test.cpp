// Saving jobs in the archive: ids, the record's fields, resizing to the can, tables of another
// layout, failures at every file-system call, and two programs saving at once.
#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <set>

#include "output/hformula_fields.h"
#include "output/hformula_store.h"
#include "output/job_store_fixture.h"
#include "support/faulty_file_system.h"
#include "tables/table_set.h"

namespace {

using output_test::JobStoreTest;
using output_test::ReadRecords;
using testing_support::FaultyFileSystem;

// Each test starts from an archive of the current layout in the local directory, so every save
// below goes into a table that exists and whose fields all match.
class ArchiveSaveTest : public JobStoreTest {
  protected:
    void SetUp() override {
        JobStoreTest::SetUp();
        // A last argument of 1 lets the check create the missing archive; the saves in these tests
        // rely on it being there.
        ASSERT_EQ(hformula_CheckUpdateArchive(nullptr, 0, 0, 1), 1);
    }

    // Saves the sample job (with `text` as its formula) through a table set.
    int Save(const char* text = "1,2.5,3,1.25", const char* date = "20240315", uint32_t recordToDelete = 0) {
        // The text after the reference quantity is split at '|' into KEY1, KEY2, KEY3 and COMMENT
        // ("RED|K2|K3|note" gives RED, K2, K3, note), and 7 is the colour; the formula is given
        // for 4000, the can's own quantity, so it is stored unchanged.
        Zo_Formula job = SampleJob();
        job.SetFrm(text, 4000.0, "RED|K2|K3|note", 7);
        CZotable tables;
        tables.SetDataId(1);
        // Data id 1 ends up in DATAID, `date` in DATA1, and a `recordToDelete` of 0 replaces
        // nothing.
        return hformula_SaveInArchive(&job, &tables, recordToDelete, date);
    }

    // Gives the archive's first record the id `id`, through its ID index.
    void SetFirstRecordId(int32_t id) {
        Wdbase db;
        // The one index "arc" on ID is opened so that it follows the new id; the next save finds
        // the highest id through that index, so an index left stale would hand out a wrong id.
        db.SetFiles(kLocal, "archive", 1, std::vector<const char*>{"arc"}.data(),
                    std::vector<const char*>{"ID"}.data());
        ASSERT_TRUE(db.Open());
        // Record number 1 is the first record in file order, which is the first record saved.
        ASSERT_TRUE(db.Goto(1));
        ASSERT_TRUE(db.WriteLong("ID", id));
        ASSERT_TRUE(db.Close());
    }

    // The archive's records in record order: field name -> value without trailing blanks.
    std::vector<std::map<std::string, std::string>> Archive() {
        Wdbase db;
        // No index is opened, so the records come back in the order they were appended.
        db.SetFiles(kLocal, "archive", 0, nullptr, nullptr);
        return output_test::RecordsByName(db);
    }
};

TEST_F(ArchiveSaveTest, TheFirstRecordGetsIdOneAndEachNextTheHighestPlusOne) {
    // An empty archive gives id 1 and the next save gives 2; once record 1 holds 41, the third
    // save gets 42 even though the last record saved holds 2.
    ASSERT_EQ(Save(), 1);
    ASSERT_EQ(Save(), 1);
    // A record with a higher id in the middle: the next id follows the highest, not the last.
    SetFirstRecordId(41);
    ASSERT_EQ(Save(), 1);

    std::vector<std::string> ids;
    for (const auto& record : Archive()) ids.push_back(record.at("ID"));
    // Ids are stored right-aligned in five characters.
    EXPECT_EQ(ids, (std::vector<std::string>{"   41", "    2", "   42"}));
}

// Ids have five digits: after 99999 a formula is refused rather than stored under "*****".
TEST_F(ArchiveSaveTest, NoFormulaIsSavedOnceTheLastIdIsTaken) {
    // From 99998 the next save gets 99999; the one after that would need 100000, six digits, so it
    // returns 0 and the archive keeps two records.
    ASSERT_EQ(Save(), 1);
    SetFirstRecordId(99998);
    ASSERT_EQ(Save(), 1);
    EXPECT_EQ(Save(), 0);

    std::vector<std::string> ids;
    for (const auto& record : Archive()) ids.push_back(record.at("ID"));
    EXPECT_EQ(ids, (std::vector<std::string>{"99998", "99999"}));
}

TEST_F(ArchiveSaveTest, TheRecordHoldsTheJob) {
    Zo_Formula job = SampleJob();
    std::string first = "Rossi Mario", second = "B2", third = "Via Roma 1";
    // The strings are given as name, address, building: CUS_ADR gets "Via Roma 1" and BUILDING
    // gets "B2".
    job.SetCustomer(12, &first, &third, &second);
    CZotable tables;
    tables.SetDataId(1);
    ASSERT_EQ(hformula_SaveInArchive(&job, &tables, 0, "20240315"), 1);

    const auto records = Archive();
    ASSERT_EQ(records.size(), 1u);
    const auto& r = records[0];
    // Numbers are stored right-aligned at the field's width, flags as F or T, and the sixteen
    // reflectance values joined by ';' with a trailing ';'; FRM_BASE and CUSCAN_DES stay empty
    // because the sample job uses a base and a can from the tables.
    const std::pair<const char*, const char*> expected[] = {
        {"ID", "    1"},
        {"DATAID", "         1"},
        {"PROD_ID", "    1"},
        {"SUBP_ID", "    1"},
        {"BASE_ID", "    2"},
        {"CAN_ID", "    3"},
        {"NOM_Q0", " 4000.000"},
        {"CAN_WEIGHT", "F"},
        {"FORMULA", "1,2.5,3,1.25"},
        {"WEIGHTMODE", "F"},
        {"UNIT", "   1.000"},
        {"FRACTION", "   1.000"},
        {"KEY1", "RED"},
        {"KEY2", "K2"},
        {"KEY3", "K3"},
        {"COMMENT", "note"},
        {"X_02", " 20.50"},
        {"Y_02", " 30.25"},
        {"Z_02", " 40.00"},
        {"DATA1", "20240315"},
        {"CUS_ID", "   12"},
        {"CUS_NAME", "Rossi Mario"},
        {"BUILDING", "B2"},
        {"CUS_ADR", "Via Roma 1"},
        {"FILL_QC", "     0.0000"},
        {"FRM_REFL",
         "5.000;10.000;15.000;20.000;25.000;30.000;35.000;40.000;45.000;50.000;55.000;"
         "60.000;65.000;70.000;75.000;80.000;"},
        {"FRM_BASE", ""},
        {"CUSCAN_DES", ""},
    };
    // Streaming the field name shows which field differs when a value is wrong.
    for (const auto& [field, value] : expected) EXPECT_EQ(r.at(field), value) << field;
}

TEST_F(ArchiveSaveTest, AFormulaForAnotherQuantityIsResizedToTheCan) {
    Zo_Formula job = SampleJob();
    // The formula refers to 1000 but the can holds 4000, so each amount is multiplied by 4:
    // "1,2.5,3,1.25" becomes "1,10,3,5", while the colorant ids 1 and 3 stay as they are.
    job.SetFrm("1,2.5,3,1.25", 1000.0, "RED|K2|K3|note", 7);
    CZotable tables;
    tables.SetDataId(1);
    // A null date makes the save stamp today's date.
    ASSERT_EQ(hformula_SaveInArchive(&job, &tables, 0, nullptr), 1);

    std::string text;
    double refQty = 0;
    job.GetFrm(&text, &refQty);
    EXPECT_EQ(refQty, 4000.0) << "the job itself now refers to its can";
    EXPECT_EQ(job.GetClr(nullptr), 7) << "resizing keeps the colour";
    const auto records = Archive();
    ASSERT_EQ(records.size(), 1u);
    EXPECT_EQ(records[0].at("FORMULA"), text);
    EXPECT_EQ(records[0].at("FORMULA"), "1,10,3,5");
    EXPECT_EQ(records[0].at("NOM_Q0"), " 4000.000");
    EXPECT_EQ(records[0].at("DATA1").size(), 8u) << "today's date";
}

TEST_F(ArchiveSaveTest, AManualBaseAndACustomCanAreStoredWithTheirValues) {
    Zo_Formula job = SampleJob();
    Zo_BaseAndCan bc;
    job.GetBaseAndCan(bc);
    // A base id of 0 with its own formula marks a manual base, and a can id of 0 with a
    // description and a fill quantity marks a custom can; each of these values has a field of its
    // own in the record.
    bc.BasId = 0;
    bc.BaseFrm = "1,0.5";
    bc.BaseWeightMode = 1;
    bc.Spec_W = 1250.0;
    bc.CanId = 0;
    bc.CanDescr = "my tin";
    bc.Fill_QC = 950.0;
    job.SetFrm(nullptr, 4000.0, nullptr, 7);
    ASSERT_EQ(job.SetBaseAndCan(bc), 1);
    CZotable tables;
    tables.SetDataId(1);
    ASSERT_EQ(hformula_SaveInArchive(&job, &tables, 0, nullptr), 1);

    const auto r = Archive().at(0);
    EXPECT_EQ(r.at("BASE_ID"), "    0");
    EXPECT_EQ(r.at("CAN_ID"), "    0");
    EXPECT_EQ(r.at("CUSCAN_DES"), "my tin");
    EXPECT_EQ(r.at("FILL_QC"), "   950.0000");
    EXPECT_EQ(r.at("FRM_BASE"), "1,0.5");
    // BaseWeightMode 1 is stored as the flag T.
    EXPECT_EQ(r.at("BAS_WEIGHT"), "T");
    EXPECT_EQ(r.at("BASSPEC_W"), "1250.00");
    EXPECT_EQ(r.at("BASFILLQ"), "   900.0000");
}

TEST_F(ArchiveSaveTest, JobsThatCannotBeStoredLeaveTheTableAsItWas) {
    ASSERT_EQ(Save(), 1);
    // 302 characters is longer than the FORMULA field.
    const std::string tooLong = "1," + std::string(300, '1');
    // Each refused case returns 0: an empty formula, a formula too long for its field, a null job
    // and a null table set. The archive still holds only the first record.
    EXPECT_EQ(Save(""), 0) << "no formula";
    EXPECT_EQ(Save(tooLong.c_str()), 0) << "longer than FORMULA";
    Zo_Formula none;
    CZotable tables;
    EXPECT_EQ(hformula_SaveInArchive(nullptr, &tables, 0, nullptr), 0);
    EXPECT_EQ(hformula_SaveInArchive(&none, static_cast<CZotable*>(nullptr), 0, nullptr), 0);
    EXPECT_EQ(Archive().size(), 1u);
}

TEST_F(ArchiveSaveTest, ATableLackingAFieldGetsNoBlankRecord) {
    // A table of an older layout: without the customer's address.
    Wdbase db;
    // The table is made from the archive layout minus CUS_ADR and created in another directory,
    // which ws_.Host maps to a real folder.
    FieldList layout = ArchiveFields();
    std::vector<WDBASE_FIELD> fields;
    for (int i = 0; i < layout.size(); ++i) {
        if (std::string(layout.data()[i].name) != "CUS_ADR") fields.push_back(layout.data()[i]);
    }
    fields.push_back(WDBASE_FIELD{});
    std::string dir = ws_.Host("C:\\OLD\\");
    std::filesystem::create_directories(dir);
    db.SetFiles("C:\\OLD\\", "FRMINV", 1, std::vector<const char*>{"FRMINV"}.data(),
                std::vector<const char*>{"ID"}.data());
    ASSERT_TRUE(db.CreateDb(fields.data()));

    Zo_Formula job = SampleJob();
    // The missing field makes the save fail before a record is appended, and the handle is left
    // closed.
    EXPECT_EQ(hformula_SaveInArchive(&job, &db, 0, nullptr), 0);
    EXPECT_TRUE(ReadRecords("C:\\OLD\\", "FRMINV").empty());
    EXPECT_FALSE(db.IsOpen());
}

TEST_F(ArchiveSaveTest, ARecordToReplaceIsDeletedAndTheTablePacked) {
    ASSERT_EQ(Save("1,1"), 1);
    ASSERT_EQ(Save("1,2"), 1);
    // The third save passes record 1, which holds id 1, as the record to replace. Packing removes
    // it from the file, so only ids 2 and 3 are left, and 3 is the new record.
    ASSERT_EQ(Save("1,3", "20240316", 1), 1);
    std::vector<std::string> kept;
    for (const auto& record : Archive()) kept.push_back(record.at("ID") + ":" + record.at("FORMULA"));
    EXPECT_EQ(kept, (std::vector<std::string>{"    2:1,2", "    3:1,3"}));
}

// A failure at any file-system call: the save reports it, and the archive holds the records it
// held and, when the save said so, the new one, whole. Never a blank or partial record.
TEST_F(ArchiveSaveTest, AFailureAtAnyCallLeavesNoPartialRecord) {
    ASSERT_EQ(Save("1,1"), 1);
    const auto before = ReadRecords(kLocal, "archive");
    // A clean save is run first only to count how many file-system calls one save makes; `after`
    // is the archive that a save which succeeds leaves behind.
    int calls = 0;
    {
        FaultyFileSystem files;
        ASSERT_EQ(Save("1,2"), 1);
        calls = files.Calls();
    }
    ASSERT_GT(calls, 0);
    const auto after = ReadRecords(kLocal, "archive");
    ASSERT_EQ(after.size(), 2u);
    // Each call number is tried with each kind of fault, so the fault lands at every point of the
    // save.
    for (const auto fault : {FaultyFileSystem::Fault::kFail, FaultyFileSystem::Fault::kCrash}) {
        for (int call = 1; call <= calls; ++call) {
            {
                // Deleting and packing record 2 takes the archive back to one record, so each
                // retry saves again as id 2 and can be compared with `after`.
                Wdbase db;
                db.SetFiles(kLocal, "archive", 0, nullptr, nullptr);
                ASSERT_TRUE(db.Open());
                if (db.RecCount() > 1) {
                    ASSERT_TRUE(db.Goto(2) && db.Delete() && db.Pack());
                }
                ASSERT_TRUE(db.Close());
            }
            int saved;
            {
                // The faulty file system is active only inside this block, so the reset above and
                // the reads below go to the real files.
                FaultyFileSystem files;
                files.Arm(call, fault, ENOSPC);
                saved = Save("1,2");
            }
            SCOPED_TRACE("fault at call " + std::to_string(call) + " of " + std::to_string(calls));
            const auto now = ReadRecords(kLocal, "archive");
            // A save that says it succeeded must leave exactly `after`; a failed one may leave
            // `before`, or `after` if the record was already written whole.
            if (saved) {
                EXPECT_EQ(now, after) << "reported saved, so it is there whole";
            } else {
                EXPECT_TRUE(now == before || now == after) << "the old records, or the new one whole";
            }
        }
    }
}

TEST_F(ArchiveSaveTest, TwoProgramsSavingAtOnceNeverShareAnId) {
    constexpr int kEach = 50;
    // Two processes each save 50 jobs at once; an id read by both before either writes would show
    // up as fewer than 100 distinct ids.
    ASSERT_TRUE(output_test::RunInProcesses(2, [&](int) {
        for (int i = 0; i < kEach; ++i) {
            if (Save() != 1) return false;
        }
        return true;
    }));
    std::set<std::string> ids;
    for (const auto& record : Archive()) ids.insert(record.at("ID"));
    EXPECT_EQ(ids.size(), 2u * kEach);
    // Right-aligned strings of equal width sort like numbers, so the largest of the 100 ids is
    // 100: the ids are 1 to 100.
    EXPECT_EQ(*ids.rbegin(), "  100");
}

TEST_F(ArchiveSaveTest, CreatingNeverEmptiesAnExistingTable) {
    ASSERT_EQ(Save(), 1);
    Wdbase db;
    db.SetFiles(nullptr, "archive", 0, nullptr, nullptr);
    // The handle has no directory of its own; the call puts it in the local directory, finds the
    // archive already there, returns 0 and leaves its record alone.
    EXPECT_EQ(hformula_ArchiveCreate(&db, kLocal), 0);
    EXPECT_EQ(Archive().size(), 1u);

    // A table of the archive's layout elsewhere, bound by its user (the leftover batches).
    Wdbase fresh;
    fresh.SetFiles(nullptr, "FRMINV", 1, std::vector<const char*>{"FRMINV"}.data(),
                   std::vector<const char*>{"ID"}.data());
    // A table that does not exist yet is created with the archive's layout under the name and
    // index this handle is bound to.
    ASSERT_EQ(hformula_ArchiveCreate(&fresh, kLocal), 1);
    Zo_Formula job = SampleJob();
    ASSERT_EQ(hformula_SaveInArchive(&job, &fresh, 0, nullptr), 1);
    ASSERT_EQ(hformula_SaveInArchive(&job, &fresh, 0, nullptr), 1);
    EXPECT_FALSE(fresh.IsOpen());
    const auto records = ReadRecords(kLocal, "FRMINV");
    ASSERT_EQ(records.size(), 2u);
    // Entry 1 is ID, so the second save took id 2 from the first record in this table.
    EXPECT_EQ(records[1][1], "    2");
    EXPECT_EQ(records[1].size(), static_cast<size_t>(ArchiveFields().size()) + 1);
}

}  // namespace
