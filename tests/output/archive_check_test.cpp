// Checking and upgrading the archive: creation, upgrades that keep every record, the customer
// indexes of the catalogue, data ids, and the short-formula switch.
#include <gtest/gtest.h>

#include <filesystem>

#include "output/hformula_fields.h"
#include "output/hformula_store.h"
#include "output/job_store_fixture.h"
#include "tables/table_set.h"

namespace {

using output_test::JobStoreTest;
using output_test::ReadRecords;
using output_test::RunInProcesses;
using output_test::StoredRecords;

class ArchiveCheckTest : public JobStoreTest {
  protected:
    // An archive of an older layout (no customer fields) holding three records.
    void MakeOldArchive() {
        std::vector<WDBASE_FIELD> fields;
        const FieldList& layout = ArchiveFields();
        for (int i = 0; i < layout.size(); ++i) {
            const std::string name = layout.data()[i].name;
            if (name != "CUS_NAME" && name != "BUILDING" && name != "CUS_ADR")
                fields.push_back(layout.data()[i]);
        }
        fields.push_back(WDBASE_FIELD{});
        Wdbase db;
        ASSERT_TRUE(db.SetFiles(kLocal, "archive", 0, nullptr, nullptr));
        ASSERT_TRUE(db.CreateDb(fields.data()));
        ASSERT_TRUE(db.Open());
        for (int i = 1; i <= 3; ++i) {
            ASSERT_TRUE(db.AppendBlank());
            ASSERT_TRUE(db.WriteLong("ID", i));
            ASSERT_TRUE(db.WriteString("KEY1", ("COLOUR " + std::to_string(i)).c_str()));
            ASSERT_TRUE(db.WriteString("FORMULA", "1,2.5"));
            ASSERT_TRUE(db.WriteString("DATAID", "         7"));
        }
        ASSERT_TRUE(db.Close());
    }

    static int FieldCount() {
        Wdbase db;
        db.SetFiles(kLocal, "archive", 0, nullptr, nullptr);
        return db.Open() ? db.FieldCount() : -1;
    }
};

TEST_F(ArchiveCheckTest, AMissingArchiveIsCreatedOnlyWhenAsked) {
    EXPECT_EQ(hformula_CheckUpdateArchive(nullptr, 0, 0, 0), 0);
    EXPECT_FALSE(std::filesystem::exists(LocalFile("ARCHIVE.DBF")));
    CZotable tables;
    tables.SetDataId(1);
    ASSERT_EQ(hformula_CheckUpdateArchive(&tables, 0, 0, 1), 1);
    EXPECT_EQ(FieldCount(), ArchiveFields().size());
    EXPECT_EQ(hformula_CheckUpdateArchive(static_cast<Wdbase*>(nullptr)), 0);
}

TEST_F(ArchiveCheckTest, AnOlderLayoutIsUpgradedWithEveryRecordKept) {
    MakeOldArchive();
    const StoredRecords before = ReadRecords(kLocal, "archive");
    ASSERT_EQ(hformula_CheckUpdateArchive(nullptr, 0, 0, 0), 1);
    EXPECT_EQ(FieldCount(), ArchiveFields().size());
    StoredRecords after = ReadRecords(kLocal, "archive");
    ASSERT_EQ(after.size(), before.size());
    for (size_t r = 0; r < after.size(); ++r) {
        // The customer fields come last and are blank; the record refresh found no customers.
        after[r].resize(before[r].size());
    }
    EXPECT_EQ(after, before);

    // The same check through a handle, as the leftover-batch tables use it: nothing to do now.
    Wdbase db;
    db.SetFiles(kLocal, "archive", 0, nullptr, nullptr);
    EXPECT_EQ(hformula_CheckUpdateArchive(&db), 1);
    EXPECT_FALSE(db.IsOpen());
}

TEST_F(ArchiveCheckTest, ADataIdBecomesEveryRecords) {
    MakeOldArchive();
    ASSERT_EQ(hformula_CheckUpdateArchive(nullptr, 0, 1, 0), 1);
    for (const auto& record : ReadRecords(kLocal, "archive")) EXPECT_EQ(record[3], "         1");
}

// What one run of a program does to the catalogue.
bool CatalogueGainsCustomerIndexesOnce(const std::string& localDir) {
    const YTABLE& entry = *ZoGetFileInfo(Y_ARCHIVE);
    if (entry.idx_count != 6) return false;
    CZotable tables;
    if (hformula_CheckUpdateArchive(&tables, 0, 0, 1) != 1 ||
        hformula_CheckUpdateArchive(&tables, 0, 0, 1) != 1)
        return false;
    const bool indexed = entry.idx_count == 8 && std::string(entry.idx_names[6]) == "arc_cus" &&
                         std::string(entry.idx_keys[6]) == "CUS_NAME+CUS_ADR" &&
                         std::string(entry.idx_names[7]) == "arc_cid" &&
                         std::string(entry.idx_keys[7]) == "CUS_ID";
    // The handle the check used is bound to the new entry and builds the new index files.
    Wdbase* db = tables.Handle(Y_ARCHIVE);
    const bool bound = db->GetIdxCount() == 8 && tables.Open(db) && db->SelectIdx(8);
    db->Close();
    return indexed && bound && std::filesystem::exists(localDir + "/ARC_CID.NTX") &&
           std::filesystem::exists(localDir + "/ARC_CUS.NTX");
}

TEST_F(ArchiveCheckTest, TheCatalogueGainsTheCustomerIndexesOnce) {
    // The catalogue is process-wide: a fresh run of this program sees it as a program starts.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(_exit(CatalogueGainsCustomerIndexesOnce(ws_.Host(kLocal)) ? 0 : 1),
                testing::ExitedWithCode(0), "");
}

TEST_F(ArchiveCheckTest, TheShortFormulaSwitchLastsForTheRun) {
    EXPECT_TRUE(RunInProcesses(1, [&](int) {
        if (hformula_CheckUpdateArchive(nullptr, 1, 0, 1) != 1) return false;
        Wdbase db;
        db.SetFiles(kLocal, "archive", 0, nullptr, nullptr);
        const bool created = db.Open() && db.FieldLen("FORMULA") == 128;
        db.Close();
        return created && ArchiveFields().Find("FORMULA")->length == 128;
    }));
    // A 250-wide formula field stays wider than the short layout: it is kept, not cut.
    ASSERT_EQ(hformula_CheckUpdateArchive(nullptr, 0, 0, 1), 1);
    EXPECT_TRUE(RunInProcesses(1, [&](int) {
        Wdbase db;
        db.SetFiles(kLocal, "archive", 0, nullptr, nullptr);
        const bool checked = hformula_CheckUpdateArchive(nullptr, 1, 0, 0) == 1 && db.Open();
        return checked && db.FieldLen("FORMULA") == 250;
    }));
}

}  // namespace
