/*
 * Tests file operations that take stored Windows-style paths such as C:\A\B and act on host files.
 * Each fixture points ZO_ROOT at a fresh temporary directory and clears ZO_DRIVE_C, so drive C
 * maps to its c/ subdirectory. Components match existing entries without regard to case. Listings
 * are filtered by a wildcard matcher, which is checked case by case. Paths climbing above a drive
 * act on nothing.
 */
#include "platform/file_system.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <fstream>
#include <sstream>
#include <string>

#include "support/scoped_env.h"
#include "support/temp_dir.h"

namespace {

using testing_support::ScopedEnv;
using testing_support::TempDir;

// One wildcard check: the pattern, the name it is tried against, and whether it should match.
struct WildcardCase {
    const char* pattern;
    const char* name;
    bool matches;
};

// Many stars against a long name: must stay quick and say no.
const char* const kLongName =
    "AAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAA"
    "A";

class WildcardTest : public ::testing::TestWithParam<WildcardCase> {};

TEST_P(WildcardTest, MatchesLikeTheFileFinder) {
    const WildcardCase& c = GetParam();
    EXPECT_EQ(platform::MatchWildcard(c.pattern, c.name), c.matches) << c.pattern << " vs " << c.name;
}

// Matching ignores case. "*.*" also takes names without a dot. A run of "?" may match fewer
// characters before the dot but never more. A pattern ending in "." takes only names that have a
// dot. An empty pattern does not match "A".
INSTANTIATE_TEST_SUITE_P(
    Cases, WildcardTest,
    ::testing::Values(WildcardCase{"*.*", "PRODUCTS.DBF", true}, WildcardCase{"*.*", "README", true},
                      WildcardCase{"*", "a.b.c", true}, WildcardCase{"*.DBF", "products.dbf", true},
                      WildcardCase{"*.DBF", "PRODUCTS.NTX", false}, WildcardCase{"*.DBF", "X.DBFX", false},
                      WildcardCase{"SPF?????.NTX", "SPF00012.NTX", true},
                      WildcardCase{"SPF?????.NTX", "spf00012.ntx", true},
                      WildcardCase{"SPF?????.NTX", "SPF1.NTX", true},  // "?" may match nothing before a dot
                      WildcardCase{"SPF?????.NTX", "SPF000123.NTX", false},
                      WildcardCase{"SPF?????.NTX", "XSPF0001.NTX", false},
                      WildcardCase{"SPF?????.NTX", "SPF00012.NTXX", false}, WildcardCase{"A?C", "ABC", true},
                      WildcardCase{"A?C", "AC", false}, WildcardCase{"*A*A*A*B", kLongName, false},
                      WildcardCase{"", "A", false}, WildcardCase{"*.???", "NOTES", true},
                      WildcardCase{"*.", "README", false}, WildcardCase{"*.", "README.", true}));

// Members are built in declaration order, so tmp_ exists before root_ reads its path.
class FileSystemTest : public ::testing::Test {
  protected:
    // Gives the path as the code under test receives it, e.g. "A\B" becomes C:\A\B.
    std::string Stored(const std::string& relative) { return "C:\\" + relative; }
    // Gives the host file where the matching stored C: path lands: below the temporary root's c/
    // subdirectory, with "/" separators.
    std::string Host(const std::string& relative) { return tmp_.File("c/" + relative); }
    // Writes straight to the host file, bypassing the code under test, so the parent directory
    // must already exist.
    void Write(const std::string& relative, const std::string& text) {
        std::ofstream(Host(relative)) << text;
    }
    std::string Read(const std::string& relative) {
        std::ostringstream out;
        out << std::ifstream(Host(relative)).rdbuf();
        return out.str();
    }

    TempDir tmp_;
    ScopedEnv root_{"ZO_ROOT", tmp_.path()};
    ScopedEnv drive_{"ZO_DRIVE_C", std::nullopt};
};

TEST_F(FileSystemTest, DirectoriesAreCreatedListedAndRemoved) {
    // MakeDirectory creates one level and fails without a parent, while MakeDirectories creates
    // every level and accepts a trailing backslash.
    EXPECT_FALSE(platform::MakeDirectory(Stored("A\\B")));  // parent missing
    EXPECT_TRUE(platform::MakeDirectories(Stored("A\\B\\C\\")));
    EXPECT_TRUE(platform::MakeDirectories(Stored("a\\b")));  // exists in another case
    // A\B\C already exists, so creating it again in another case still succeeds.
    EXPECT_TRUE(platform::MakeDirectory(Stored("a\\b\\c")));
    EXPECT_TRUE(platform::IsDirectory(Stored("a\\B\\c")));
    Write("A/B/FILE.DBF", "x");
    EXPECT_TRUE(platform::FileExists(Stored("A\\b\\file.dbf")));
    EXPECT_FALSE(platform::IsDirectory(Stored("A\\b\\file.dbf")));
    EXPECT_FALSE(platform::RemoveDirectory(Stored("A\\B")));  // not empty
    EXPECT_TRUE(platform::DeleteFile(Stored("a\\b\\FILE.DBF")));
    EXPECT_FALSE(platform::DeleteFile(Stored("a\\b\\FILE.DBF")));
    EXPECT_TRUE(platform::RemoveDirectory(Stored("a\\b\\c")));
    EXPECT_FALSE(platform::FileExists(Stored("A\\B\\C")));
}

// A failed creation names the level that failed and why, on the host, so a person can act on it.
TEST_F(FileSystemTest, FailedCreationSaysWhichLevelAndWhy) {
    ASSERT_TRUE(platform::MakeDirectory(Stored("")));
    Write("FILE.DBF", "x");
    const std::string long_name(300, 'n');
    struct Case {
        std::string stored;
        std::string why;
    };
    // Each failure reports the host path of the level that failed. An existing file is reported as
    // a file, even when named in another case with more levels after it. An overlong name carries
    // the system's error text. A climbing path is reported in its stored form.
    const Case cases[] = {
        {Stored("FILE.DBF"), Host("FILE.DBF") + " is a file, not a directory"},
        {Stored("file.dbf\\SUB\\"), Host("FILE.DBF") + " is a file, not a directory"},
        {Stored("A\\" + long_name), Host("A/" + long_name) + ": File name too long"},
        {"C:\\..\\..\\X", "C:\\..\\..\\X: not a path this machine can map"},
    };
    for (const Case& c : cases) {
        std::string why;
        EXPECT_FALSE(platform::MakeDirectories(c.stored, &why)) << c.stored;
        EXPECT_EQ(why, c.why) << c.stored;
    }
    // On success the reason string is left as it was.
    std::string why = "untouched";
    EXPECT_TRUE(platform::MakeDirectories(Stored("A\\B"), &why));
    EXPECT_EQ(why, "untouched");
}

TEST_F(FileSystemTest, ListingFiltersByWildcardAndSortsByName) {
    ASSERT_TRUE(platform::MakeDirectories(Stored("D\\SUB")));
    for (const char* name : {"SPF00001.NTX", "spf00002.ntx", "PRODUCTS.DBF", "Bases.dbf", "NOTES"}) {
        Write(std::string("D/") + name, "x");
    }
    // Joins the listed names in order and marks directories with "/", e.g. "Bases.dbf LINK/ NOTES
    // ".
    auto names = [&](const std::string& pattern) {
        std::string all;
        for (const auto& e : platform::ListDirectory(Stored("d\\"), pattern)) {
            all += e.name + (e.is_directory ? "/" : "") + " ";
        }
        return all;
    };
    ASSERT_EQ(::symlink("SUB", Host("D/LINK").c_str()), 0);  // a link to a directory lists as one
    // Sorting is by byte order, so upper-case names precede lower-case ones; "*.*" takes the
    // dotless NOTES and both directories.
    EXPECT_EQ(names("*.*"), "Bases.dbf LINK/ NOTES PRODUCTS.DBF SPF00001.NTX SUB/ spf00002.ntx ");
    EXPECT_EQ(names("*.DBF"), "Bases.dbf PRODUCTS.DBF ");
    EXPECT_EQ(names("SPF?????.NTX"), "SPF00001.NTX spf00002.ntx ");
    // A missing directory lists as empty rather than failing.
    EXPECT_TRUE(platform::ListDirectory(Stored("MISSING"), "*.*").empty());
}

TEST_F(FileSystemTest, RenameReplacesTheTarget) {
    ASSERT_TRUE(platform::MakeDirectory(Stored("")));
    Write("NEW.DBF", "new");
    Write("OLD.DBF", "old");
    // The existing OLD.DBF is replaced even though both names are given in another case than on
    // disk.
    EXPECT_TRUE(platform::RenameFile(Stored("new.dbf"), Stored("old.dbf")));
    EXPECT_EQ(Read("OLD.DBF"), "new");
    EXPECT_FALSE(platform::FileExists(Stored("NEW.DBF")));
    EXPECT_FALSE(platform::RenameFile(Stored("NEW.DBF"), Stored("X.DBF")));
}

TEST_F(FileSystemTest, CopyKeepsTheSourceAndReplacesTheTarget) {
    ASSERT_TRUE(platform::MakeDirectory(Stored("")));
    // A 200000-byte source checks that the whole content is copied, not only a first chunk.
    const std::string big(200000, 'z');
    Write("SRC.DBF", big);
    Write("DST.DBF", "old");
    EXPECT_TRUE(platform::CopyFile(Stored("SRC.DBF"), Stored("dst.dbf")));
    EXPECT_EQ(Read("DST.DBF"), big);
    EXPECT_EQ(Read("SRC.DBF"), big);
    EXPECT_FALSE(platform::CopyFile(Stored("MISSING.DBF"), Stored("DST.DBF")));
    EXPECT_EQ(platform::ListDirectory(Stored(""), "*.*").size(), 2u);  // no temporary left behind
}

TEST_F(FileSystemTest, ReadOnlyIsTheOwnerWritePermission) {
    ASSERT_TRUE(platform::MakeDirectory(Stored("")));
    Write("T.DBF", "x");
    // Read-only follows the owner write bit, so setting and clearing it round-trips.
    EXPECT_FALSE(platform::IsReadOnly(Stored("T.DBF")));
    EXPECT_TRUE(platform::SetReadOnly(Stored("t.dbf"), true));
    EXPECT_TRUE(platform::IsReadOnly(Stored("T.DBF")));
    EXPECT_TRUE(platform::SetReadOnly(Stored("T.DBF"), false));
    EXPECT_FALSE(platform::IsReadOnly(Stored("T.DBF")));
    EXPECT_FALSE(platform::SetReadOnly(Stored("MISSING"), true));
    EXPECT_FALSE(platform::IsReadOnly(Stored("MISSING")));
}

// Every operation refuses a path above the drive: nothing is created, found or listed.
TEST_F(FileSystemTest, ClimbingPathsTouchNothing) {
    EXPECT_FALSE(platform::MakeDirectories("C:\\..\\escape"));
    EXPECT_FALSE(platform::FileExists("C:\\..\\"));
    EXPECT_TRUE(platform::ListDirectory("C:\\..\\", "*.*").empty());
}

}  // namespace
