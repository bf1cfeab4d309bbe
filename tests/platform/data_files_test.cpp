/*
 * Tests the data file search. DataFileDirectories gives slash-terminated directories in search
 * order: ZO_APPDIR first when set, otherwise the executable's directory, then an installed
 * share/zotable directory beside the build's tests directory. FindDataFile searches them without
 * regard to the case of the name. DataFileNotFoundText names the file, every searched directory
 * and ZO_APPDIR. NotifyDataFileNotFound reports each missing name once through the notice handler.
 */
#include "platform/data_files.h"

#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <vector>

#include "platform/app_dir.h"
#include "platform/notice.h"
#include "support/scoped_env.h"
#include "support/temp_dir.h"

namespace {

using testing_support::ScopedEnv;
using testing_support::TempDir;

TEST(DataFiles, AnExplicitApplicationDirectoryComesFirstThenTheInstalledDataDirectory) {
    TempDir dir;
    ScopedEnv appdir("ZO_APPDIR", dir.path());
    const std::vector<std::string> dirs = platform::DataFileDirectories();
    ASSERT_GE(dirs.size(), 2u);
    EXPECT_EQ(dirs[0], dir.path() + "/");
    // The test program lies in <build>/tests/platform/, so its "installed" data directory is
    // <build>/tests/share/zotable/ (the executable's directory is not searched with ZO_APPDIR set).
    const std::string exe_dir = platform::ExecutableDirectory();
    // Searching back from the slash before the trailing one drops the last component, so
    // "/b/tests/platform/" gives "/b/tests/".
    const std::string parent = exe_dir.substr(0, exe_dir.rfind('/', exe_dir.size() - 2) + 1);
    EXPECT_EQ(dirs[1], parent + "share/zotable/");
    for (const std::string& d : dirs) EXPECT_NE(d, exe_dir);
}

TEST(DataFiles, WithoutApplicationDirectoryTheExecutablesDirectoryComesFirst) {
    ScopedEnv appdir("ZO_APPDIR", std::nullopt);
    const std::vector<std::string> dirs = platform::DataFileDirectories();
    ASSERT_FALSE(dirs.empty());
    EXPECT_EQ(dirs[0], platform::ExecutableDirectory());
    for (size_t i = 0; i < dirs.size(); ++i) {
        EXPECT_EQ(dirs[i].back(), '/') << dirs[i];
        for (size_t j = 0; j < i; ++j) EXPECT_NE(dirs[i], dirs[j]);
    }
}

TEST(DataFiles, FindsTheFileInTheApplicationDirectoryWhateverItsCase) {
    TempDir dir;
    std::ofstream(dir.File("DATABASE.DCT")) << "x";
    ScopedEnv appdir("ZO_APPDIR", dir.path());
    // The file on disk is DATABASE.DCT, but the result is the directory joined with the requested
    // spelling.
    EXPECT_EQ(platform::FindDataFile("DataBase.DCT"), dir.path() + "/DataBase.DCT");
    EXPECT_EQ(platform::FindDataFile("Other.DCT"), "");
}

TEST(DataFiles, TheMissingFileTextNamesTheFileAndEveryDirectory) {
    TempDir dir;
    ScopedEnv appdir("ZO_APPDIR", dir.path());
    const std::string text = platform::DataFileNotFoundText("Nowhere.DCT");
    EXPECT_EQ(text.rfind("Nowhere.DCT not found; looked in ", 0), 0u) << text;
    for (const std::string& d : platform::DataFileDirectories()) {
        EXPECT_NE(text.find(d), std::string::npos) << d << " missing from " << text;
    }
    EXPECT_NE(text.find("ZO_APPDIR"), std::string::npos) << text;
}

TEST(DataFiles, AMissingFileIsNoticedOncePerName) {
    std::vector<std::string> notices;
    // The previous handler is kept and put back afterwards; the notice title is ignored here.
    const platform::NoticeHandler previous = platform::SetNoticeHandler(
        [&notices](const std::string&, const std::string& text) { notices.push_back(text); });
    platform::NotifyDataFileNotFound("First.DCT");
    platform::NotifyDataFileNotFound("First.DCT");
    platform::NotifyDataFileNotFound("Second.DCT");
    platform::SetNoticeHandler(previous);
    // The repeated First.DCT call adds nothing, so two notices remain.
    ASSERT_EQ(notices.size(), 2u);
    EXPECT_EQ(notices[0], platform::DataFileNotFoundText("First.DCT"));
    EXPECT_EQ(notices[1], platform::DataFileNotFoundText("Second.DCT"));
}

}  // namespace
