/*
 * Checks two descriptor types against worked cases: Zo_FVersDescr splits a description line into a
 * version and a pure description and rebuilds the line, while Zo_GDataID builds a ten-character
 * data id text from an id and a version or reads the version back from such a text. Refusal cases
 * check that a failed setter keeps the earlier values.
 */
#include <gtest/gtest.h>

#include "datasets/fvers_descr.h"
#include "datasets/gdata_id.h"

namespace {

TEST(FVersDescrTest, SplitsAndRebuildsDescriptionLines) {
    // Each case gives a line, the version and description it splits into, and the line rebuilt
    // from them; the version is rebuilt with two decimals in six columns, so "2" returns as "2.00
    // Two", "12.50" leaves one blank and an empty description leaves only "3.00".
    struct Case {
        const char* line;
        const char* version;
        const char* descr;
        const char* complete;
    } cases[] = {
        {"1.05  ABC", "1.05", "ABC", "1.05  ABC"},
        {"NoBlankAtAll", "1.00", "NoBlankAtAll", "1.00  NoBlankAtAll"},
        // The first blank lies after the sixth character: all of it is description.
        {"Interior paints", "1.00", "Interior paints", "1.00  Interior paints"},
        {"12.50 Facade", "12.50", "Facade", "12.50 Facade"},
        {"2 Two", "2", "Two", "2.00  Two"},
        {"1.10", "1.00", "1.10", "1.00  1.10"},
        {"3.00  ", "3.00", "", "3.00"},
        {"1.00  A description longer than twenty-six", "1.00", "A description longer than twenty-six",
         "1.00  A description longer than"},
    };
    for (const Case& c : cases) {
        Zo_FVersDescr descr;
        EXPECT_TRUE(descr.Init(c.line));
        // Seeded with "stale" so the getters must replace the out-parameter rather than append to
        // it.
        std::string text = "stale";
        EXPECT_EQ(descr.GetVersion(), c.version) << c.line;
        EXPECT_EQ(descr.GetPureDescr(text), c.descr) << c.line;
        EXPECT_EQ(descr.GetCompleteDescr(text), c.complete) << c.line;
    }
}

TEST(FVersDescrTest, VersionsMustBeNonNegativeNumbers) {
    Zo_FVersDescr descr;
    descr.Init("1.05  ABC");
    for (const char* refused : {static_cast<const char*>(nullptr), "-1.00", "abc", "", " "}) {
        EXPECT_FALSE(descr.SetVersion(refused)) << (refused ? refused : "null");
        EXPECT_EQ(descr.GetVersion(), "1.05");
    }
    // Accepted text is stored as given (the copy returns " 2.5"); only the rebuilt line formats
    // it, as "2.50".
    EXPECT_TRUE(descr.SetVersion(" 2.5"));
    EXPECT_TRUE(descr.SetPureDescr("Other"));
    std::string line;
    EXPECT_EQ(descr.GetCompleteDescr(line), "2.50  Other");
    Zo_FVersDescr copy = descr;
    EXPECT_EQ(copy.GetVersion(), " 2.5");
}

// Traced from the first case: "3", the version's whole part in two digits ("01"), the id's fifth
// to ninth digits ("45678"), then the hundredths ("05"); 42 right-aligned in ten columns leaves
// blanks there.
TEST(GDataIDTest, BuildsTheDataIdTextFromIdAndVersion) {
    struct Case {
        uint32_t absId;
        const char* version;
        const char* idText;
    } cases[] = {
        {1234567890, " 1.05", "3014567805"},
        {1234567890, "1.05", "3014567805"},  // the same version without its leading blank
        {1234567890, "10.25", "3104567825"},
        {1234567890, "0.5", "3004567850"},
        {42, " 1.05", "301     05"},  // a short id leaves blank columns
        {4000000000u, "2.00", "3020000000"},
    };
    for (const Case& c : cases) {
        Zo_GDataID id;
        ASSERT_TRUE(id.SetData(c.absId, c.version)) << c.version;
        std::string text;
        EXPECT_EQ(id.GetDataIDString(text), c.idText) << c.absId << " " << c.version;
        EXPECT_EQ(id.GetAbsDataID(), c.absId);
        EXPECT_EQ(id.GetVersion(), c.version);
    }
}

TEST(GDataIDTest, RefusedInputsLeaveTheObjectUnchanged) {
    Zo_GDataID id;
    ASSERT_TRUE(id.SetData(1234567890, " 1.05"));
    EXPECT_FALSE(id.SetData(0, " 1.05"));
    // "100.00" is refused since its whole part would need three digits.
    for (const char* version : {static_cast<const char*>(nullptr), "-1.00", "abc", "100.00"}) {
        EXPECT_FALSE(id.SetData(1111111111, version)) << (version ? version : "null");
        EXPECT_FALSE(id.SetVersion(version)) << (version ? version : "null");
    }
    for (const char* text : {"", "4014567805", "301456", "3x14567805", "30145678x5"}) {
        EXPECT_FALSE(id.SetData(1111111111, std::string(text))) << text;
    }
    std::string text;
    EXPECT_EQ(id.GetDataIDString(text), "3014567805");
    EXPECT_EQ(id.GetAbsDataID(), 1234567890u);
    EXPECT_EQ(id.GetVersion(), " 1.05");
}

TEST(GDataIDTest, VersionOfADataIdTextKeepsItsHundredths) {
    Zo_GDataID id;
    ASSERT_TRUE(id.SetData(1234567890, " 1.05"));
    Zo_GDataID parsed;
    // From a text, the version comes from its digits and the id from the argument; no text is
    // stored, so GetDataIDString then gives "".
    ASSERT_TRUE(parsed.SetData(77, std::string("3014567805")));
    EXPECT_EQ(parsed.GetVersion(), "1.05");  // not "1.5": 05 is five hundredths
    EXPECT_EQ(parsed.GetAbsDataID(), 77u);
    std::string text = "stale";
    EXPECT_EQ(parsed.GetDataIDString(text), "");  // the text itself is not taken over

    // The version read back agrees with the description line's version.
    ASSERT_TRUE(parsed.SetData(1234567890, std::string("3104567825")));
    EXPECT_EQ(parsed.GetVersion(), "10.25");

    // A new version rebuilds the text with the stored id.
    ASSERT_TRUE(id.SetVersion("2.10"));
    EXPECT_EQ(id.GetDataIDString(text), "3024567810");
    Zo_GDataID copy = id;
    EXPECT_EQ(copy.GetDataIDString(text), "3024567810");
}

}  // namespace
