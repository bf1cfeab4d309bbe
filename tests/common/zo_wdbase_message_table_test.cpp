/*
 * Tests Zo_WdbaseMessageTable, a message table read from a Wdbase record store, through the same
 * lookup and formatting calls used with the in-memory table. SetUp writes a three-row ENGLISH.DBF
 * into a temporary directory and points the store at it with one index on ID+PROG; each test then
 * opens the store or leaves it closed.
 */
#include "common/zo_wdbase_message_table.h"

#include <gtest/gtest.h>

#include "common/zo_error_text.h"
#include "store/wdbase.h"
#include "support/table_builder.h"
#include "support/temp_dir.h"

namespace {

using testing_support::TableBuilder;
using testing_support::TempDir;

// A message table as the dispenser ships it: ID C5 + PROG C2 keyed on index 1, text in STRING.
class WdbaseMessageTableTest : public ::testing::Test {
  protected:
    void SetUp() override {
        // ID is right-aligned in five characters and PROG in two, so a key of the code alone, "
        // 4611", is a prefix of the index key for that row.
        TableBuilder("ID C5, PROG C2, STRING C126")
            .Row({" 4608", " 0", "Head error"})
            .Row({" 4611", " 2", "Valve blocked"})
            .Row({"  100", " 1", "Program one"})
            .Write(tmp_.File("ENGLISH.DBF"));
        const char* names[] = {"ENGLISH"};
        const char* keys[] = {"ID+PROG"};
        ASSERT_TRUE(db_.SetFiles((tmp_.path() + "/").c_str(), "ENGLISH", 1, names, keys));
    }

    TempDir tmp_;
    Wdbase db_;
};

TEST_F(WdbaseMessageTableTest, LooksUpByCodeAndProgram) {
    ASSERT_TRUE(db_.Open());
    Zo_WdbaseMessageTable table(&db_);
    // STRING is 126 characters wide, so the text comes back padded with blanks; the 4611 row has
    // program 2 yet matches, as the key sent carries only the code.
    EXPECT_EQ(Zo_LookupMessage(&table, 4611), "Valve blocked" + std::string(126 - 13, ' '));
    EXPECT_EQ(Zo_LookupMessage(&table, 100, 1).substr(0, 11), "Program one");
    EXPECT_EQ(Zo_LookupMessage(&table, 100, 2), "");
    EXPECT_EQ(Zo_LookupMessage(&table, 4609), "");
    int group = 0;
    int number = 0;
    // 0x1203 is read under its group 0x1200, whose text is trimmed before " N.   3".
    EXPECT_STREQ(Zo_GetHwErrorString(true, 0x1203, &table, nullptr, nullptr, &group, &number),
                 "1203\t (4611) Head error N.   3");
}

TEST_F(WdbaseMessageTableTest, ClosedOrMissingTableGivesNothing) {
    // A store that was set up but not opened makes the table report closed, so lookups give empty;
    // with no store, seeks fail and fields read empty, and formatting falls back to the default.
    Zo_WdbaseMessageTable closed(&db_);
    EXPECT_FALSE(closed.IsOpen());
    EXPECT_EQ(Zo_LookupMessage(&closed, 4608), "");
    Zo_WdbaseMessageTable none(nullptr);
    EXPECT_FALSE(none.SeekKey(" 4608"));
    EXPECT_EQ(none.ReadField("STRING"), "");
    EXPECT_STREQ(Zo_GetHwErrorString(4608, 0, &none, nullptr, "n/a"), "1200\t (4608) n/a");
}

}  // namespace
