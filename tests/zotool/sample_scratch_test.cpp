// `zotool sample` writes its data set under a scratch name beside the directory and renames it
// into place when whole: a killed run leaves no half data set, and the next run succeeds.
// Unregistered, it touches nothing outside the directory.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "support/temp_dir.h"
#include "zotool_run.h"

namespace {

namespace fs = std::filesystem;
using testing::HasSubstr;
using zotool_test::Outcome;
using zotool_test::Zotool;

std::string Quoted(const std::string& path) { return "'" + path + "'"; }

// Every entry below `dir`, as paths relative to it.
std::vector<std::string> Entries(const std::string& dir) {
    std::vector<std::string> names;
    for (const auto& entry : fs::recursive_directory_iterator(dir)) names.push_back(fs::relative(entry, dir));
    return names;
}

TEST(SampleUnregistered, TouchesNothingOutsideItsDirectory) {
    testing_support::TempDir tmp;
    fs::create_directory(tmp.File("home"));
    const Outcome run = Zotool("sample --formulas 1 --no-register " + Quoted(tmp.File("ds")),
                               "env -u ZO_ROOT -u LOCALDIR -u CACHEDIR -u DSP -u RTMCONFIGDIR HOME=" +
                                   Quoted(tmp.File("home")) + " ZO_APPDIR=" + Quoted(ZO_SOURCE_DIR "/data/"));
    ASSERT_EQ(run.status, 0) << run.out;
    EXPECT_THAT(run.out, HasSubstr("not registered"));
    EXPECT_TRUE(fs::exists(tmp.File("ds/CNTS.DBF")));
    EXPECT_EQ(Entries(tmp.File("home")), std::vector<std::string>{});
    EXPECT_EQ(Entries(tmp.path()).size(), Entries(tmp.File("ds")).size() + 2) << "only home/ and ds/ beside";
}

TEST(SampleInterrupted, LeavesNoHalfDataSet) {
    testing_support::TempDir tmp;
    const std::string dir = tmp.File("ds");
    const std::string scratch = tmp.File(".ds.partial");
    const std::string environment = "ZO_ROOT=" + Quoted(tmp.File("root"));
    // Killed while it writes formulas (the scratch directory is there, the data set is not whole).
    const Outcome killed =
        Zotool("sample --formulas 5000 --no-register " + Quoted(dir) + " >/dev/null & pid=$!; until [ -e " +
                   Quoted(scratch + "/CNTS.DBF") +
                   " ] || ! kill -0 $pid 2>/dev/null; do sleep 0.05; done; kill -9 $pid; wait $pid",
               environment);
    EXPECT_NE(killed.status, 0);
    EXPECT_TRUE(fs::exists(scratch));
    EXPECT_FALSE(fs::exists(dir + "/CNTS.DBF"));

    const Outcome again = Zotool("sample --formulas 1 --no-register " + Quoted(dir), environment);
    EXPECT_EQ(again.status, 0) << again.out;
    EXPECT_TRUE(fs::exists(dir + "/CNTS.DBF"));
    EXPECT_FALSE(fs::exists(scratch));
}

TEST(SampleDirectory, WithOtherFilesIsRefused) {
    testing_support::TempDir tmp;
    fs::create_directory(tmp.File("ds"));
    fs::create_directory(tmp.File("ds/keep"));
    const Outcome run = Zotool("sample --formulas 1 --no-register " + Quoted(tmp.File("ds")),
                               "ZO_ROOT=" + Quoted(tmp.File("root")));
    EXPECT_EQ(run.status, 1) << run.out;
    EXPECT_EQ(run.out, "zotool sample: " + tmp.File("ds") +
                           " holds other files; the sample goes into a new or empty directory\n");
    EXPECT_EQ(Entries(tmp.File("ds")), std::vector<std::string>{"keep"});
}

}  // namespace
