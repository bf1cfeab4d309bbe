// Creating a data set: where it may be made, what it starts with, and what it never overwrites.
#include <gtest/gtest.h>

#include <cctype>

#include "datasets/gdata_selection.h"
#include "old_data_set.h"
#include "platform/file_system.h"

namespace {

class GDataCreateTest : public gdata_test::GDataTest {};

// Each entry is a bare drive, a drive root, a padded drive, a relative path or "/". Each must give
// ZO_GDATA_BAD_DIR, select no directory and write no settings table at the drive root.
TEST_F(GDataCreateTest, RefusesADriveAloneOrARelativePath) {
    for (const char* dir : {"C:", "C:\\", " C: ", "GDATA\\NEW", "NEW", "/"}) {
        SCOPED_TRACE(dir);
        CZotableEx tables;
        EXPECT_EQ(CreateGData(tables, dir, "1.00  New", nullptr, 0), ZO_GDATA_BAD_DIR);
        EXPECT_EQ(tables.GetDataDir(), "");
        EXPECT_FALSE(platform::FileExists("C:\\PARAM.DBF"));
    }
}

TEST_F(GDataCreateTest, CreatesTheTablesAndAnIdentity) {
    const std::string dir = "C:\\GDATA\\NEW\\";
    CZotableEx tables;
    // The directory is given without its trailing backslash, and GetDataDir returns it with one.
    ASSERT_EQ(CreateGData(tables, "C:\\GDATA\\NEW", "2.00  Fresh", nullptr, 0), ZO_GDATA_SELECTED);
    EXPECT_EQ(tables.GetDataDir(), dir);
    for (const char* file : {"CNTS.DBF", "PARAM.DBF", "COLORKEY.DBF", "FVERS.DAT"})
        EXPECT_TRUE(platform::FileExists(dir + file)) << file;

    std::string id, absolute;
    ASSERT_TRUE(tables.GetParam("DATAID", &id, nullptr));
    ASSERT_TRUE(tables.GetParam("ABS_DATAID", &absolute, nullptr));
    // A new set starts with DATAID and ABS_DATAID equal: ten digits whose number GetDataId
    // returns.
    EXPECT_EQ(id, absolute);
    ASSERT_EQ(id.size(), 10u);
    for (char c : id) EXPECT_TRUE(std::isdigit(static_cast<unsigned char>(c))) << id;
    EXPECT_EQ(tables.GetDataId(), std::stoul(id));
    EXPECT_EQ(tables.GetParamCodePage(), CZotableEx::GetSystemCodePage());
    EXPECT_EQ(tables.GetGdataDescr(), "2.00  Fresh");
    // The new colorants table takes its field names from the dictionary.
    EXPECT_EQ(gdata_test::FieldNames(dir, Y_CNTS), gdata_test::DictionaryNames(Y_CNTS));
}

TEST_F(GDataCreateTest, KeepsTheTablesAndIdentityAlreadyThere) {
    ASSERT_TRUE(WriteOld());
    CZotableEx tables;
    // The old settings keep data id 3010000101, gdata id 1000000001 and code page 850, and the old
    // colorants keep their three records.
    ASSERT_EQ(CreateGData(tables, kDir, "1.00  Again", nullptr, 0), ZO_GDATA_SELECTED);
    EXPECT_EQ(tables.GetDataId(), 3010000101u);
    EXPECT_EQ(tables.GetParamGdataId(true), 1000000001u);
    EXPECT_EQ(tables.GetParamCodePage(), 850u);
    EXPECT_EQ(gdata_test::Records(kDir, Y_CNTS).size(), 3u);
}

TEST_F(GDataCreateTest, WithoutADictionaryNothingIsCreated) {
    // ZO_APPDIR points at a missing directory, so no dictionary is found under the workstation
    // root. The test skips when a dictionary is found elsewhere.
    testing_support::ScopedEnv nowhere("ZO_APPDIR", ws_.root() + "/nowhere/");
    CZotableEx tables;
    if (!CZotableEx::DictionaryFileName().starts_with(ws_.root())) GTEST_SKIP() << "dictionary installed";
    // Without a dictionary the result is ZO_GDATA_NO_SETTINGS, no directory is selected and no
    // settings table is written.
    EXPECT_EQ(CreateGData(tables, "C:\\GDATA\\NEW", "1.00  New", nullptr, 0), ZO_GDATA_NO_SETTINGS);
    EXPECT_EQ(tables.GetDataDir(), "");
    EXPECT_FALSE(platform::FileExists("C:\\GDATA\\NEW\\PARAM.DBF"));
}

}  // namespace
