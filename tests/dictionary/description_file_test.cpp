/*
 * Tests how CZotableEx writes and reads the one-line description file of a data directory, named
 * FVERS.DAT unless changed. The line holds the version with two decimals, padded so that the
 * description starts at column 7, then the description, with no line end. File reads the stored
 * bytes through the host path, and WriteFile plants bytes directly. Between them, the tests can
 * check the exact file content and feed the reader files it did not write. Each test works in its
 * own directory, created in SetUp.
 */
#include <gtest/gtest.h>

#include <fstream>
#include <string>

#include "dictionary/table_set_ex.h"
#include "dictionary_fixture.h"
#include "platform/file_system.h"
#include "support/faulty_file_system.h"

namespace {

using dictionary_test::ReadHostFile;

constexpr const char* kDir = "C:\\GDATA\\DESC\\";

class DescriptionTest : public dictionary_test::WorkstationTest {
  protected:
    void SetUp() override {
        ASSERT_TRUE(platform::MakeDirectories(kDir));
        tables_.SetDataDir(kDir);
    }
    std::string File() const { return ReadHostFile(Host(std::string(kDir) + "FVERS.DAT")); }
    void WriteFile(const std::string& bytes) const {
        std::ofstream(Host(std::string(kDir)) + "/FVERS.DAT", std::ios::binary) << bytes;
    }
    CZotableEx tables_;
};

TEST_F(DescriptionTest, LineHoldsVersionThenDescriptionWithoutLineEnd) {
    // version and descr go in; line is both the exact file content and what GetGdataDescr returns.
    struct Case {
        double version;
        const char* descr;
        const char* line;
    } cases[] = {
        {2.5, "ABC", "2.50  ABC"},
        {2.5, "", "2.50"},
        {10.126, "Shop colours", "10.13 Shop colours"},
        {1, "A description longer than twenty-six", "1.00  A description longer than"},
    };
    // Each write replaces the whole file, so only the latest case's line is left.
    for (const Case& c : cases) {
        std::string descr = c.descr;
        ASSERT_TRUE(tables_.SetGdataDescr(c.version, &descr));
        EXPECT_EQ(File(), c.line);
        EXPECT_EQ(tables_.GetGdataDescr(), c.line);
    }
}

// Only the first line is read, without its CR LF.
TEST_F(DescriptionTest, VersionAloneKeepsTheCurrentDescription) {
    WriteFile("1.00  Old name\r\nsecond line\r\n");
    EXPECT_EQ(tables_.GetGdataDescr(), "1.00  Old name");
    // A null description keeps the current one, and the rewritten file drops the second line.
    ASSERT_TRUE(tables_.SetGdataDescr(3.25, nullptr));
    EXPECT_EQ(File(), "3.25  Old name");
}

TEST_F(DescriptionTest, WholeLineIsSplitAtColumnSeven) {
    // The one-text overload stores a whole line, already split at column 7.
    ASSERT_TRUE(tables_.SetGdataDescr("1.05  Sample"));
    EXPECT_EQ(File(), "1.05  Sample");
    // An empty line writes nothing and still reports success.
    ASSERT_TRUE(tables_.SetGdataDescr(""));  // nothing to write
    EXPECT_EQ(File(), "1.05  Sample");
}

TEST_F(DescriptionTest, RefusesNegativeVersionsAndMissingDirectories) {
    WriteFile("1.00  Kept");
    std::string descr = "New";
    // A negative version is refused before the file is touched.
    EXPECT_FALSE(tables_.SetGdataDescr(-1.0, &descr));
    EXPECT_EQ(File(), "1.00  Kept");
    CZotableEx nowhere;
    nowhere.SetDataDir("C:\\GDATA\\MISSING\\");
    // With no directory, reading gives an empty text and writing fails.
    EXPECT_EQ(nowhere.GetGdataDescr(), "");
    EXPECT_FALSE(nowhere.SetGdataDescr(1.0, &descr));
}

TEST_F(DescriptionTest, FailedOrKilledWriteKeepsTheOldLine) {
    // Whichever call of the write fails, or wherever the process dies, the file holds the
    // old line or the new one, never a part or nothing.
    const std::string descr = "Replacement";
    // The crash is armed at call 1, 2, 3 and so on, until a run in which it never fires; that run
    // shows the write needs fewer calls and must succeed.
    for (int call = 1;; ++call) {
        // Restores the old line before every round, so each run starts from the same file.
        WriteFile("1.00  Kept");
        testing_support::FaultyFileSystem files;
        files.Arm(call, testing_support::FaultyFileSystem::Fault::kCrash);
        const bool written = tables_.SetGdataDescr(2.0, &descr);
        const bool fired = files.Fired();
        files.Disarm();
        const std::string now = File();
        if (!fired) {
            EXPECT_TRUE(written);
            EXPECT_EQ(now, "2.00  Replacement");
            break;
        }
        EXPECT_FALSE(written) << files.FaultedCall();
        EXPECT_TRUE(now == "1.00  Kept" || now == "2.00  Replacement") << files.FaultedCall() << ": " << now;
    }
}

TEST_F(DescriptionTest, OddFilesReadCleanly) {
    // The 11-byte literal keeps the bytes 01 and FE; a NUL and more text follow, and only the
    // readable start is checked.
    WriteFile(std::string("2.00  Bin\x01\xfe", 11) + std::string(1, '\0') + "after NUL");
    EXPECT_EQ(tables_.GetGdataDescr().substr(0, 9), "2.00  Bin");
    WriteFile(std::string(10000, 'x'));
    // A 10000-byte file with no line end is cut to 4095 characters.
    EXPECT_EQ(tables_.GetGdataDescr().size(), 4095u);
    WriteFile("");
    EXPECT_EQ(tables_.GetGdataDescr(), "");
}

TEST_F(DescriptionTest, FileNameIsOneWritableText) {
    // The name is one static text shared by all table sets, returned by reference, so assigning to
    // it redirects every later write.
    std::string& name = CZotableEx::getFversFileName();
    EXPECT_EQ(name, "FVERS.DAT");
    name = "VERS.TXT";
    std::string descr = "Other";
    EXPECT_TRUE(tables_.SetGdataDescr(1.0, &descr));
    // Restores the default name at once, so that later tests write FVERS.DAT again.
    name = "FVERS.DAT";
    EXPECT_EQ(ReadHostFile(Host(std::string(kDir) + "VERS.TXT")), "1.00  Other");
}

}  // namespace
