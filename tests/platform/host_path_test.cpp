/*
 * Tests how stored paths map to host paths. Drive paths land in a lower-case drive directory below
 * ZO_ROOT, or below HOME's .local/share/zotable when that is unset, unless ZO_DRIVE_<letter>
 * points elsewhere. Shares land below unc/ or wherever their ZO_UNC_ variable points, and
 * root-relative paths use ZO_CURRENT_DRIVE. Dot components are resolved and existing components
 * match in any case. Any path that would leave its drive or share is refused without touching the
 * output.
 */
#include "platform/host_path.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <fstream>
#include <optional>
#include <string>

#include "support/scoped_env.h"
#include "support/temp_dir.h"

namespace {

using testing_support::ScopedEnv;
using testing_support::TempDir;

class HostPathTest : public ::testing::Test {
  protected:
    void MakeDir(const std::string& relative) { ASSERT_EQ(::mkdir(tmp_.File(relative).c_str(), 0777), 0); }
    void Touch(const std::string& relative) { std::ofstream(tmp_.File(relative)) << "x"; }
    // Maps a path that must succeed; the "untouched" start value shows up if HostPath left the
    // output unwritten.
    std::string Map(const std::string& stored) {
        std::string host = "untouched";
        EXPECT_TRUE(platform::HostPath(stored, &host)) << stored;
        return host;
    }

    TempDir tmp_;
    ScopedEnv root_{"ZO_ROOT", tmp_.path()};
    ScopedEnv drive_c_{"ZO_DRIVE_C", std::nullopt};
    ScopedEnv drive_d_{"ZO_DRIVE_D", std::nullopt};
    ScopedEnv current_drive_{"ZO_CURRENT_DRIVE", std::nullopt};
    ScopedEnv share_{"ZO_UNC_SERVER_SHARE", std::nullopt};
};

TEST_F(HostPathTest, DriveLettersMapBelowTheRootInLowerCase) {
    struct Case {
        const char* stored;
        const char* expected;  // relative to ZO_ROOT
    } cases[] = {
        {"C:\\GDATA\\01\\", "c/GDATA/01/"},
        {"c:\\gdata", "c/gdata"},
        {"D:/a/b/c.dbf", "d/a/b/c.dbf"},
        {"C:\\", "c/"},
        {"C:", "c"},
        {"C:\\a\\.\\b\\\\c", "c/a/b/c"},
        {"C:\\a\\x\\..\\b", "c/a/b"},
        {"C:\\a\\..", "c"},
    };
    // Backslash and slash both separate, the drive letter is lowered, "." and empty components
    // drop out, and ".." removes the previous component. A bare C: maps to the drive directory
    // without a slash.
    for (const Case& c : cases) EXPECT_EQ(Map(c.stored), tmp_.File(c.expected)) << c.stored;
}

TEST_F(HostPathTest, DriveVariableOverridesTheRoot) {
    TempDir other;
    // Only drive D moves; C still maps below the root.
    ScopedEnv drive("ZO_DRIVE_D", other.path() + "/");
    EXPECT_EQ(Map("D:\\GDATA\\X.DBF"), other.File("GDATA/X.DBF"));
    EXPECT_EQ(Map("C:\\GDATA\\X.DBF"), tmp_.File("c/GDATA/X.DBF"));
}

TEST_F(HostPathTest, EmptyDriveVariableFallsBackToTheRoot) {
    ScopedEnv drive("ZO_DRIVE_C", "");
    EXPECT_EQ(Map("C:\\A"), tmp_.File("c/A"));
}

TEST_F(HostPathTest, RootDefaultsBelowHome) {
    ScopedEnv no_root("ZO_ROOT", std::nullopt);
    ScopedEnv home("HOME", tmp_.path());
    EXPECT_EQ(Map("C:\\A"), tmp_.File(".local/share/zotable/c/A"));
}

TEST_F(HostPathTest, ClimbingAboveTheDriveIsRefused) {
    // Each path climbs above its drive, even after a ".." that stays inside or through the
    // drive-relative form. The output is left alone and HostPathOrEmpty gives "".
    for (const char* stored :
         {"C:\\..", "C:\\..\\d\\x", "C:\\a\\..\\..\\d", "C:..\\x", "D:/a/../../c/secret"}) {
        std::string host = "untouched";
        EXPECT_FALSE(platform::HostPath(stored, &host)) << stored;
        EXPECT_EQ(host, "untouched");
        EXPECT_EQ(platform::HostPathOrEmpty(stored), "");
    }
}

TEST_F(HostPathTest, RootRelativePathsLieOnTheCurrentDrive) {
    struct Case {
        std::optional<std::string> current;
        const char* expected;  // relative to ZO_ROOT
    } cases[] = {
        {std::nullopt, "c/GDATA/06/"}, {"D", "d/GDATA/06/"},  {"d:", "d/GDATA/06/"},
        {"", "c/GDATA/06/"},           {"DX", "c/GDATA/06/"}, {"1", "c/GDATA/06/"},
    };
    // ZO_CURRENT_DRIVE takes one letter with an optional colon; empty, longer or non-letter values
    // fall back to drive C.
    for (const Case& c : cases) {
        ScopedEnv current("ZO_CURRENT_DRIVE", c.current);
        EXPECT_EQ(Map("\\GDATA\\06\\"), tmp_.File(c.expected)) << c.current.value_or("unset");
    }
    TempDir other;
    ScopedEnv drive("ZO_DRIVE_D", other.path());
    ScopedEnv current("ZO_CURRENT_DRIVE", "D");
    EXPECT_EQ(Map("\\GDATA"), other.File("GDATA"));  // where drive D: maps
}

TEST_F(HostPathTest, SharesMapBelowTheRootWithoutRegardToCase) {
    MakeDir("unc");
    MakeDir("unc/Server");
    MakeDir("unc/Server/Share");
    // Server and share match the existing Server/Share directories in any case, while a share
    // without a directory keeps its given case.
    EXPECT_EQ(Map("\\\\SERVER\\share\\GDATA\\"), tmp_.File("unc/Server/Share/GDATA/"));
    EXPECT_EQ(Map("\\\\other\\tint"), tmp_.File("unc/other/tint"));
    EXPECT_EQ(Map("\\\\server\\share\\a\\..\\b"), tmp_.File("unc/Server/Share/b"));
}

TEST_F(HostPathTest, ShareVariableNamesServerAndShareInUpperCase) {
    TempDir other;
    // The variable is ZO_UNC_ followed by server and share in upper case, with "-" and " " turned
    // into "_", so my-srv and Tint Data give MY_SRV_TINT_DATA.
    ScopedEnv share("ZO_UNC_MY_SRV_TINT_DATA", other.path() + "/");
    EXPECT_EQ(Map("\\\\my-srv\\Tint Data\\GDATA\\06"), other.File("GDATA/06"));
    // The share root itself maps to the variable's value without its trailing slash.
    EXPECT_EQ(Map("\\\\my-srv\\Tint Data"), other.path());
}

TEST_F(HostPathTest, SharesAndTheCurrentDriveCannotBeLeft) {
    // Refused cases: a server without a share, a ".." at or above the share, and a root-relative
    // ".." above the current drive.
    for (const char* stored : {"\\\\server", "\\\\server\\", "\\\\server\\..\\x", "\\\\server\\share\\..",
                               "\\\\server\\share\\a\\..\\..\\other", "\\..\\x", "\\GDATA\\..\\.."}) {
        std::string host = "untouched";
        EXPECT_FALSE(platform::HostPath(stored, &host)) << stored;
        EXPECT_EQ(host, "untouched");
    }
}

TEST_F(HostPathTest, DriveLettersDoNotAliasThroughCaseFolding) {
    // An upper-case "C" directory beside the drive directories must not become drive c.
    MakeDir("C");
    Touch("C/FILE.DBF");
    EXPECT_EQ(Map("C:\\FILE.DBF"), tmp_.File("c/FILE.DBF"));
    EXPECT_NE(Map("C:\\X"), Map("D:\\X"));
}

TEST_F(HostPathTest, ExistingComponentsMatchWithoutRegardToCase) {
    MakeDir("c");
    MakeDir("c/GData");
    MakeDir("c/GData/Sub");
    Touch("c/GData/Sub/Products.ntx");
    // Each existing level is found without regard to case and returned in its on-disk spelling.
    EXPECT_EQ(Map("C:\\GDATA\\SUB\\PRODUCTS.NTX"), tmp_.File("c/GData/Sub/Products.ntx"));
    EXPECT_EQ(Map("c:/gdata/sub/products.NTX"), tmp_.File("c/GData/Sub/Products.ntx"));
    // Missing components keep the case they were given, below the matched ones.
    EXPECT_EQ(Map("C:\\gdata\\NEW\\New.DBF"), tmp_.File("c/GData/NEW/New.DBF"));
}

TEST_F(HostPathTest, ExactNameWinsOverOtherCasings) {
    MakeDir("c");
    Touch("c/a.dbf");
    Touch("c/A.DBF");
    // When several casings exist an exact match is taken; otherwise the first in byte order wins,
    // so A.dbf picks A.DBF over a.dbf.
    EXPECT_EQ(Map("C:\\A.DBF"), tmp_.File("c/A.DBF"));
    EXPECT_EQ(Map("C:\\a.dbf"), tmp_.File("c/a.dbf"));
    EXPECT_EQ(Map("C:\\A.dbf"), tmp_.File("c/A.DBF"));  // first by byte order
}

TEST_F(HostPathTest, PosixAbsolutePathsPassWithCaseMatching) {
    MakeDir("Local");
    // Absolute POSIX paths pass through with case matching on existing components, and ".." at /
    // stays at /.
    EXPECT_EQ(Map(tmp_.File("Local/x.dbf")), tmp_.File("Local/x.dbf"));
    EXPECT_EQ(Map(tmp_.File("LOCAL/")), tmp_.File("Local/"));
    EXPECT_EQ(Map("/../tmp"), "/tmp");
}

TEST_F(HostPathTest, RelativePathsStayRelativeToTheWorkingDirectory) {
    char old_cwd[4096];
    ASSERT_NE(::getcwd(old_cwd, sizeof old_cwd), nullptr);
    MakeDir("Work");
    ASSERT_EQ(::chdir(tmp_.path().c_str()), 0);
    // Relative paths are matched against the working directory but returned relative, keeping ".."
    // where they climb out of it.
    EXPECT_EQ(Map("WORK\\a.txt"), "Work/a.txt");
    EXPECT_EQ(Map(".\\"), "./");
    EXPECT_EQ(Map("..\\x"), "../x");
    EXPECT_EQ(Map("a\\..\\..\\b"), "../b");
    ASSERT_EQ(::chdir(old_cwd), 0);
}

TEST_F(HostPathTest, EmptyOrNulPathIsRefused) {
    std::string host = "untouched";
    EXPECT_FALSE(platform::HostPath("", &host));
    // The six-byte string with an embedded NUL is refused as a whole rather than cut at the NUL.
    EXPECT_FALSE(platform::HostPath(std::string("C:\\a\0b", 6), &host));
    EXPECT_EQ(host, "untouched");
}

TEST(IsAbsoluteStoredPath, DriveShareOrRoot) {
    struct Case {
        const char* stored;
        bool absolute;
    } cases[] = {{"C:\\GDATA\\", true}, {"c:/x", true},           {"/srv/tint/", true},
                 {"\\GDATA", true},     {"\\\\srv\\share", true}, {"C:", false},
                 {"C:GDATA", false},    {"GDATA\\", false},       {"", false},
                 {"\\\\srv", false},    {"\\\\srv\\", false}};
    // A drive path needs a separator after the colon, and a share needs both server and share; a
    // single leading backslash or slash counts as absolute.
    for (const Case& c : cases) EXPECT_EQ(platform::IsAbsoluteStoredPath(c.stored), c.absolute) << c.stored;
}

}  // namespace
