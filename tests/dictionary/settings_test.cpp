/*
 * Exercises the typed settings of CZotableEx, each kept as a key, value and comment record in the
 * parameter table. SetUp creates that table empty in a directory of its own. The tests check that
 * every setter reads back, that keys match whole, and that overlong values or keys are refused.
 * They also check that a read restores the table's open state, index and record, and what getters
 * and setters do when the table is missing.
 */
#include <gtest/gtest.h>

#include <string>

#include "dictionary/table_set_ex.h"
#include "dictionary_fixture.h"
#include "platform/code_page.h"
#include "platform/file_system.h"

namespace {

constexpr const char* kDir = "C:\\GDATA\\SET\\";

class SettingsTest : public dictionary_test::WorkstationTest {
  protected:
    void SetUp() override {
        ASSERT_TRUE(platform::MakeDirectories(kDir));
        tables_.SetDataDir(kDir);
        ASSERT_TRUE(tables_.Create(Y_PARAM));
    }
    CZotableEx tables_;
};

TEST_F(SettingsTest, EverySettingReadsBackWhatWasWritten) {
    // The last argument picks one of two separate id settings; the false one is stored under the
    // key DATAID, as the GetParam call below shows.
    EXPECT_TRUE(tables_.SetParamGdataId("3014567800", "made here", false));
    EXPECT_TRUE(tables_.SetParamGdataId("1234567890", "", true));
    EXPECT_TRUE(tables_.SetParamCodePage("1252", ""));
    EXPECT_TRUE(tables_.SetParamHTMLPath("C:\\HTMLDATA\\SHOP", ""));
    EXPECT_TRUE(tables_.SetParamFrmHistoryEnabled(true, ""));
    // The comment, brackets and punctuation included, must come back unchanged.
    EXPECT_TRUE(tables_.SetParamLastCheck("flags 3", "Tinter #2.1 [2026-12-12] (10:11:12)"));

    EXPECT_EQ(tables_.GetParamGdataId(false), 3014567800u);
    EXPECT_EQ(tables_.GetParamGdataId(true), 1234567890u);
    EXPECT_EQ(tables_.GetParamCodePage(), 1252u);
    EXPECT_EQ(tables_.GetParamHTMLPath(), "C:\\HTMLDATA\\SHOP");
    EXPECT_TRUE(tables_.GetParamFrmHistoryEnabled());
    std::string value, comment;
    EXPECT_TRUE(tables_.GetParamLastCheck(value, comment));
    EXPECT_EQ(value, "flags 3");
    EXPECT_EQ(comment, "Tinter #2.1 [2026-12-12] (10:11:12)");
    EXPECT_TRUE(tables_.GetParam("DATAID", &value, &comment));
    EXPECT_EQ(comment, "made here");

    // Writing a key again replaces its record.
    EXPECT_TRUE(tables_.SetParamFrmHistoryEnabled(false, "off"));
    EXPECT_FALSE(tables_.GetParamFrmHistoryEnabled());
    Wdbase* param = tables_.Handle(Y_PARAM);
    ASSERT_TRUE(tables_.Open(param));
    // Six settings were written and one was written twice; six records show that the second write
    // replaced the first.
    EXPECT_EQ(param->RecCount(), 6);
}

TEST_F(SettingsTest, KeysAreMatchedWholeNotByTheirBeginning) {
    // DATAIDX starts with DATAID, but the id getter must not read it.
    ASSERT_TRUE(tables_.SetParam("DATAIDX", "77", ""));
    EXPECT_EQ(tables_.GetParamGdataId(false), 0u);
    // Writing DATAID adds its own record and leaves DATAIDX at 77.
    ASSERT_TRUE(tables_.SetParamGdataId("5", "", false));
    EXPECT_EQ(tables_.GetParamGdataId(false), 5u);
    std::string value;
    ASSERT_TRUE(tables_.GetParam("DATAIDX", &value, nullptr));
    EXPECT_EQ(value, "77");
}

TEST_F(SettingsTest, ValueLongerThanItsFieldIsRefused) {
    const std::string too_long(300, 'x');
    // A 300-character value or comment is refused and nothing is stored, so the getters below find
    // no record.
    EXPECT_FALSE(tables_.SetParamHTMLPath(too_long, ""));
    EXPECT_FALSE(tables_.SetParamLastCheck("v", too_long));
    // The key field is narrower than 20 characters as well.
    EXPECT_FALSE(tables_.SetParam(std::string(20, 'K'), "1", ""));
    EXPECT_EQ(tables_.GetParamHTMLPath(), "");
    std::string value, comment;
    EXPECT_FALSE(tables_.GetParamLastCheck(value, comment));
}

TEST_F(SettingsTest, ReadingLeavesTheTableWhereItStood) {
    ASSERT_TRUE(tables_.SetParamCodePage("850", ""));
    ASSERT_TRUE(tables_.SetParamGdataId("9", "", false));
    Wdbase* param = tables_.Handle(Y_PARAM);
    ASSERT_TRUE(tables_.Open(param));
    // A getter must put back the index and record the caller had chosen and leave the table open.
    param->SelectIdx(0);
    param->Goto(2);
    EXPECT_EQ(tables_.GetParamCodePage(), 850u);
    EXPECT_TRUE(param->IsOpen());
    EXPECT_EQ(param->SelectedIdx(), 0);
    EXPECT_EQ(param->RecNo(), 2);
}

TEST_F(SettingsTest, WithoutParameterTableGettersAnswerNothingAndSettersFail) {
    CZotableEx other;
    other.SetDataDir("C:\\GDATA\\NONE\\");
    EXPECT_EQ(other.GetParamGdataId(false), 0u);
    EXPECT_EQ(other.GetParamCodePage(), 0u);
    EXPECT_EQ(other.GetParamHTMLPath(), "");
    EXPECT_FALSE(other.GetParamFrmHistoryEnabled());
    EXPECT_FALSE(other.SetParamCodePage("850", ""));
    // The system code page comes from the platform, not from any table.
    EXPECT_EQ(CZotableEx::GetSystemCodePage(), platform::OemCodePage());
}

}  // namespace
