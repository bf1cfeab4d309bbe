/*
 * Tests signatures of the form "name #version [date] (time)". GetSignatureData splits a given
 * signature into its four parts, or, handed an empty one, fills in this program's current
 * signature. NeedsAdvancedCheck compares the signature stored as a data set's last check with the
 * current one. Its cases share one settings table, written once; the first case runs before any
 * entry is stored.
 */
#include "datasets/program_signature.h"

#include <gtest/gtest.h>

#include "dictionary/table_set_ex.h"
#include "old_data_set.h"

namespace {

// Invalid cases give no parts, since every part of a failed split is expected to come back empty.
struct SignatureCase {
    const char* text;
    bool valid;
    const char* name = "";
    const char* version = "";
    const char* date = "";
    const char* time = "";
};

// Blanks around each part are dropped and the name ends at the last "#", so "A#B" keeps its own.
// The date must be 4-2-2 digits and the time 2:2:2, with "#", "[" and "(" in that order.
TEST(ProgramSignatureTest, GetSignatureDataSplitsOnlyWholeSignatures) {
    const SignatureCase cases[] = {
        {"X #1.0 [2020-01-02] (03:04:05)", true, "X", "1.0", "2020-01-02", "03:04:05"},
        {"  Tint Pro  #  2.1 b  [ 2020-01-02 ]( 03:04:05 )", true, "Tint Pro", "2.1 b", "2020-01-02",
         "03:04:05"},
        {"A#B #3 [2020-01-02] (03:04:05)", true, "A#B", "3", "2020-01-02", "03:04:05"},  // the last "#"
        {"X #1.0 [2020-01-02] (03:04:05", false},                                        // no ")"
        {"#1.0 [2020-01-02] (03:04:05)", false},                                         // "#" first
        {" #1.0 [2020-01-02] (03:04:05)", false},                                        // no name
        {"X # [2020-01-02] (03:04:05)", false},                                          // no version
        {"X #1.0 [2020-1-2] (03:04:05)", false},                                         // short date
        {"X #1.0 [2020-01-02] (3:04:05)", false},                                        // short time
        {"X #1.0 (03:04:05) [2020-01-02]", false},                                       // out of order
        {"X [2020-01-02] #1.0 (03:04:05)", false},
    };
    for (const SignatureCase& c : cases) {
        SCOPED_TRACE(c.text);
        std::string signature = c.text;
        // The outputs start as "old" to show that a failed split clears them rather than leaving
        // them. The last check shows that a given signature is never changed.
        std::string name = "old", version = "old", date = "old", time = "old";
        EXPECT_EQ(GetSignatureData(signature, name, version, date, time), c.valid);
        EXPECT_EQ(name, c.valid ? c.name : "");
        EXPECT_EQ(version, c.valid ? c.version : "");
        EXPECT_EQ(date, c.valid ? c.date : "");
        EXPECT_EQ(time, c.valid ? c.time : "");
        EXPECT_EQ(signature, c.text);
    }
}

TEST(ProgramSignatureTest, AnEmptySignatureIsThisProgramsNow) {
    std::string signature, name, version, date, time;
    ASSERT_TRUE(GetSignatureData(signature, name, version, date, time));
    // An empty input is filled with this program's name and version, followed by the date and the
    // time.
    EXPECT_TRUE(signature.starts_with("zotable #" ZO_VERSION " [")) << signature;
    EXPECT_EQ(name, "zotable");
    EXPECT_EQ(version, ZO_VERSION);
    EXPECT_EQ(date[4], '-');
    EXPECT_EQ(time[2], ':');
}

class NeedsAdvancedCheckTest : public gdata_test::GDataTest {};

TEST_F(NeedsAdvancedCheckTest, OnlyThisNameAndVersionSkipTheCheck) {
    const std::string now = GetSignature();
    // Another case of the name and another date and time still match, so only the name, ignoring
    // case, and the version decide.
    const std::string same_other_case = "ZOTABLE #" + std::string(ZO_VERSION) + " [1999-12-31] (23:59:59)";
    struct Case {
        const char* name;
        bool stored;
        std::string comment;
        bool needed;
    };
    const Case cases[] = {
        {"no entry", false, "", true},
        {"invalid", true, "zotable " ZO_VERSION, true},
        {"other version", true, "zotable #0.0.0-old [2020-01-02] (03:04:05)", true},
        {"other program", true, "tinter #" ZO_VERSION " [2020-01-02] (03:04:05)", true},
        {"this program", true, now, false},
        {"this program, other case and time", true, same_other_case, false},
    };
    // Written with a COMMENT field wide enough for a full signature.
    const gdata_test::OldTable settings{
        "", Y_PARAM, {{"KEY", 'C', 16, 0}, {"VALUE", 'C', 254, 0}, {"COMMENT", 'C', 254, 0}}, {}};
    ASSERT_TRUE(gdata_test::WriteOldTable(kDir, settings));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CZotableEx tables;
        tables.SetDataDir(kDir);
        if (c.stored) {
            ASSERT_TRUE(tables.SetParamLastCheck("v", c.comment));
        }
        // `last` starts as "x" to show that it is cleared when no entry exists. `current` always
        // comes back as a valid signature carrying this version.
        std::string last = "x", current;
        EXPECT_EQ(NeedsAdvancedCheck(tables, last, current), c.needed);
        // The stored comment comes back as it was stored, even when it does not parse.
        EXPECT_EQ(last, c.stored ? c.comment : "");
        std::string name, version, date, time;
        EXPECT_TRUE(GetSignatureData(current, name, version, date, time));
        EXPECT_EQ(version, ZO_VERSION);
    }
}

}  // namespace
