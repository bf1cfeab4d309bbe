/*
 * Tests ProblemLog in four cases: where its file lies, the file and heading of a child log, the
 * dated sections it appends, and the size cap past which an old log is replaced. The fixture's
 * workstation maps the program's paths onto host files, so the tests can read back what Write
 * produced.
 */
#include "datasets/problem_log.h"

#include <gtest/gtest.h>

#include <cctype>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "support/dataset_builder.h"

namespace {

class ProblemLogTest : public ::testing::Test {
  protected:
    // Host is the host path of the log; Read returns the whole file in binary, so line ends appear
    // as written.
    std::string Host() const { return ws_.Host(ProblemLog::LogFile()); }
    std::string Read() const {
        std::ifstream in(Host(), std::ios::binary);
        std::stringstream text;
        text << in.rdbuf();
        return text.str();
    }

    testing_support::ScopedWorkstation ws_;
};

TEST_F(ProblemLogTest, LivesInTheLocalDirectoryUnderTheProgramsName) {
    EXPECT_EQ(ProblemLog::LogFile(), "C:\\LOCAL\\TEST_DATASETS.LOG");
}

TEST_F(ProblemLogTest, AChildBuildHasALogOfItsOwn) {
    const std::string file = ProblemLog::LogFile(ProblemLog::kChildSuffix);
    EXPECT_EQ(file, "C:\\LOCAL\\TEST_DATASETSChild.LOG");
    ProblemLog log(ProblemLog::kChildHeading);
    // Each message of a failure becomes its own line, ending with that message in brackets after
    // the quoted directory and file.
    log.Failed("CNTS", 0, "C:\\GDATA\\C\\", "CNTS.DBF", {"bad filter"});
    ASSERT_TRUE(log.Write(file));
    std::ifstream in(ws_.Host(file), std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    EXPECT_NE(text.str().find(
                  " ***** CHILD DBASE ERROR *****\nCNTS: (0) \"C:\\GDATA\\C\\CNTS.DBF\" [bad filter]\n"),
              std::string::npos);
}

TEST_F(ProblemLogTest, AppendsStampedSections) {
    ProblemLog nothing;
    // A log without failures writes no file at all, yet Write still reports success.
    ASSERT_TRUE(nothing.Write(ProblemLog::LogFile()));
    EXPECT_FALSE(std::filesystem::exists(Host()));

    ProblemLog log;
    log.Failed("CNT_BLND", -1, "C:\\GDATA\\D\\", "CNT_BLND.DBF", {"INSERT: PTR_ID", "CONVERSION ERROR"});
    // A failure with no messages gives one line with no bracketed part.
    log.Failed("PARAM", -2, "C:\\GDATA\\D\\", "PARAM.DBF", {});
    ASSERT_TRUE(log.Write(ProblemLog::LogFile()));
    // A second Write appends the same section again, so the log keeps its entries after writing.
    ASSERT_TRUE(log.Write(ProblemLog::LogFile()));
    // The stamps' digits masked: "####-##-## (##:##:##)".
    std::string masked = Read();
    // Masking every digit makes the date and time stamp comparable whenever the test runs, and
    // turns the codes -1 and -2 into "-#" too.
    for (char& c : masked) c = std::isdigit(static_cast<unsigned char>(c)) ? '#' : c;
    const std::string section =
        "####-##-## (##:##:##) ***** PATCH DBASE ERROR *****\n"
        "CNT_BLND: (-#) \"C:\\GDATA\\D\\CNT_BLND.DBF\" [INSERT: PTR_ID]\n"
        "CNT_BLND: (-#) \"C:\\GDATA\\D\\CNT_BLND.DBF\" [CONVERSION ERROR]\n"
        "PARAM: (-#) \"C:\\GDATA\\D\\PARAM.DBF\"\n";
    EXPECT_EQ(masked, section + section);
}

TEST_F(ProblemLogTest, ALogBeyondTheCapStartsAnew) {
    ProblemLog log;
    log.Failed("PARAM", -1, "C:\\D\\", "PARAM.DBF", {});
    // A log of exactly kMaxBytes is kept and appended to. One byte more replaces it, so the text
    // no longer starts with 'x' and is no longer than before.
    for (long size : {ProblemLog::kMaxBytes, ProblemLog::kMaxBytes + 1}) {
        SCOPED_TRACE(size);
        // The local directory is created on the host first, so the oversized log can be put there
        // before Write runs.
        std::filesystem::create_directories(std::filesystem::path(Host()).parent_path());
        std::ofstream(Host(), std::ios::binary | std::ios::trunc) << std::string(size, 'x');
        ASSERT_TRUE(log.Write(ProblemLog::LogFile()));
        const std::string text = Read();
        const bool kept = size <= ProblemLog::kMaxBytes;
        EXPECT_EQ(text.find('x') == 0, kept);
        EXPECT_EQ(text.size() > static_cast<size_t>(size), kept);
        EXPECT_NE(text.find("PARAM: (-1) \"C:\\D\\PARAM.DBF\"\n"), std::string::npos);
    }
}

}  // namespace
