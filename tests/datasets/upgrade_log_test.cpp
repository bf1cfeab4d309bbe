/*
 * Tests UpgradeLog, which collects failed table upgrades and appends them as one time-stamped
 * section to a log file in the local directory. Write creates no file when nothing was collected,
 * does not clear what it collected, and starts the file over once it has grown past kMaxBytes.
 */
#include "datasets/upgrade_log.h"

#include <gtest/gtest.h>

#include <cctype>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "support/dataset_builder.h"

namespace {

class UpgradeLogTest : public ::testing::Test {
  protected:
    // Maps the log's stored path to the file the workstation holds on the host.
    std::string Host() const { return ws_.Host(UpgradeLog::LogFile()); }
    // Reads the whole log in binary mode, so line ends come back exactly as written.
    std::string Read() const {
        std::ifstream in(Host(), std::ios::binary);
        std::stringstream text;
        text << in.rdbuf();
        return text.str();
    }

    testing_support::ScopedWorkstation ws_;
};

TEST_F(UpgradeLogTest, LivesInTheLocalDirectoryUnderTheProgramsName) {
    EXPECT_EQ(UpgradeLog::LogFile(), "C:\\LOCAL\\TEST_DATASETS.LOG");
}

TEST_F(UpgradeLogTest, AppendsStampedSections) {
    // An empty log reports success but writes no file.
    UpgradeLog nothing;
    ASSERT_TRUE(nothing.Write(UpgradeLog::LogFile()));
    EXPECT_FALSE(std::filesystem::exists(Host()));

    UpgradeLog log;
    // Each message of a failure gets its own line. A failure with no messages gets one line
    // without brackets.
    log.Failed("CNT_BLND", -1, "C:\\GDATA\\D\\", "CNT_BLND.DBF", {"INSERT: PTR_ID", "CONVERSION ERROR"});
    log.Failed("PARAM", -2, "C:\\GDATA\\D\\", "PARAM.DBF", {});
    ASSERT_TRUE(log.Write(UpgradeLog::LogFile()));
    // Writing the same log twice appends a second, equal section.
    ASSERT_TRUE(log.Write(UpgradeLog::LogFile()));
    // The stamps' digits masked: "####-##-## (##:##:##)".
    std::string masked = Read();
    for (char& c : masked) c = std::isdigit(static_cast<unsigned char>(c)) ? '#' : c;
    const std::string section =
        "####-##-## (##:##:##) ***** PATCH DBASE ERROR *****\n"
        "CNT_BLND: (-#) \"C:\\GDATA\\D\\CNT_BLND.DBF\" [INSERT: PTR_ID]\n"
        "CNT_BLND: (-#) \"C:\\GDATA\\D\\CNT_BLND.DBF\" [CONVERSION ERROR]\n"
        "PARAM: (-#) \"C:\\GDATA\\D\\PARAM.DBF\"\n";
    EXPECT_EQ(masked, section + section);
}

TEST_F(UpgradeLogTest, ALogBeyondTheCapStartsAnew) {
    UpgradeLog log;
    log.Failed("PARAM", -1, "C:\\D\\", "PARAM.DBF", {});
    // At exactly kMaxBytes the old content is kept and the section appended. One byte more, and
    // the file is restarted with the new section only.
    for (long size : {UpgradeLog::kMaxBytes, UpgradeLog::kMaxBytes + 1}) {
        SCOPED_TRACE(size);
        std::filesystem::create_directories(std::filesystem::path(Host()).parent_path());
        std::ofstream(Host(), std::ios::binary | std::ios::trunc) << std::string(size, 'x');
        ASSERT_TRUE(log.Write(UpgradeLog::LogFile()));
        const std::string text = Read();
        const bool kept = size <= UpgradeLog::kMaxBytes;
        EXPECT_EQ(text.find('x') == 0, kept);
        EXPECT_EQ(text.size() > static_cast<size_t>(size), kept);
        EXPECT_NE(text.find("PARAM: (-1) \"C:\\D\\PARAM.DBF\"\n"), std::string::npos);
    }
}

}  // namespace
