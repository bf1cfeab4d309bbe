// Selecting a data set that an older release wrote upgrades every table to the dictionary's
// structure and keeps every record's data.
#include <gtest/gtest.h>

#include <fstream>
#include <iterator>

#include "datasets/gdata_selection.h"
#include "datasets/problem_log.h"
#include "datasets/program_signature.h"
#include "old_data_set.h"
#include "platform/file_system.h"

namespace {

using gdata_test::OldDataSet;
using gdata_test::OldTable;
using gdata_test::Record;

class GDataUpgradeTest : public gdata_test::GDataTest {
  protected:
    // Every table of the old data set has the dictionary's structure and its records, upgraded.
    void ExpectUpgraded(const std::vector<std::vector<Record>>& before) {
        const std::vector<OldTable> tables = OldDataSet();
        for (size_t t = 0; t < tables.size(); ++t) {
            const std::string dir = kDir + tables[t].below;
            SCOPED_TRACE(dir + ZoGetFileInfo(tables[t].spec)->name);
            EXPECT_EQ(gdata_test::FieldNames(dir, tables[t].spec),
                      gdata_test::DictionaryNames(tables[t].spec));
            EXPECT_EQ(gdata_test::WithoutCheckInfo(gdata_test::Records(dir, tables[t].spec)),
                      gdata_test::Upgraded(tables[t].spec, before[t]));
        }
    }

    std::vector<std::vector<Record>> Snapshot() {
        std::vector<std::vector<Record>> records;
        for (const OldTable& table : OldDataSet())
            records.push_back(gdata_test::Records(kDir + table.below, table.spec));
        return records;
    }
};

TEST_F(GDataUpgradeTest, UpgradesEveryTableAndKeepsItsRecords) {
    ASSERT_TRUE(WriteOld());
    const auto before = Snapshot();
    ASSERT_EQ(before[4].size(), 2u);  // the blend table was written

    CZotableEx tables;
    ASSERT_EQ(SelectGData(tables, kDir, nullptr, 0), ZO_GDATA_SELECTED);
    EXPECT_EQ(tables.GetDataDir(), kDir);
    EXPECT_EQ(tables.GetDataId(), 3010000101u);
    ExpectUpgraded(before);
    EXPECT_TRUE(platform::FileExists(std::string(kDir) + "COLORKEY.DBF"));
}

TEST_F(GDataUpgradeTest, SelectingAgainChangesNothing) {
    ASSERT_TRUE(WriteOld());
    const auto before = Snapshot();
    CZotableEx tables;
    ASSERT_EQ(SelectGData(tables, kDir, nullptr, 0), ZO_GDATA_SELECTED);
    // The blend tables now hold PTR_ID: a second upgrade must keep it, not take it for a field
    // still to be renamed.
    ASSERT_EQ(SelectGData(tables, kDir, nullptr, 1), ZO_GDATA_SELECTED);
    ExpectUpgraded(before);
}

TEST_F(GDataUpgradeTest, UpgradedTablesOpenWithTheirIndexes) {
    ASSERT_TRUE(WriteOld());
    CZotableEx tables;
    ASSERT_EQ(SelectGData(tables, kDir, nullptr, 0), ZO_GDATA_SELECTED);
    Wdbase* blends = tables.Handle(Y_CNT_BLND);
    ASSERT_TRUE(tables.Open(blends));
    ASSERT_TRUE(blends->SelectIdx(2));  // PTR_ID, a field the old table did not have
    EXPECT_EQ(blends->Seek("    3"), 1);
    EXPECT_EQ(gdata_test::Trim(blends->Read("ID", 0, 0)), "2");
    tables.CloseAll();
}

TEST_F(GDataUpgradeTest, ATableThatCannotBeUpgradedFailsTheSelectionAndIsLeftAlone) {
    ASSERT_TRUE(WriteOld());
    // A bases table that is no table at all: it cannot be converted.
    const std::string bases = ws_.Host(std::string(kDir) + "BASES.DBF");
    {
        std::ofstream out(bases, std::ios::binary);
        out << "not a table";
    }
    CZotableEx tables;
    EXPECT_EQ(SelectGData(tables, kDir, nullptr, 0), ZO_GDATA_NOT_UPGRADED);
    EXPECT_TRUE(tables.GetDataDir().empty());
    std::ifstream in(bases, std::ios::binary);
    EXPECT_EQ(std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>()),
              "not a table");
    // Not recorded as checked: the next selection tries again.
    CZotableEx again;
    again.SetDataDir(kDir);
    std::string last, current;
    EXPECT_TRUE(NeedsAdvancedCheck(again, last, current));
}

TEST_F(GDataUpgradeTest, ABlendListOfAnotherFormIsKeptAndLogged) {
    std::vector<OldTable> tables = OldDataSet();
    OldTable settings = tables[0];
    settings.rows[3] = {"BLEND_L", "ABC,twelve,X,34"};
    ASSERT_TRUE(gdata_test::WriteOldTable(kDir, settings));
    ASSERT_TRUE(gdata_test::WriteOldTable(kDir, tables[1]));

    CZotableEx set;
    ASSERT_EQ(SelectGData(set, kDir, nullptr, 0), ZO_GDATA_SELECTED);
    std::string value;
    ASSERT_TRUE(set.GetParam("BLEND_L", &value, nullptr));
    EXPECT_EQ(value, "ABC,twelve,X,34");
    ASSERT_TRUE(set.GetParam("BLEND_S", &value, nullptr));
    EXPECT_EQ(value, "DE   5Y   7");
    std::ifstream in(ws_.Host(ProblemLog::LogFile()));
    const std::string log((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    EXPECT_NE(log.find("PARAM: (-2) \"C:\\GDATA\\OLD\\PARAM.DBF\" [BLEND_L: \"ABC,twelve,X,34\" is no list"),
              std::string::npos)
        << log;
}

}  // namespace
