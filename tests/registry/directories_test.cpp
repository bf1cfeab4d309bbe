/*
 * Tests Zo_MkDir, Zo_PruneDir and Zo_ScanDir against a scoped workstation where drive C: maps to
 * root()/c on the host. Zo_MkDir must build every level of a fully qualified directory and refuse
 * anything else. Zo_PruneDir must remove trees containing read-only files while removing links
 * rather than following them. Zo_ScanDir must add the directories and files it finds to the
 * caller's counters, limited by a mask, a recursion flag and a depth in path components.
 */
#include "registry/directories.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "support/dataset_builder.h"

namespace {

namespace fs = std::filesystem;
using testing_support::ScopedWorkstation;

// Makes a one-byte file, creating its parent directories first.
void Touch(const std::string& host) {
    fs::create_directories(fs::path(host).parent_path());
    std::ofstream(host) << "x";
}

TEST(MkDirTest, CreatesEveryLevelOfADrivePath) {
    ScopedWorkstation ws;
    EXPECT_TRUE(Zo_MkDir("C:\\A\\B\\"));
    EXPECT_TRUE(fs::is_directory(ws.root() + "/c/A/B"));
    // Calling again on levels that already exist still succeeds.
    EXPECT_TRUE(Zo_MkDir("C:\\A\\B"));  // existing levels are left alone
}

TEST(MkDirTest, RefusesWhatIsNotAFullyQualifiedDirectory) {
    ScopedWorkstation ws;
    // Refuses an empty text, a relative path, a bare drive root, a bare drive and a climbing path,
    // and creates nothing for any of them.
    for (const char* dir : {"", "A\\B", "C:\\", "C:", "..\\A"}) {
        EXPECT_FALSE(Zo_MkDir(dir)) << dir;
    }
    EXPECT_FALSE(fs::exists(ws.root() + "/c/A"));
}

TEST(MkDirTest, FailsWhenALevelIsAFile) {
    ScopedWorkstation ws;
    // A file where the level A must be makes the whole call fail.
    Touch(ws.root() + "/c/A");
    EXPECT_FALSE(Zo_MkDir("C:\\A\\B\\"));
}

TEST(MkDirTest, AcceptsAHostPath) {
    ScopedWorkstation ws;
    const std::string dir = ws.root() + "/posix/x/y/";
    EXPECT_TRUE(Zo_MkDir(dir));
    EXPECT_TRUE(fs::is_directory(dir));
}

TEST(PruneDirTest, RemovesATreeWithReadOnlyFiles) {
    ScopedWorkstation ws;
    Touch(ws.root() + "/c/T/a.txt");
    Touch(ws.root() + "/c/T/sub/b.txt");
    // The read-only file must not stop removal; the drive directory c itself stays.
    fs::permissions(ws.root() + "/c/T/sub/b.txt", fs::perms::owner_read);
    Zo_PruneDir("C:\\T\\");
    EXPECT_FALSE(fs::exists(ws.root() + "/c/T"));
    EXPECT_TRUE(fs::exists(ws.root() + "/c"));
}

TEST(PruneDirTest, RemovesALinkWithoutFollowingIt) {
    ScopedWorkstation ws;
    Touch(ws.root() + "/c/KEEP/precious.txt");
    fs::create_directories(ws.root() + "/c/T");
    // The link inside the tree is removed, while KEEP and its file survive.
    fs::create_directory_symlink(ws.root() + "/c/KEEP", ws.root() + "/c/T/link");
    Zo_PruneDir("C:\\T");
    EXPECT_FALSE(fs::exists(ws.root() + "/c/T"));
    EXPECT_TRUE(fs::exists(ws.root() + "/c/KEEP/precious.txt"));
}

TEST(PruneDirTest, ALinkToAReadOnlyFileOutsideLeavesThatFileReadOnly) {
    ScopedWorkstation ws;
    const std::string outside = ws.root() + "/c/KEEP/readonly.txt";
    Touch(outside);
    fs::permissions(outside, fs::perms::owner_read);
    fs::create_directories(ws.root() + "/c/T");
    fs::create_symlink(outside, ws.root() + "/c/T/link.txt");
    Zo_PruneDir("C:\\T");
    EXPECT_FALSE(fs::exists(ws.root() + "/c/T"));
    ASSERT_TRUE(fs::exists(outside));
    // Pruning a link to an outside file leaves that file's permissions untouched.
    EXPECT_EQ(fs::status(outside).permissions() & fs::perms::owner_write, fs::perms::none);
}

TEST(PruneDirTest, ATreeThatIsALinkLosesTheLinkNotItsTarget) {
    ScopedWorkstation ws;
    Touch(ws.root() + "/c/KEEP/precious.txt");
    // T is itself a link; the link is recreated on each pass because the previous prune removed
    // it. With or without the trailing separator, only the link goes.
    for (const char* tree : {"C:\\T\\", "C:\\T"}) {
        fs::create_directory_symlink(ws.root() + "/c/KEEP", ws.root() + "/c/T");
        Zo_PruneDir(tree);
        EXPECT_FALSE(fs::is_symlink(ws.root() + "/c/T")) << tree;
        EXPECT_TRUE(fs::exists(ws.root() + "/c/KEEP/precious.txt")) << tree;
    }
}

class ScanDirTest : public ::testing::Test {
  protected:
    void SetUp() override {
        // C:\A holds two files and two subdirectories; C:\A\B holds a file and C:\A\B\C.
        Touch(ws_.root() + "/c/A/one.dbf");
        Touch(ws_.root() + "/c/A/two.txt");
        Touch(ws_.root() + "/c/A/B/three.dbf");
        Touch(ws_.root() + "/c/A/B/C/four.dbf");
        fs::create_directories(ws_.root() + "/c/A/D");
    }
    ScopedWorkstation ws_;
};

TEST_F(ScanDirTest, CountsByDepthAndMask) {
    struct Case {
        const char* mask;
        bool recurse;
        int max_depth;
        int32_t dirs;
        int32_t files;
    };
    // Depth counts path components (C:\A has two), and max_depth 0 means no limit. With depth 4,
    // C:\A\B is entered, so three.dbf and C are counted, but C is not entered and four.dbf is
    // skipped. The mask filters files only: with *.dbf the count is three files and all three
    // directories.
    const Case cases[] = {
        {"", false, 0, 2, 2},      // only C:\A
        {"*.dbf", true, 0, 3, 3},  // the whole tree
        {"", true, 3, 2, 2},       // C:\A\B has three components: counted, not entered
        {"", true, 4, 3, 3},       // C:\A\B entered, C:\A\B\C counted only
        {"*.DBF", true, 5, 3, 3},  // the mask ignores case
    };
    for (const Case& c : cases) {
        int32_t dirs = 0;
        int32_t files = 0;
        Zo_ScanDir(dirs, files, "C:\\A", c.mask, c.recurse, c.max_depth);
        EXPECT_EQ(dirs, c.dirs) << c.mask << " " << c.recurse << " " << c.max_depth;
        EXPECT_EQ(files, c.files) << c.mask << " " << c.recurse << " " << c.max_depth;
    }
}

TEST_F(ScanDirTest, AccumulatesIntoTheCounters) {
    int32_t dirs = 10;
    int32_t files = 20;
    // The counters are added to, not reset: 10 + 2 directories and 20 + 2 files.
    Zo_ScanDir(dirs, files, "C:\\A\\", "", false, 0);
    Zo_ScanDir(dirs, files, "", "", true, 0);  // nothing for an empty directory text
    EXPECT_EQ(dirs, 12);
    EXPECT_EQ(files, 22);
}

}  // namespace
