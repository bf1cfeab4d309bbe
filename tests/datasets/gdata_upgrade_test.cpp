// Selecting a data set that an older release wrote upgrades every table to the dictionary's
// structure and keeps every record's data.
#include <gmock/gmock.h>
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
        // Tables are compared at kDir plus each table's subdirectory, in the same order Snapshot
        // used, so before[t] belongs to tables[t].
        const std::vector<OldTable> tables = OldDataSet();
        for (size_t t = 0; t < tables.size(); ++t) {
            const std::string dir = kDir + tables[t].below;
            SCOPED_TRACE(dir + ZoGetFileInfo(tables[t].spec)->name);
            EXPECT_EQ(gdata_test::FieldNames(dir, tables[t].spec),
                      gdata_test::DictionaryNames(tables[t].spec));
            // Check info is stripped before comparing, since selection writes it into the records.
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
    // The selected directory is kDir and the data id comes from the old settings.
    EXPECT_EQ(tables.GetDataDir(), kDir);
    EXPECT_EQ(tables.GetDataId(), 3010000101u);
    ExpectUpgraded(before);
    // The selection also leaves a COLORKEY table in the data set.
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
    // The records still equal a single upgrade of the snapshot taken before the first.
    ExpectUpgraded(before);
}

TEST_F(GDataUpgradeTest, UpgradedTablesOpenWithTheirIndexes) {
    ASSERT_TRUE(WriteOld());
    CZotableEx tables;
    ASSERT_EQ(SelectGData(tables, kDir, nullptr, 0), ZO_GDATA_SELECTED);
    Wdbase* blends = tables.Handle(Y_CNT_BLND);
    ASSERT_TRUE(tables.Open(blends));
    // Index 2 is the PTR_ID index.
    ASSERT_TRUE(blends->SelectIdx(2));  // PTR_ID, a field the old table did not have
    // Seek takes the padded five-character key, finds the record, and that record's ID reads "2".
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
    ProblemLog noted;
    // The bases file holds 11 bytes of text, so the upgrade fails and no directory is selected.
    EXPECT_EQ(SelectGData(tables, kDir, nullptr, 0, &noted), ZO_GDATA_NOT_UPGRADED);
    EXPECT_TRUE(tables.GetDataDir().empty());
    EXPECT_THAT(
        noted.failures(),
        testing::ElementsAre("BASES: (-1) \"C:\\GDATA\\OLD\\BASES.DBF\" [is cut short: 11 bytes, less "
                             "than a table's header]"));
    // The failed table's bytes stay as they were.
    std::ifstream in(bases, std::ios::binary);
    EXPECT_EQ(std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>()),
              "not a table");
    // Not recorded as checked: the next selection tries again.
    CZotableEx again;
    // A fresh object pointed at the same directory still finds the advanced check needed.
    again.SetDataDir(kDir);
    std::string last, current;
    EXPECT_TRUE(NeedsAdvancedCheck(again, last, current));
}

TEST_F(GDataUpgradeTest, ABlendListOfAnotherFormIsKeptAndLogged) {
    std::vector<OldTable> tables = OldDataSet();
    OldTable settings = tables[0];
    // Settings row 3 becomes a BLEND_L value that is not a list, and only the settings and
    // table[1] are written.
    settings.rows[3] = {"BLEND_L", "ABC,twelve,X,34"};
    ASSERT_TRUE(gdata_test::WriteOldTable(kDir, settings));
    ASSERT_TRUE(gdata_test::WriteOldTable(kDir, tables[1]));

    CZotableEx set;
    ASSERT_EQ(SelectGData(set, kDir, nullptr, 0), ZO_GDATA_SELECTED);
    std::string value;
    ASSERT_TRUE(set.GetParam("BLEND_L", &value, nullptr));
    // The value that is no list is kept as it was.
    EXPECT_EQ(value, "ABC,twelve,X,34");
    ASSERT_TRUE(set.GetParam("BLEND_S", &value, nullptr));
    EXPECT_EQ(value, "DE   5Y   7");
    // The refusal is written to the log file with code -2, and the selection still succeeds.
    std::ifstream in(ws_.Host(ProblemLog::LogFile()));
    const std::string log((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    EXPECT_NE(log.find("PARAM: (-2) \"C:\\GDATA\\OLD\\PARAM.DBF\" [BLEND_L: \"ABC,twelve,X,34\" is no list"),
              std::string::npos)
        << log;
}

TEST_F(GDataUpgradeTest, AShopsOwnFieldsAndWidenedIdsSurviveAndAreReported) {
    ASSERT_TRUE(WriteOld());
    // CANS carries a field of its own, NOTE.
    ASSERT_TRUE(
        gdata_test::WriteOldTable(kDir, {"",
                                         Y_CANS,
                                         {{"ID", 'C', 5, 0}, {"DESCR", 'C', 24, 0}, {"NOTE", 'C', 20, 0}},
                                         {{"3", "Can", "keep me"}}}));
    // UCOAT's ID is four characters wide.
    ASSERT_TRUE(
        gdata_test::WriteOldTable(kDir, {"",
                                         Y_UCOAT,
                                         {{"ID", 'C', 4, 0}, {"CODE", 'C', 16, 0}, {"DESCR", 'C', 40, 0}},
                                         {{"1", "PRIMER", ""}}}));

    CZotableEx tables;
    ProblemLog noted;
    ASSERT_EQ(SelectGData(tables, kDir, nullptr, 0, &noted), ZO_GDATA_SELECTED);

    std::vector<std::string> names = gdata_test::DictionaryNames(Y_CANS);
    names.push_back("NOTE");
    // The dictionary's fields come first and the extra NOTE follows them.
    EXPECT_EQ(gdata_test::FieldNames(kDir, Y_CANS), names);
    const std::vector<Record> cans = gdata_test::Records(kDir, Y_CANS);
    ASSERT_EQ(cans.size(), 1u);
    EXPECT_EQ(cans[0].at("NOTE"), "keep me");
    tables.SetDataDir(kDir);
    Wdbase* ucoat = tables.Handle(Y_UCOAT);
    ASSERT_TRUE(tables.Open(ucoat));
    // Record 1 is found through the now five-character ID.
    ASSERT_EQ(tables.Select(ucoat, 1), 1);  // the widened id is found as before
    EXPECT_EQ(gdata_test::Trim(ucoat->Read("CODE", 0, 0)), "PRIMER");
    tables.CloseAll();

    const std::string cansLine =
        "CANS: (1) \"C:\\GDATA\\OLD\\CANS.DBF\" [added NOM_Q, CAN_WEIGHT, H_MIN, H_MAX, ZERO_FLAG, FLAGS, "
        "PROD_KEY, SUBP_KEY; kept the shop's own NOTE]";
    const std::string ucoatLine = "UCOAT: (1) \"C:\\GDATA\\OLD\\UCOAT.DBF\" [widened ID (4 to 5)]";
    // The upgrade reports each table's added fields, the kept extra field and the widened ID as
    // changes, with no failures.
    EXPECT_THAT(noted.changes(), testing::IsSupersetOf({cansLine, ucoatLine}));
    EXPECT_TRUE(noted.failures().empty());
    std::ifstream in(ws_.Host(ProblemLog::LogFile()));
    const std::string log((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    EXPECT_THAT(log, testing::HasSubstr(ProblemLog::kUpgradedHeading));
    EXPECT_THAT(log, testing::HasSubstr(cansLine));

    // Nothing left to do: a second selection changes nothing and says so.
    ASSERT_EQ(SelectGData(tables, kDir, nullptr, 1, &noted), ZO_GDATA_SELECTED);
    // noted still held the first selection's lines, so an empty log shows the second selection
    // starts it afresh.
    EXPECT_TRUE(noted.empty());
}

TEST_F(GDataUpgradeTest, AForeignTableIsRefusedSayingWhyAndLeftAsItWas) {
    ASSERT_TRUE(WriteOld());
    // The colorants table is replaced by one with NAME and AMOUNT fields, which share no key field
    // with the dictionary.
    ASSERT_TRUE(gdata_test::WriteOldTable(
        kDir, {"", Y_CNTS, {{"NAME", 'C', 10, 0}, {"AMOUNT", 'N', 8, 2}}, {{"Anna", "12.50"}}}));
    const std::vector<Record> before = gdata_test::Records(kDir, Y_CNTS);

    CZotableEx tables;
    ProblemLog noted;
    EXPECT_EQ(SelectGData(tables, kDir, nullptr, 0, &noted), ZO_GDATA_NOT_UPGRADED);
    // The refused table keeps its records unchanged, and its failure line gives the reason.
    EXPECT_EQ(gdata_test::Records(kDir, Y_CNTS), before);
    EXPECT_THAT(noted.failures(),
                testing::ElementsAre("CNTS: (-1) \"C:\\GDATA\\OLD\\CNTS.DBF\" [REFUSED: shares no key field "
                                     "(ID) with the dictionary's structure]"));
}

}  // namespace
