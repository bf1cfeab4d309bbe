/*
 * Checks CZotableEx's dictionary items and table-set housekeeping. The housekeeping covered here
 * is: reading a loaded item's fields by position or exact name, copying and assigning sets,
 * creating and deleting table files, normalising the data directory, making data ids, and tracking
 * product and sub-product levels. TableSetExTest works in C:\GDATA\NEW with nothing loaded.
 * SampleTableSetTest runs on the fixture's sample data set in kDir, whose products and
 * sub-products let AlignTable move a set between levels and show how the level values 2, 4 and 8
 * follow.
 */
#include "dictionary/table_set_ex.h"

#include <gtest/gtest.h>

#include <cstring>

#include "dictionary_fixture.h"
#include "platform/file_system.h"
#include "support/temp_dir.h"

namespace {

using dictionary_test::SampleTest;
using dictionary_test::WorkstationTest;

class TableSetExTest : public WorkstationTest {
  protected:
    void SetUp() override {
        // The directory is made before it is set, because Create writes table files into it.
        ASSERT_TRUE(platform::MakeDirectories("C:\\GDATA\\NEW\\"));
        tables_.SetDataDir("C:\\GDATA\\NEW");
    }
    CZotableEx tables_;
};

TEST_F(TableSetExTest, DictionaryItemsGiveFieldsByNumberAndExactName) {
    // Nothing is returned before CreateDictionaryItem has loaded the item.
    EXPECT_EQ(tables_.GetDictionaryItemField(Y_CNTS, 1), nullptr);  // not loaded yet
    ASSERT_TRUE(tables_.CreateDictionaryItem(Y_CNTS));
    WDBASE_FIELD* first = tables_.GetDictionaryItemField(Y_CNTS, 1);
    ASSERT_NE(first, nullptr);
    EXPECT_STREQ(first->name, "ID");
    WDBASE_FIELD* spec_w = tables_.GetDictionaryItemField(Y_CNTS, "SPEC_W");
    ASSERT_NE(spec_w, nullptr);
    EXPECT_EQ(spec_w->type, 'N');
    EXPECT_EQ(spec_w->length, 9);
    EXPECT_EQ(spec_w->decimals, 3);
    // Names match exactly: lower case and the empty name find nothing.
    EXPECT_EQ(tables_.GetDictionaryItemField(Y_CNTS, "spec_w"), nullptr);
    EXPECT_EQ(tables_.GetDictionaryItemField(Y_CNTS, ""), nullptr);
    // Field numbers start at 1; 0 and numbers past the last field give nullptr.
    EXPECT_EQ(tables_.GetDictionaryItemField(Y_CNTS, 0), nullptr);
    EXPECT_EQ(tables_.GetDictionaryItemField(Y_CNTS, 99), nullptr);
    EXPECT_EQ(tables_.GetDictionaryItemField(static_cast<ZOSPEC>(39), 1), nullptr);

    // kinds is offset by one from target: kinds[0] holds the table's own flags and kinds[i + 1]
    // describes target[i], as the SPEC_W lookup below computes.
    YTABLE_DICTIONARY item = tables_.GetDictionaryItem(Y_CNTS);
    ASSERT_NE(item.kinds, nullptr);
    EXPECT_EQ(item.kinds[0].flags[0], 1);  // kind T
    EXPECT_EQ(item.kinds[0].flags[2], 0);  // not H
    EXPECT_EQ(item.kinds[1].flags[3], 1);  // ID is a key field
    EXPECT_STREQ(item.kinds[1].format, "%5s");
    int count = 0;
    while (item.target[count].name[0] != '\0') ++count;
    EXPECT_STREQ(item.kinds[spec_w - item.target + 1].format, "%9.3lf");
    // source has an entry even at index count, the position of target's empty end marker, and all
    // of them stay empty until a conversion fills them.
    EXPECT_EQ(item.source[0].name[0], '\0');  // zero-filled until a conversion
    EXPECT_EQ(item.source[count].name[0], '\0');

    // Emptying the item leaves its target pointer null, as before loading.
    tables_.EmptyDictionaryItem(Y_CNTS);
    EXPECT_EQ(tables_.GetDictionaryItem(Y_CNTS).target, nullptr);
}

TEST_F(TableSetExTest, CopiesDoNotShareDictionaryArrays) {
    ASSERT_TRUE(tables_.CreateDictionaryItem(Y_FRM));
    {
        // A copy starts without the original's loaded items and loads arrays of its own, so
        // neither set frees or changes the other's.
        CZotableEx copy(tables_);
        EXPECT_EQ(copy.GetDictionaryItem(Y_FRM).target, nullptr);
        ASSERT_TRUE(copy.CreateDictionaryItem(Y_FRM));
        EXPECT_NE(copy.GetDictionaryItem(Y_FRM).target, tables_.GetDictionaryItem(Y_FRM).target);
        CZotableEx assigned;
        // Assignment behaves the same for items but does copy the data directory.
        assigned = tables_;
        EXPECT_EQ(assigned.GetDictionaryItem(Y_FRM).target, nullptr);
        EXPECT_EQ(assigned.GetDataDir(), tables_.GetDataDir());
    }
    // The original's item is still usable after both copies are destroyed.
    ASSERT_NE(tables_.GetDictionaryItemField(Y_FRM, "FORMULA"), nullptr);
    EXPECT_EQ(tables_.GetDictionaryItemField(Y_FRM, "FORMULA")->length, 250);
}

TEST_F(TableSetExTest, CreateWritesTheDictionaryStructureOnceAndDeleteRemovesEveryFile) {
    // Create refuses a table that already exists or is open, and Delete also succeeds when no file
    // is left.
    ASSERT_TRUE(tables_.Create(Y_FRM));
    EXPECT_FALSE(tables_.Create(Y_FRM));  // already there
    EXPECT_TRUE(tables_.Exist(Y_FRM));
    Wdbase* frm = tables_.Handle(Y_FRM);
    ASSERT_TRUE(tables_.Open(frm));
    EXPECT_EQ(frm->FieldLen("FORMULA"), 250);
    EXPECT_EQ(frm->FieldType("X_02"), 'N');
    EXPECT_EQ(frm->RecCount(), 0);
    EXPECT_FALSE(tables_.Create(Y_FRM));  // open
    // Access is checked for file numbers 0 to 5, the table and its index files; GetName names the
    // failing one in the message.
    for (int i = 0; i <= 5; ++i) EXPECT_TRUE(frm->Access(i)) << frm->GetName(i);

    EXPECT_TRUE(tables_.Delete(Y_FRM));
    // Delete closes the open table before removing its files.
    EXPECT_FALSE(frm->IsOpen());
    EXPECT_FALSE(platform::FileExists("C:\\GDATA\\NEW\\FRM.DBF"));
    EXPECT_FALSE(platform::FileExists("C:\\GDATA\\NEW\\FRM_KEY1.NTX"));
    EXPECT_FALSE(tables_.Exist(Y_FRM));
    EXPECT_TRUE(tables_.Delete(Y_FRM));  // nothing left to delete
}

TEST_F(TableSetExTest, CreateHonoursTheLevels) {
    // With no product or sub-product selected, tables of those levels cannot be created.
    EXPECT_FALSE(tables_.Create(Y_MASK));  // sub-product tables need a product and sub-product
    EXPECT_FALSE(tables_.Create(Y_SUBPRODS));
    ASSERT_TRUE(tables_.Create(Y_ARCHIVE));  // a local table goes to the local directory
    EXPECT_TRUE(platform::FileExists("C:\\LOCAL\\ARCHIVE.DBF"));
    EXPECT_FALSE(platform::FileExists("C:\\GDATA\\NEW\\ARCHIVE.DBF"));
}

TEST_F(TableSetExTest, WithoutDictionaryNothingIsCreated) {
    testing_support::TempDir empty;
    testing_support::ScopedEnv appdir("ZO_APPDIR", empty.path() + "/");
    CZotableEx tables;
    tables.SetDataDir("C:\\GDATA\\NEW");
    // Without a dictionary neither the item nor the table file can be made.
    EXPECT_FALSE(tables.CreateDictionaryItem(Y_CNTS));
    EXPECT_FALSE(tables.Create(Y_CNTS));
    EXPECT_FALSE(platform::FileExists("C:\\GDATA\\NEW\\CNTS.DBF"));
}

TEST_F(TableSetExTest, DataIdsMadeInTheSameSecondDiffer) {
    CZotableEx other;
    std::string first, second;
    // Two separate sets asked in the same second still give different 10-character ids.
    ASSERT_TRUE(tables_.CreateNewGdataId(first));
    ASSERT_TRUE(other.CreateNewGdataId(second));
    EXPECT_EQ(first.size(), 10u);
    EXPECT_NE(first, second);
}

TEST_F(TableSetExTest, SetDataDirTrimsAndDefaults) {
    struct Case {
        const char* given;
        const char* dir;
    } cases[] = {{" C:\\GDATA\\X \t", "C:\\GDATA\\X\\"}, {"", "c:\\gdata\\"}, {"C:\\A\\", "C:\\A\\"}};
    for (const Case& c : cases) {
        tables_.SetDataDir(c.given);
        EXPECT_EQ(tables_.GetDataDir(), c.dir) << c.given;
    }
}

using SampleTableSetTest = SampleTest;

TEST_F(SampleTableSetTest, LevelsFollowTheOpenProductAndSubproduct) {
    CZotableEx tables;
    tables.SetDataDir(kDir);
    int32_t product = -1, subproduct = -1;
    // At the data-set level the level is 2, so only data-set and local tables are compatible.
    EXPECT_EQ(tables.GetTableLevel(), 2);
    EXPECT_TRUE(tables.IsTableLevelCompatible(Y_CNTS));
    EXPECT_FALSE(tables.IsTableLevelCompatible(Y_MASK));
    EXPECT_TRUE(tables.IsTableLevelCompatible(Y_DISPS));  // local
    EXPECT_TRUE(tables.GetLevelIDs(&product, &subproduct));
    EXPECT_EQ(product, 0);
    EXPECT_EQ(subproduct, 0);

    // Aligning to product 2 raises the level to 4, and to sub-product 1 raises it to 8; the data
    // id comes from the data set's summary.
    ASSERT_TRUE(tables.AlignTable(kDir, 2, 0));
    EXPECT_EQ(tables.GetDataId(), summary_.data_id);
    EXPECT_EQ(tables.GetTableLevel(), 4);
    EXPECT_TRUE(tables.IsTableLevelCompatible(Y_SUBPRODS));
    EXPECT_FALSE(tables.IsTableLevelCompatible(Y_CNTS));

    ASSERT_TRUE(tables.AlignTable(kDir, 2, 1));
    EXPECT_EQ(tables.GetTableLevel(), 8);
    EXPECT_TRUE(tables.GetLevelIDs(&product, &subproduct));
    EXPECT_EQ(product, 2);
    EXPECT_EQ(subproduct, 1);
    std::string path;
    int level = 0;
    // The physical path of a sub-product table joins kDir with the product's and sub-product's
    // directories.
    ASSERT_TRUE(tables.GetDbPhisicalLevelIDs(Y_FRM, &product, &subproduct, &path, &level));
    EXPECT_EQ(level, 8);
    EXPECT_EQ(path, std::string(kDir) + "FACADE\\SMOOTH\\");
    EXPECT_EQ(product, 2);
    EXPECT_EQ(subproduct, 1);
    ASSERT_TRUE(tables.GetDbPhisicalLevelIDs(Y_CNTS, &product, &subproduct, &path, &level));
    EXPECT_EQ(level, 2);
    EXPECT_EQ(product, 0);
    // Y_CUS gives false here, where the other tables asked about give a level.
    EXPECT_FALSE(tables.GetDbPhisicalLevelIDs(Y_CUS, &product, &subproduct, &path, &level));

    // Ids that the sample does not hold are refused.
    EXPECT_FALSE(tables.AlignTable(kDir, 2, 9));  // no such sub-product
    EXPECT_FALSE(tables.AlignTable(kDir, 7, 0));  // no such product
}

TEST_F(SampleTableSetTest, AlignToAnotherSetTakesItsDirectoryAndRecords) {
    CZotableEx first;
    ASSERT_TRUE(first.AlignTable(kDir, 1, 2));
    CZotableEx second;
    // Aligning to another set takes its data directory and its product and sub-product ids.
    ASSERT_TRUE(second.AlignTable(first));
    EXPECT_EQ(second.GetDataDir(), kDir);
    int32_t product = 0, subproduct = 0;
    second.GetLevelIDs(&product, &subproduct);
    EXPECT_EQ(product, 1);
    EXPECT_EQ(subproduct, 2);
}

}  // namespace
