// Saving dispensed jobs in the history table: the record's fields, custom formulas, purges,
// jobs and tables that cannot take a record, and failures at every file-system call.
#include <gtest/gtest.h>

#include <filesystem>
#include <map>

#include "output/hformula_store.h"
#include "output/job_store_fixture.h"
#include "platform/clock.h"
#include "support/faulty_file_system.h"

namespace {

using output_test::JobStoreTest;
using output_test::ReadRecords;
using testing_support::FaultyFileSystem;

class HistorySaveTest : public JobStoreTest {
  protected:
    void SetUp() override {
        JobStoreTest::SetUp();
        // Creates the empty history table each test saves into.
        ASSERT_EQ(hformula_CheckUpdateHistory(0, nullptr, 0, 1), 1);
    }

    // The history's records in record order: field name -> value without trailing blanks.
    static std::vector<std::map<std::string, std::string>> History() {
        // Binds the handle to the history table; RecordsByName then reads every record by field
        // name.
        Wdbase db;
        hformula_HistorySetDbPathAndName2(&db);
        return output_test::RecordsByName(db);
    }
};

TEST_F(HistorySaveTest, TheRecordHoldsTheDosedJob) {
    Zo_Formula job = SampleJob();
    // Two dispensers, which the record stores as NDISP.
    job.SetLqnt(2);
    Zo_DispenserData dispenser;
    dispenser.m_Id = 4;
    // The last argument is the dispensed weight, stored as DSP_WEIGHT 1234; the dispenser's id 4
    // goes to DISP_ID.
    ASSERT_EQ(hformula_SaveInHistory(false, &job, nullptr, &dispenser, 1234.0), 1);

    const auto records = History();
    ASSERT_EQ(records.size(), 1u);
    const auto& r = records[0];
    const std::pair<const char*, const char*> expected[] = {
        {"DATAID", "         1"},
        {"DATADESCR", "Sample set"},
        {"DATAVER", "  2.50"},
        {"CLRID", "    7"},
        {"CLRDESCR", "RED|K2|K3|note"},
        {"FRM", "1,2.5,3,1.25"},
        {"NOM_Q0", " 4000.000"},
        {"CAN_WEIGH0", "F"},
        {"WEIGHTMODE", "F"},
        {"UNIT", "   1.000"},
        {"FRACTION", "   1.000"},
        {"NDISP", "    2"},
        {"DISP_ID", "    4"},
        {"PRDID", "    1"},
        {"SPDID", "    1"},
        {"BASID", "    2"},
        {"CANID", "    3"},
        {"NOM_Q", " 4000.000"},
        {"CAN_WEIGHT", "F"},
        {"BAS_FQ", "   900.0000"},
        {"BAS_FW", "  1200.0000"},
        {"DSP_WEIGHT", "        1234"},
        {"IS_PURGE", ""},
        {"FRM_BASE", ""},
        {"CUSCAN_DES", ""},
        {"LOTID", ""},
        {"CUS_ID", ""},
    };
    // Values are compared as stored text, numbers right-aligned in their field widths.
    for (const auto& [field, value] : expected) EXPECT_EQ(r.at(field), value) << field;
    const std::tm now = platform::LocalTime(nullptr);
    // DATA is stored year first, so its first four characters are the current year.
    EXPECT_EQ(r.at("DATA").substr(0, 4), std::to_string(now.tm_year + 1900));
    ASSERT_EQ(r.at("TIME").size(), 8u);
    // TIME is stored as hh:mm:ss, eight characters with colons at places 2 and 5.
    EXPECT_EQ(r.at("TIME")[2], ':');
    EXPECT_EQ(r.at("TIME")[5], ':');
    // The reflectance is stored as percent text separated by semicolons.
    EXPECT_EQ(r.at("FRM_REFL").substr(0, 14), "5.000;10.000;1");
}

TEST_F(HistorySaveTest, ACustomFormulaIsStoredWithoutItsColourIdAndAPurgeWithItsCircuit) {
    Zo_Formula custom = SampleJob();
    // A custom formula keeps its colour description but is stored with CLRID 0.
    custom.SetFormulaSource(HF_SOURCE_CUSTOM);
    ASSERT_EQ(hformula_SaveInHistory(false, &custom, nullptr, nullptr, 0.0), 1);
    Zo_Formula purge = SampleJob();
    purge.SetCir("1,0.5,2,0.5");
    // A purge is stored with IS_PURGE T and its circuit in FRM_BASE, keeping its colour id.
    ASSERT_EQ(hformula_SaveInHistory(true, &purge, nullptr, nullptr, 0.0), 1);

    const auto records = History();
    ASSERT_EQ(records.size(), 2u);
    EXPECT_EQ(records[0].at("CLRID"), "    0");
    EXPECT_EQ(records[0].at("CLRDESCR"), "RED|K2|K3|note");
    EXPECT_EQ(records[0].at("IS_PURGE"), "");
    EXPECT_EQ(records[1].at("CLRID"), "    7");
    EXPECT_EQ(records[1].at("IS_PURGE"), "T");
    EXPECT_EQ(records[1].at("FRM_BASE"), "1,0.5,2,0.5");
}

TEST_F(HistorySaveTest, AJobOfNoDataSetNamesTheDefaultRootsDataSet) {
    Zo_Formula job = SampleJob();
    // Data id 0: the record names data set 0, described UNKNOWN with version 0.
    job.SetDataId(uint32_t{0}, nullptr);
    ASSERT_EQ(hformula_SaveInHistory(false, &job, nullptr, nullptr, 0.0), 1);
    const auto r = History().at(0);
    EXPECT_EQ(r.at("DATAID"), "         0");
    EXPECT_EQ(r.at("DATADESCR"), "UNKNOWN");
    EXPECT_EQ(r.at("DATAVER"), "  0.00");
}

TEST_F(HistorySaveTest, JobsAndTablesThatCannotTakeARecordLeaveNoRecord) {
    ASSERT_EQ(hformula_SaveInHistory(false, nullptr, nullptr, nullptr, 0.0), 0);
    Zo_Formula noFormula = SampleJob();
    noFormula.SetFrm("", 4000.0, nullptr, 7);
    // An empty formula is refused without a record.
    EXPECT_EQ(hformula_SaveInHistory(false, &noFormula, nullptr, nullptr, 0.0), 0);
    Zo_Formula tooLong = SampleJob();
    // A formula of 202 characters is longer than the 128-wide FRM field and is refused, not cut
    // short.
    tooLong.SetFrm(("1," + std::string(200, '1')).c_str(), 4000.0, nullptr, 7);
    EXPECT_EQ(hformula_SaveInHistory(false, &tooLong, nullptr, nullptr, 0.0), 0);
    EXPECT_TRUE(History().empty());

    // A table without IS_PURGE takes no purge, and no blank record either.
    std::filesystem::remove(LocalFile("HISTORY.DBF"));
    Wdbase db;
    hformula_HistorySetDbPathAndName2(&db);
    // A table without IS_PURGE; the zero-filled last entry ends the list for CreateDb.
    ASSERT_TRUE(db.CreateDb(std::vector<WDBASE_FIELD>{
        {"CLRID", 'C', 5, 0, 0},
        {"FRM", 'C', 128, 0, 0},
        {"LOTID", 'C', 24, 0, 0},
        {"DATA", 'D', 8, 0, 0},
        {}}.data()));
    Zo_Formula purge = SampleJob();
    // A purge can't be stored in this table; the save returns 0 and appends no blank record.
    EXPECT_EQ(hformula_SaveInHistory(true, &purge, nullptr, nullptr, 0.0), 0);
    EXPECT_TRUE(ReadRecords(kLocal, "history").empty());
}

TEST_F(HistorySaveTest, AMissingTableIsAFailureButTheDocumentsStillGetTheJob) {
    std::filesystem::remove(LocalFile("HISTORY.DBF"));
    Zo_Formula job = SampleJob();
    // The table is missing, so the save reports 0, yet both documents get the job.
    EXPECT_EQ(hformula_SaveInHistory(false, &job, nullptr, nullptr, 0.0), 0);
    EXPECT_NE(testing_support::ReadFile(LocalFile("HISTORY.XML")).find("<FORMULA>"), std::string::npos);
    EXPECT_NE(testing_support::ReadFile(LocalFile("XMLHIST.XML")).find("<FORMULA>"), std::string::npos);
}

TEST_F(HistorySaveTest, TheDocumentsAloneCanBeAddedTo) {
    Zo_Formula job = SampleJob();
    // The append returns 0 even when it worked, so the documents are checked to see that it did.
    EXPECT_EQ(hformula_HistoryXMLAppend(&job, nullptr, nullptr), 0) << "0 even when done";
    // A null job also returns 0, so the return alone can't tell the two apart.
    EXPECT_EQ(hformula_HistoryXMLAppend(nullptr, nullptr, nullptr), 0);
    EXPECT_TRUE(History().empty());
    EXPECT_NE(testing_support::ReadFile(LocalFile("HISTORY.XML")).find("<FORMULA>"), std::string::npos);
    EXPECT_NE(testing_support::ReadFile(LocalFile("XMLHIST.XML")).find("<FORMULA>"), std::string::npos);
}

// A failure at any file-system call: the save reports it, and the table holds its records and,
// when the save said so, the new one, whole. Never a blank or partial record.
TEST_F(HistorySaveTest, AFailureAtAnyCallLeavesNoPartialRecord) {
    Zo_Formula job = SampleJob();
    // The first record, with weight 1.0; the faulted saves below add a second with weight 2.0.
    ASSERT_EQ(hformula_SaveInHistory(false, &job, nullptr, nullptr, 1.0), 1);
    const auto before = ReadRecords(kLocal, "history");
    int calls = 0;
    {
        FaultyFileSystem files;
        // Nothing armed: this save only counts the file-system calls a whole save makes.
        ASSERT_EQ(hformula_SaveInHistory(false, &job, nullptr, nullptr, 2.0), 1);
        calls = files.Calls();
    }
    ASSERT_GT(calls, 0);
    // What a save's moment gives: its date and time, and the data set's description and version,
    // which fall back to "UNKNOWN" and 0 when a failed call kept DATACTL from being read.
    auto comparable = [](output_test::StoredRecords records) {
        for (auto& record : records) {
            // Fields 5, 7, 24 and 25 are blanked in every record so only fields that don't change
            // between saves are compared.
            for (size_t field : {5u, 7u, 24u, 25u}) record[field] = "";
        }
        return records;
    };
    const auto after = comparable(ReadRecords(kLocal, "history"));
    ASSERT_EQ(after.size(), 2u);
    for (const auto fault : {FaultyFileSystem::Fault::kFail, FaultyFileSystem::Fault::kCrash}) {
        for (int call = 1; call <= calls; ++call) {
            {
                // Each round drops the second record and packs the table, so every faulted save
                // starts from the one first record.
                Wdbase db;
                hformula_HistorySetDbPathAndName2(&db);
                ASSERT_TRUE(db.Open());
                if (db.RecCount() > 1) {
                    ASSERT_TRUE(db.Goto(2) && db.Delete() && db.Pack());
                }
                ASSERT_TRUE(db.Close());
            }
            int saved;
            {
                FaultyFileSystem files;
                files.Arm(call, fault, EIO);
                // The same weight 2.0 as the counted save, so a save that works gives the same
                // record as `after`.
                saved = hformula_SaveInHistory(false, &job, nullptr, nullptr, 2.0);
            }
            SCOPED_TRACE("fault at call " + std::to_string(call) + " of " + std::to_string(calls));
            const auto now = comparable(ReadRecords(kLocal, "history"));
            // A save that reports success must leave both records whole; any other result may
            // leave the one old record or both, nothing else.
            if (saved) {
                EXPECT_EQ(now, after) << "reported saved, so it is there whole";
            } else {
                EXPECT_TRUE(now == comparable(before) || now == after)
                    << "the old records, or the new one whole";
            }
        }
    }
}

}  // namespace
