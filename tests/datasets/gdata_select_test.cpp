// Selecting a data set by its directory: result codes, the check decision and what a failed
// selection leaves.
#include <gtest/gtest.h>

#include "datasets/gdata_selection.h"
#include "datasets/program_signature.h"
#include "old_data_set.h"
#include "platform/file_system.h"
#include "recording_progress.h"

namespace {

using gdata_test::OldDataSet;
using gdata_test::WriteOldTable;

class GDataSelectTest : public gdata_test::GDataTest {
  protected:
    // Settings and colorants, and a product whose directory is missing (the tree check makes it).
    void WriteSmall(const std::vector<std::vector<std::string>>& settings) {
        std::vector<gdata_test::OldTable> tables = OldDataSet();
        tables[0].rows = settings;
        // Only the first three tables of the old set are written, with the settings rows replaced
        // by the ones given.
        for (size_t t : {0, 1, 2}) ASSERT_TRUE(WriteOldTable(kDir, tables[t]));
    }
    std::string ProductDir() const { return std::string(kDir) + "P1"; }
};

TEST_F(GDataSelectTest, FailuresLeaveNoDataSet) {
    struct Case {
        const char* name;
        bool settings;
        std::vector<std::vector<std::string>> rows;
        const char* dir;
        int expected;
    };
    // The cases cover a missing directory, a colorants table without settings, settings with no
    // DATAID, and a DATAID of 0.
    const Case cases[] = {
        {"missing directory", false, {}, "C:\\GDATA\\NONE", ZO_GDATA_BAD_DIR},
        {"no settings table", false, {}, kDir, ZO_GDATA_NO_SETTINGS},
        {"no data id", true, {{"CODEPAGE", "850"}}, kDir, ZO_GDATA_NO_DATAID},
        {"data id zero", true, {{"DATAID", "0"}}, kDir, ZO_GDATA_NO_DATAID},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_TRUE(Zo_MkDir(kDir));
        if (c.settings) {
            WriteSmall(c.rows);
        } else {
            ASSERT_TRUE(WriteOldTable(kDir, OldDataSet()[1]));
        }
        CZotableEx tables;
        // A directory selected earlier is dropped by the failed selection, so both the directory
        // and the id end empty.
        tables.SetDataDir("C:\\GDATA\\EARLIER\\");
        EXPECT_EQ(SelectGData(tables, c.dir, nullptr, 0), c.expected);
        EXPECT_EQ(tables.GetDataDir(), "");
        EXPECT_EQ(tables.GetDataId(), 0u);
        // The settings table and its index are deleted so that the next case starts without them.
        platform::DeleteFile(std::string(kDir) + "PARAM.DBF");
        platform::DeleteFile(std::string(kDir) + "PARAM.NTX");
    }
}

TEST_F(GDataSelectTest, ChecksOncePerProgramVersion) {
    WriteSmall({{"DATAID", "3010000101"}});
    CZotableEx tables;
    // Flags without bit 0: upgraded, not checked; the check is recorded all the same.
    ASSERT_EQ(SelectGData(tables, std::string(" ") + kDir + " ", nullptr, 16), ZO_GDATA_SELECTED);
    EXPECT_FALSE(platform::IsDirectory(ProductDir()));
    std::string value, comment, name, version, date, time;
    ASSERT_TRUE(tables.GetParamLastCheck(value, comment));
    // The last-check comment is a program signature, and its version is the running one.
    ASSERT_TRUE(GetSignatureData(comment, name, version, date, time)) << comment;
    EXPECT_EQ(version, ZO_VERSION);

    // With flags 0 and this version already recorded, the tree check is skipped.
    ASSERT_EQ(SelectGData(tables, kDir, nullptr, 0), ZO_GDATA_SELECTED);
    EXPECT_FALSE(platform::IsDirectory(ProductDir()));  // checked by this version already

    // An older version recorded in the comment makes the next selection with flags 0 check again.
    ASSERT_TRUE(tables.SetParamLastCheck("kept", "zotable #0.0.0-old [2020-01-02] (03:04:05)"));
    ASSERT_EQ(SelectGData(tables, kDir, nullptr, 0), ZO_GDATA_SELECTED);
    EXPECT_TRUE(platform::IsDirectory(ProductDir()));  // the tree check made it
    ASSERT_TRUE(tables.GetParamLastCheck(value, comment));
    // The check keeps the setting's value and rewrites only its comment with the current version.
    EXPECT_EQ(value, "kept");
    EXPECT_NE(comment.find(ZO_VERSION), std::string::npos);

    // Flags given make the check run whatever the setting says.
    ASSERT_TRUE(platform::RemoveDirectory(ProductDir()));
    // The previous check recorded this version, so flags 0 skip the check and the directory stays
    // missing.
    ASSERT_EQ(SelectGData(tables, kDir, nullptr, 0), ZO_GDATA_SELECTED);
    EXPECT_FALSE(platform::IsDirectory(ProductDir()));
    ASSERT_EQ(SelectGData(tables, kDir, nullptr, 1), ZO_GDATA_SELECTED);
    EXPECT_TRUE(platform::IsDirectory(ProductDir()));
}

TEST_F(GDataSelectTest, ProgressStartsAndEndsWithTheFrame) {
    WriteSmall({{"DATAID", "3010000101"}});
    dataset_test::RecordingProgress progress;
    CZotableEx tables;
    ASSERT_EQ(SelectGData(tables, kDir, &progress, 16), ZO_GDATA_SELECTED);
    const auto& m = progress.messages;
    // Three opening and three closing messages need at least six messages in all.
    ASSERT_GE(m.size(), 6u);
    EXPECT_EQ(std::vector(m.begin(), m.begin() + 3), dataset_test::kOpening);
    EXPECT_EQ(std::vector(m.end() - 3, m.end()), dataset_test::kClosing);
    const auto texts = progress.Texts();
    // One progress text names the settings table's full path.
    EXPECT_NE(std::find(texts.begin(), texts.end(), std::string(kDir) + "PARAM.DBF"), texts.end());
}

}  // namespace
