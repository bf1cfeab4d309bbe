// `zotool datasets`: it only looks (a workstation without DATACTL stays as it was), and it says
// where things are on disk, not only how DATACTL stores them.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "registry/datactl.h"
#include "support/dataset_builder.h"
#include "support/temp_dir.h"
#include "zotool_run.h"

namespace {

namespace fs = std::filesystem;
using testing::HasSubstr;
using testing::Not;
using zotool_test::Outcome;
using zotool_test::Zotool;

// Every entry below `dir`, as relative paths in one text.
std::string Tree(const std::string& dir) {
    std::string tree;
    for (const auto& entry : fs::recursive_directory_iterator(dir)) {
        tree += fs::relative(entry.path(), dir).string() + "\n";
    }
    return tree;
}

struct EmptyWorkstationCase {
    const char* name;
    std::string environment;  // beside HOME=TMP/home; TMP stands for the temporary directory
    std::string local_shown;  // where the output says DATACTL would be
};

TEST(ZotoolDatasets, ListingAnEmptyWorkstationCreatesNothing) {
    const EmptyWorkstationCase cases[] = {
        {"drive root", "ZO_ROOT=TMP/root", "TMP/root/c/local/ (stored as c:\\local\\)"},
        {"default root in the home directory", "",
         "TMP/home/.local/share/zotable/c/local/ (stored as c:\\local\\)"},
        {"local directory on drive D", "ZO_ROOT=TMP/root LOCALDIR='D:\\LOC'",
         "TMP/root/d/LOC/ (stored as D:\\LOC\\)"},
        {"native local directory", "ZO_ROOT=TMP/root LOCALDIR=TMP/var/local/", "TMP/var/local/"},
    };
    for (const EmptyWorkstationCase& c : cases) {
        testing_support::TempDir tmp;
        fs::create_directories(tmp.File("home"));
        auto expand = [&tmp](std::string text) {
            for (size_t at = text.find("TMP"); at != std::string::npos; at = text.find("TMP", at + 1)) {
                text.replace(at, 3, tmp.path());
            }
            return text;
        };
        const std::string before = Tree(tmp.path());
        const Outcome run = Zotool(
            "datasets",
            expand("env -u LOCALDIR -u ZO_ROOT -u ZO_DRIVE_C -u ZO_DRIVE_D HOME=TMP/home " + c.environment));
        EXPECT_EQ(run.status, 0) << c.name << "\n" << run.out;
        EXPECT_EQ(run.out, "No data sets registered: no DATACTL.DBF in " + expand(c.local_shown) + " yet.\n")
            << c.name;
        EXPECT_EQ(Tree(tmp.path()), before) << c.name;
    }
}

class ZotoolDatasetsListing : public ::testing::Test {
  protected:
    testing_support::ScopedWorkstation ws_;  // zotool inherits its ZO_ROOT and LOCALDIR
};

TEST_F(ZotoolDatasetsListing, ShowsWhereDrivePathsAreOnDisk) {
    const std::string native = ws_.root() + "/native/tint/";
    fs::create_directories(native);
    fs::create_directories(ws_.root() + "/c/GDATA/01");
    ASSERT_EQ(Zo_UpdateDatactl(1, 0, "C:\\GDATA\\01\\", "Drive data"), 2);
    ASSERT_EQ(Zo_UpdateDatactl(2, 0, native.c_str(), "Native data"), 2);

    const Outcome run = Zotool("datasets");
    EXPECT_EQ(run.status, 0) << run.out;
    EXPECT_THAT(run.out, HasSubstr("Data sets registered in " + ws_.root() +
                                   "/c/LOCAL/DATACTL.DBF (stored as C:\\LOCAL\\DATACTL.DBF):\n"));
    const std::string on_disk = std::string(29, ' ') + " on disk: ";
    EXPECT_THAT(run.out, HasSubstr("C:\\GDATA\\01\\ "));
    EXPECT_THAT(run.out, HasSubstr("-\n" + on_disk + ws_.root() + "/c/GDATA/01/\n"));
    // A host path is already where it is on disk: it is not printed twice.
    EXPECT_THAT(run.out, Not(HasSubstr(on_disk + native)));
}

TEST_F(ZotoolDatasetsListing, RegisterSaysWhyADirectoryIsRefused) {
    const std::string file = ws_.root() + "/file";
    std::ofstream(file) << "x";
    Outcome run = Zotool("datasets register '" + file + "'");
    EXPECT_EQ(run.status, 1);
    EXPECT_EQ(run.out, "zotool datasets register: " + file + " is not a directory (it is a file)\n");
    run = Zotool("datasets register '" + ws_.root() + "/missing'");
    EXPECT_EQ(run.status, 1);
    EXPECT_EQ(run.out,
              "zotool datasets register: " + ws_.root() + "/missing is not a directory (nothing is there)\n");
    EXPECT_FALSE(fs::exists(ws_.root() + "/c"));  // refused before DATACTL was made
}

}  // namespace
