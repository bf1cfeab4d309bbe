/*
 * Tests the saving of values a user set in a data set's tables and their restoring into the same
 * or a later release. A group is a header line followed by table and field lines chosen by seven
 * flags. Zo_GetGDataUserDataItem turns a group into item lines holding every live record's value,
 * and Zo_SetGDataUserDataItem writes such lines back, refusing any that do not fit the target
 * field. The split functions parse groups and item lines into padded columns, and
 * Zo_DeltaGDataUserDataItem keeps the lines of a newer list that an older one lacks. BuildDataSet
 * writes the tables, and FieldOf reads single stored values back.
 */
#include "datasets/user_data.h"

#include <gtest/gtest.h>

#include "datasets/user_data_layout.h"
#include "dictionary/table_set_ex.h"
#include "formula/c_format.h"
#include "support/dataset_builder.h"

namespace {

using testing_support::Cell;
using testing_support::DatasetBuilder;
using testing_support::FieldDef;

constexpr const char* kDir = "C:\\GDATA\\01\\";

// Field layout shared by the base and colorant tables. Only COST varies in width, to stand for a
// later release.
std::vector<FieldDef> BaseFields(int costLength, int costDecimals) {
    return {{"ID", 'C', 5, 0},
            {"CODE", 'C', 16, 0},
            {"DESCR", 'C', 40, 0},
            {"SPEC_W", 'N', 9, 3},
            {"COST", 'N', costLength, costDecimals},
            {"PROD_KEY", 'C', 5, 0},
            {"SUBP_KEY", 'C', 5, 0}};
}

// Can table layout in which only FLAGS varies in width.
std::vector<FieldDef> CanFields(int flagsLength) {
    return {{"ID", 'C', 5, 0},
            {"DESCR", 'C', 24, 0},
            {"NOM_Q", 'N', 9, 3},
            {"H_MIN", 'N', 3, 0},
            {"H_MAX", 'N', 3, 0},
            {"ZERO_FLAG", 'L', 1, 0},
            {"FLAGS", 'C', flagsLength, 0},
            {"PROD_KEY", 'C', 5, 0},
            {"SUBP_KEY", 'C', 5, 0}};
}

// Bases, colorants and cans as the dictionary lays them out; `wider` gives COST and FLAGS the
// wider fields of a later release.
void BuildDataSet(const std::string& dir, bool wider, bool withCans = true) {
    DatasetBuilder data(dir);
    // Two live bases share ID 1 and differ only in PROD_KEY, so restoring must tell them apart.
    // The deleted base 3 must never show up in items.
    data.Table(Y_BASES)
        .Fields(BaseFields(wider ? 12 : 10, wider ? 4 : 3))
        .Row({{"ID", 1}, {"DESCR", "White base"}, {"COST", 12.5}})
        .Row({{"ID", 1}, {"DESCR", "White base, interior"}, {"COST", 13.25}, {"PROD_KEY", 1}})
        .Row({{"ID", 2}, {"DESCR", "A deep base with a long name"}, {"COST", 9.0}})
        .DeletedRow({{"ID", 3}, {"DESCR", "Gone"}, {"COST", 1.0}});
    data.Table(Y_CNTS)
        .Fields(BaseFields(10, 3))
        .Row({{"ID", 1}, {"DESCR", "Black"}, {"SPEC_W", 1.8}, {"COST", 40.125}})
        .Row({{"ID", 2}, {"DESCR", "Oxide red"}, {"SPEC_W", 2.1}});  // no cost: blank
    if (withCans) {
        data.Table(Y_CANS)
            .Fields(CanFields(wider ? 10 : 8))
            .Row({{"ID", 1},
                  {"DESCR", "1 litre"},
                  {"H_MIN", 10},
                  {"H_MAX", 200},
                  {"ZERO_FLAG", true},
                  {"FLAGS", "AB"}})
            .Row({{"ID", 2}, {"DESCR", "5 litres"}, {"H_MIN", 20}, {"H_MAX", 300}, {"ZERO_FLAG", false}});
    }
    ASSERT_TRUE(data.Write());
    CZotableEx tables;
    tables.SetDataDir(dir);
    const std::string descr = "Test paints";
    // Gives the data set version 1.05 and a description, which header_ expects.
    ASSERT_TRUE(tables.SetGdataDescr(1.05, &descr));
}

// Turns on all seven field flags. A false return fails the test, but the group built so far is
// still returned.
std::vector<std::string> FullGroup(const std::string& dir, const char* server = nullptr) {
    std::vector<std::string> group;
    EXPECT_TRUE(Zo_CreateGDataUserDataGroup(group, dir, server, true, true, true, true, true, true, true));
    return group;
}

// Sets one field of every record of a table, as a new release of the data set would.
void Overwrite(const std::string& dir, ZOSPEC spec, const char* field, const char* text) {
    CZotableEx tables;
    tables.SetDataDir(dir);
    Wdbase* db = tables.Handle(spec);
    ASSERT_TRUE(tables.Open(db));
    for (db->Top(); !db->Eof(); db->Next()) ASSERT_TRUE(db->WriteString(field, text));
    tables.CloseAll();
}

// The text of one field of the first live record with these keys.
std::string FieldOf(const std::string& dir, ZOSPEC spec, int id, int prodKey, const char* field) {
    CZotableEx tables;
    tables.SetDataDir(dir);
    Wdbase* db = tables.Handle(spec);
    EXPECT_TRUE(tables.Open(db));
    for (db->Top(); !db->Eof(); db->Next()) {
        if (!db->Deleted() && db->ReadLong("ID") == id && db->ReadLong("PROD_KEY") == prodKey)
            return db->Read(field, 0, 0);
    }
    return "<none>";
}

// Builds expected lines with the library's own UserDataItemLine, so tests follow its layout. The
// sub-product key is left at its default.
std::string ItemLine(const char* table, int prodKey, int id, const char* descr, const char* field, char type,
                     int length, int decimals, const char* value) {
    UserDataRecordValue record;
    record.table = table;
    record.prodKey = prodKey;
    record.id = id;
    record.recordDescr = descr;
    record.field = field;
    record.type = type;
    record.length = length;
    record.decimals = decimals;
    record.value = value;
    return UserDataItemLine(record);
}

class UserDataTest : public ::testing::Test {
  protected:
    void SetUp() override { BuildDataSet(kDir, false); }

    // Eight stars, then the version and description padded or cut to 32 characters, then the
    // directory.
    const std::string header_ = FormatC("********%-32.32s%s", "1.05  Test paints", kDir);
    testing_support::ScopedWorkstation ws_;
};

// Lines come in flag order: base cost, colorant cost, colorant SPEC_W, then the four can fields.
// Table names are padded to 8 and field names to 10.
TEST_F(UserDataTest, GroupsListTheSelectedFieldsOfTheTablesThatOpen) {
    EXPECT_EQ(FullGroup(kDir), (std::vector<std::string>{
                                   header_,
                                   "BASES   COST      ",
                                   "CNTS    COST      ",
                                   "CNTS    SPEC_W    ",
                                   "CANS    H_MIN     ",
                                   "CANS    H_MAX     ",
                                   "CANS    ZERO_FLAG ",
                                   "CANS    FLAGS     ",
                               }));
    std::vector<std::string> group = {"stale"};
    // Only the second and fifth flags are set, so the group holds colorant COST and can H_MAX. The
    // old "stale" content is replaced, not appended to.
    ASSERT_TRUE(
        Zo_CreateGDataUserDataGroup(group, kDir, "localhost", false, true, false, false, true, false, false));
    EXPECT_EQ(group, (std::vector<std::string>{header_, "CNTS    COST      ", "CANS    H_MAX     "}));

    // An empty directory fails and leaves the group empty.
    EXPECT_FALSE(Zo_CreateGDataUserDataGroup(group, "", nullptr, true, true, true, true, true, true, true));
    EXPECT_TRUE(group.empty());

    // A data set without a can table has no can lines.
    BuildDataSet("C:\\GDATA\\02\\", false, false);
    group = FullGroup("C:\\GDATA\\02\\");
    ASSERT_EQ(group.size(), 4u);
    EXPECT_EQ(group.back(), "CNTS    SPEC_W    ");
}

// Field lines are matched without regard to case, "cans    zero_flag " being one of them, and
// lines of unknown tables such as FRM are ignored. Listed fields set their flag to true, and
// unlisted flags keep their value.
TEST_F(UserDataTest, SplittingAGroupSetsTheFlagsOfItsFields) {
    const std::vector<std::string> group = {header_, "CNTS    SPEC_W    ", "cans    zero_flag ",
                                            "FRM     COST      "};
    bool flags[7] = {false, false, false, false, false, false, true};
    std::string descr, dir;
    ASSERT_TRUE(Zo_SplitGDataUserDataGroup(group, &descr, &dir, &flags[0], &flags[1], &flags[2], &flags[3],
                                           &flags[4], &flags[5], &flags[6]));
    // The description comes back padded to 32 characters, without the version being split off.
    EXPECT_EQ(descr, FormatC("%-32s", "1.05  Test paints"));
    EXPECT_EQ(dir, kDir);
    const bool expected[7] = {false, false, true, false,
                              false, true,  true};  // unlisted flags keep their value
    for (int i = 0; i < 7; ++i) EXPECT_EQ(flags[i], expected[i]) << i;
    // Every output pointer may be null.
    EXPECT_TRUE(Zo_SplitGDataUserDataGroup(group, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr,
                                           nullptr, nullptr, nullptr));
    EXPECT_FALSE(Zo_SplitGDataUserDataGroup({}, &descr, &dir, &flags[0], &flags[1], &flags[2], &flags[3],
                                            &flags[4], &flags[5], &flags[6]));
}

// Items run by group line and, within one, in record order. A blank number keeps its blanks as the
// stored value.
TEST_F(UserDataTest, ItemsHoldEveryLiveRecordsValue) {
    std::vector<std::string> items;
    ASSERT_TRUE(Zo_GetGDataUserDataItem(items, FullGroup(kDir), kDir, nullptr));
    EXPECT_EQ(items,
              (std::vector<std::string>{
                  header_,
                  ItemLine("BASES", 0, 1, "White base", "COST", 'N', 10, 3, "    12.500"),
                  ItemLine("BASES", 1, 1, "White base, interior", "COST", 'N', 10, 3, "    13.250"),
                  ItemLine("BASES", 0, 2, "A deep base with a long name", "COST", 'N', 10, 3, "     9.000"),
                  ItemLine("CNTS", 0, 1, "Black", "COST", 'N', 10, 3, "    40.125"),
                  ItemLine("CNTS", 0, 2, "Oxide red", "COST", 'N', 10, 3, "          "),
                  ItemLine("CNTS", 0, 1, "Black", "SPEC_W", 'N', 9, 3, "    1.800"),
                  ItemLine("CNTS", 0, 2, "Oxide red", "SPEC_W", 'N', 9, 3, "    2.100"),
                  ItemLine("CANS", 0, 1, "1 litre", "H_MIN", 'N', 3, 0, " 10"),
                  ItemLine("CANS", 0, 2, "5 litres", "H_MIN", 'N', 3, 0, " 20"),
                  ItemLine("CANS", 0, 1, "1 litre", "H_MAX", 'N', 3, 0, "200"),
                  ItemLine("CANS", 0, 2, "5 litres", "H_MAX", 'N', 3, 0, "300"),
                  ItemLine("CANS", 0, 1, "1 litre", "ZERO_FLAG", 'L', 1, 0, "T"),
                  ItemLine("CANS", 0, 2, "5 litres", "ZERO_FLAG", 'L', 1, 0, "F"),
                  ItemLine("CANS", 0, 1, "1 litre", "FLAGS", 'C', 8, 0, "AB      "),
                  ItemLine("CANS", 0, 2, "5 litres", "FLAGS", 'C', 8, 0, "        "),
              }));
    // The layout, column by column.
    EXPECT_EQ(items[3],
              "BASES   "
              "    0"
              "    0"
              "    2"
              "A deep base with a long "
              "COST      "
              "N"
              " 10"
              " 3"
              "     9.000");
    EXPECT_FALSE(Zo_GetGDataUserDataItem(items, {}, kDir, nullptr));
    EXPECT_FALSE(Zo_GetGDataUserDataItem(items, FullGroup(kDir), "", nullptr));
    // A table the group names that cannot be opened.
    EXPECT_FALSE(Zo_GetGDataUserDataItem(items, FullGroup(kDir), "C:\\GDATA\\NONE\\", nullptr));
}

TEST_F(UserDataTest, ItemsReadBackRestoreTheUsersValues) {
    const std::vector<std::string> group = FullGroup(kDir);
    std::vector<std::string> saved;
    ASSERT_TRUE(Zo_GetGDataUserDataItem(saved, group, kDir, nullptr));

    // A new release overwrites every value the user had set.
    Overwrite(kDir, Y_BASES, "COST", "1");
    Overwrite(kDir, Y_CNTS, "COST", "2");
    Overwrite(kDir, Y_CNTS, "SPEC_W", "3");
    Overwrite(kDir, Y_CANS, "H_MIN", "4");
    Overwrite(kDir, Y_CANS, "H_MAX", "5");
    Overwrite(kDir, Y_CANS, "ZERO_FLAG", "F");
    Overwrite(kDir, Y_CANS, "FLAGS", "ZZZZZZZZ");
    std::vector<std::string> changed;
    ASSERT_TRUE(Zo_GetGDataUserDataItem(changed, group, kDir, nullptr));
    ASSERT_NE(changed, saved);

    ASSERT_TRUE(Zo_SetGDataUserDataItem(saved, group, kDir, nullptr));
    std::vector<std::string> restored;
    ASSERT_TRUE(Zo_GetGDataUserDataItem(restored, group, kDir, nullptr));
    EXPECT_EQ(restored, saved);
    // The override of product 1 got its own value back, not its sibling's.
    EXPECT_EQ(FieldOf(kDir, Y_BASES, 1, 1, "COST"), "    13.250");
    EXPECT_EQ(FieldOf(kDir, Y_BASES, 1, 0, "COST"), "    12.500");
}

// Values saved from N10.3 and C8 fields are rewritten to fit the wider N12.4 and C10 fields:
// 13.250 becomes "     13.2500" and "AB" is padded to 10.
TEST_F(UserDataTest, ValuesGoIntoTheWiderFieldsOfALaterRelease) {
    const std::vector<std::string> group = FullGroup(kDir);
    std::vector<std::string> saved;
    ASSERT_TRUE(Zo_GetGDataUserDataItem(saved, group, kDir, nullptr));
    const std::string next = "C:\\GDATA\\NEXT\\";
    BuildDataSet(next, true);
    Overwrite(next, Y_BASES, "COST", "0");
    Overwrite(next, Y_CANS, "FLAGS", "");
    ASSERT_TRUE(Zo_SetGDataUserDataItem(saved, group, next, nullptr));
    EXPECT_EQ(FieldOf(next, Y_BASES, 1, 1, "COST"), "     13.2500");
    EXPECT_EQ(FieldOf(next, Y_CANS, 1, 0, "FLAGS"), "AB        ");
}

// A line that does not fit makes Set return false but does not stop it: lines that fit are still
// written, and a line for a record that no longer exists is skipped.
TEST_F(UserDataTest, LinesThatDoNotFitTheirFieldAreRefusedNotCut) {
    const std::vector<std::string> group = FullGroup(kDir);
    const std::vector<std::string> items = {
        header_,
        ItemLine("BASES", 0, 2, "", "COST", 'N', 14, 3, "123456789.000"),  // too wide for N10.3
        ItemLine("BASES", 0, 1, "", "COST", 'N', 10, 4, "    7.1234"),     // more decimals than N10.3
        ItemLine("CNTS", 0, 1, "", "SPEC_W", 'C', 9, 0, "    9.999"),      // the field is a number
        ItemLine("CNTS", 0, 2, "", "COST", 'N', 10, 3, "    12abc"),       // no number
        ItemLine("CANS", 0, 1, "", "FLAGS", 'C', 10, 0, "ABCDEFGHIJ"),     // longer than C8
        ItemLine("CANS", 0, 1, "", "ZERO_FLAG", 'L', 1, 0, "X"),           // no logical
        ItemLine("CANS", 0, 99, "", "H_MIN", 'N', 3, 0, " 50"),            // the record is gone: skipped
        ItemLine("BASES", 1, 1, "", "COST", 'N', 10, 3, "    20.000"),     // fits: written
        ItemLine("CANS", 0, 2, "", "H_MAX", 'N', 3, 0, "250"),             // fits: written
        ItemLine("CANS", 0, 2, "", "FLAGS", 'C', 8, 0, "  X     "),        // leading blanks belong to it
    };
    EXPECT_FALSE(Zo_SetGDataUserDataItem(items, group, kDir, nullptr));
    EXPECT_EQ(FieldOf(kDir, Y_BASES, 2, 0, "COST"), "     9.000");
    EXPECT_EQ(FieldOf(kDir, Y_BASES, 1, 0, "COST"), "    12.500");
    EXPECT_EQ(FieldOf(kDir, Y_CNTS, 1, 0, "SPEC_W"), "    1.800");
    EXPECT_EQ(FieldOf(kDir, Y_CNTS, 2, 0, "COST"), "          ");
    EXPECT_EQ(FieldOf(kDir, Y_CANS, 1, 0, "FLAGS"), "AB      ");
    EXPECT_EQ(FieldOf(kDir, Y_CANS, 1, 0, "ZERO_FLAG"), "T");
    EXPECT_EQ(FieldOf(kDir, Y_BASES, 1, 1, "COST"), "    20.000");
    EXPECT_EQ(FieldOf(kDir, Y_CANS, 2, 0, "H_MAX"), "250");
    EXPECT_EQ(FieldOf(kDir, Y_CANS, 2, 0, "FLAGS"), "  X     ");

    // Lines of fields the group does not select are left alone, and so is a record that is gone.
    const std::vector<std::string> costOnly = {header_, "BASES   COST      "};
    const std::vector<std::string> others = {
        header_,
        ItemLine("CANS", 0, 2, "", "H_MAX", 'N', 3, 0, "111"),
        ItemLine("BASES", 0, 42, "", "COST", 'N', 10, 3, "     1.000"),
        ItemLine("BASES", 0, 2, "", "COST", 'N', 10, 3, "     8.5"),
    };
    // A missing record is no failure, so this returns true. "     8.5" is rewritten with the
    // field's three decimals, giving "     8.500".
    EXPECT_TRUE(Zo_SetGDataUserDataItem(others, costOnly, kDir, nullptr));
    EXPECT_EQ(FieldOf(kDir, Y_CANS, 2, 0, "H_MAX"), "250");
    EXPECT_EQ(FieldOf(kDir, Y_BASES, 2, 0, "COST"), "     8.500");
}

TEST_F(UserDataTest, ServerDataSetsKeepTheirTablesInTheCache) {
    // A server data set named by an ID is read from this cache directory below the server's name.
    const std::string cacheDir = "c:\\wuser\\DBFCache\\SRV\\3\\4567805\\";
    BuildDataSet(cacheDir, false);
    const std::vector<std::string> group = FullGroup("3014567805", "SRV");
    ASSERT_EQ(group.size(), 8u);
    std::string dir;
    ASSERT_TRUE(Zo_SplitGDataUserDataGroup(group, nullptr, &dir, nullptr, nullptr, nullptr, nullptr, nullptr,
                                           nullptr, nullptr));
    EXPECT_EQ(dir, cacheDir);
    std::vector<std::string> items;
    ASSERT_TRUE(Zo_GetGDataUserDataItem(items, group, "3014567805", "SRV"));
    EXPECT_EQ(items.size(), 16u);
    // An ID holding dots and a server name with a path step are both refused.
    EXPECT_FALSE(Zo_GetGDataUserDataItem(items, group, "30..567805", "SRV"));
    EXPECT_FALSE(
        Zo_CreateGDataUserDataGroup(items, "3014567805", "../up", true, true, true, true, true, true, true));
}

TEST_F(UserDataTest, SplittingItemLines) {
    const std::vector<std::string> items = {
        header_,
        ItemLine("CANS", 3, 17, "1 litre", "FLAGS", 'C', 8, 0, "AB      "),
        ItemLine("CANS", 0, 1, "1 litre", "ZERO_FLAG", 'L', 1, 0, "T"),
        "CNTS    short",
    };
    std::string table, prodKey, subpKey, id, recordDescr, field, type, length, decimals, value, descr, dir;
    // Every column comes back as its padded text, not as a number. A sub-product key never set
    // reads "    0", and the directory comes from the header.
    ASSERT_TRUE(Zo_SplitGDataUserDataItem(items, 1, &table, &prodKey, &subpKey, &id, &recordDescr, &field,
                                          &type, &length, &decimals, &value, &descr, &dir));
    EXPECT_EQ(table, "CANS    ");
    EXPECT_EQ(prodKey, "    3");
    EXPECT_EQ(subpKey, "    0");
    EXPECT_EQ(id, "   17");
    EXPECT_EQ(recordDescr, FormatC("%-24s", "1 litre"));
    EXPECT_EQ(field, "FLAGS     ");
    EXPECT_EQ(type, "C");
    EXPECT_EQ(length, "  8");
    EXPECT_EQ(decimals, " 0");
    EXPECT_EQ(value, "AB      ");
    EXPECT_EQ(dir, kDir);

    ASSERT_TRUE(Zo_SplitGDataUserDataItem(items, 2, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr,
                                          nullptr, &length, nullptr, &value, nullptr, nullptr));
    EXPECT_EQ(length, "  1");
    EXPECT_EQ(value, "T");

    // A short line gives empty columns; the header alone only the header's texts.
    ASSERT_TRUE(Zo_SplitGDataUserDataItem(items, 3, &table, nullptr, nullptr, &id, nullptr, nullptr, nullptr,
                                          &length, nullptr, &value, nullptr, nullptr));
    EXPECT_EQ(table, "CNTS    ");
    EXPECT_EQ(id, "");
    EXPECT_EQ(length, "  0");
    EXPECT_EQ(value, "");
    table = "kept";
    // Index 0 is the header. It fills only the description and directory and leaves the item
    // outputs as they were.
    ASSERT_TRUE(Zo_SplitGDataUserDataItem(items, 0, &table, nullptr, nullptr, nullptr, nullptr, nullptr,
                                          nullptr, nullptr, nullptr, nullptr, &descr, &dir));
    EXPECT_EQ(table, "kept");
    EXPECT_EQ(dir, kDir);
    // Both -1 and the list's size are out of range and fail.
    for (int outside : {-1, 4}) {
        EXPECT_FALSE(Zo_SplitGDataUserDataItem(items, outside, &table, nullptr, nullptr, nullptr, nullptr,
                                               nullptr, nullptr, nullptr, nullptr, nullptr, &descr, &dir));
    }
}

// The delta starts with the newer list's header and replaces what the output held. Lines are
// compared exactly, so a change of case or a trailing blank makes a line new.
TEST(UserDataDeltaTest, KeepsTheNewerLinesTheOlderListLacks) {
    const std::vector<std::string> older = {"********old header", "line a", "line b", "line c"};
    std::vector<std::string> delta = {"stale"};
    EXPECT_TRUE(Zo_DeltaGDataUserDataItem(older, older, delta));
    EXPECT_EQ(delta, (std::vector<std::string>{"********old header"}));

    const std::vector<std::string> newer = {"********new header", "line a", "line B", "line c ", "line d",
                                            "********old header"};
    ASSERT_TRUE(Zo_DeltaGDataUserDataItem(newer, older, delta));
    // The older header is no item: a newer line equal to it is new.
    EXPECT_EQ(delta, (std::vector<std::string>{"********new header", "line B", "line c ", "line d",
                                               "********old header"}));
    // Against an empty older list, every newer line is kept.
    ASSERT_TRUE(Zo_DeltaGDataUserDataItem(newer, {}, delta));
    EXPECT_EQ(delta, newer);

    // A newer list holding only its header fails and leaves the delta empty.
    EXPECT_FALSE(Zo_DeltaGDataUserDataItem({"********header only"}, older, delta));
    EXPECT_TRUE(delta.empty());
}

}  // namespace
