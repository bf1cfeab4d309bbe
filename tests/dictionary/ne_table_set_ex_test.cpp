/*
 * Checks NECZotableEx, which offers the table set calls with C strings in place of std::string.
 * GetGdataDescr returns a new char array that the caller owns, here taken by unique_ptr<char[]>.
 * DataPath and CreateNewGdataId copy into buffers the caller sizes, and they cut the text to fit.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <memory>

#include "dictionary/table_set_ex.h"
#include "dictionary_fixture.h"

namespace {

using NeTableSetExTest = dictionary_test::SampleTest;

TEST_F(NeTableSetExTest, ForwardsAndCopiesTextsIntoCallerBuffers) {
    NECZotableEx tables;
    tables.SetDataDir(kDir);
    EXPECT_EQ(tables.GetParamGdataId(false), summary_.data_id);
    EXPECT_TRUE(tables.Exist(Y_FRM_HISTORY));
    EXPECT_TRUE(tables.Open(tables.Handle(Y_CNTS)));
    tables.CloseAll();
    EXPECT_FALSE(tables.Handle(Y_CNTS)->IsOpen());
    EXPECT_STREQ(tables.getFversFileName(), "FVERS.DAT");

    std::unique_ptr<char[]> descr(tables.GetGdataDescr());
    EXPECT_STREQ(descr.get(), "1.00  Sample tinting data");
    EXPECT_TRUE(tables.SetGdataDescr(2.0, "Renamed"));
    descr.reset(tables.GetGdataDescr());
    EXPECT_STREQ(descr.get(), "2.00  Renamed");
    EXPECT_TRUE(tables.SetGdataDescr(3.0, nullptr));  // keeps the description
    descr.reset(tables.GetGdataDescr());
    EXPECT_STREQ(descr.get(), "3.00  Renamed");

    char path[8], text[64];
    std::memset(path, 'x', sizeof path);
    EXPECT_EQ(tables.DataPath(summary_.data_id, path, sizeof path, text, sizeof text), 1);
    // An 8-byte buffer receives seven characters and the terminating NUL.
    EXPECT_STREQ(path, "C:\\GDAT");  // cut to seven characters and the NUL
    EXPECT_STREQ(text, "Sample tinting data");
    std::strcpy(path, "kept");
    // An unknown id answers 0 and leaves the caller's buffer as it was.
    EXPECT_EQ(tables.DataPath(4242, path, sizeof path, nullptr, 0), 0);
    EXPECT_STREQ(path, "kept");

    char id[16];
    ASSERT_TRUE(tables.CreateNewGdataId(id, sizeof id));
    // A new id is ten decimal digits.
    EXPECT_EQ(std::strlen(id), 10u);
    EXPECT_GT(std::strtoul(id, nullptr, 10), 1700000000ul);
    char tiny[1] = {'x'};
    // A one-byte buffer still succeeds and gets just the NUL.
    EXPECT_TRUE(tables.CreateNewGdataId(tiny, 1));
    EXPECT_EQ(tiny[0], '\0');
}

}  // namespace
