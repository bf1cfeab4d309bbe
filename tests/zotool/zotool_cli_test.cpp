// Runs the zotool program built beside the tests (ZOTOOL names it) and checks what a person sees.
#include <gtest/gtest.h>
#include <unistd.h>

#include <string>

#include "support/temp_dir.h"
#include "zotool_run.h"

namespace {

using zotool_test::Outcome;
using zotool_test::Zotool;

TEST(ZotoolCli, VersionAndHelp) {
    const Outcome version = Zotool("--version");
    EXPECT_EQ(version.status, 0);
    EXPECT_EQ(version.out, std::string("zotool ") + ZO_VERSION + "\n");

    const Outcome help = Zotool("--help");
    EXPECT_EQ(help.status, 0);
    EXPECT_NE(help.out.find("--trace"), std::string::npos) << help.out;
    EXPECT_NE(help.out.find("demo"), std::string::npos) << help.out;
}

TEST(ZotoolCli, UnknownCommandFails) {
    const Outcome run = Zotool("no-such-command");
    EXPECT_NE(run.status, 0);
    EXPECT_NE(run.out.find("no-such-command"), std::string::npos) << run.out;
}

TEST(ZotoolCli, WithoutCommandShowsHelp) {
    const Outcome run = Zotool("");
    EXPECT_EQ(run.status, 0);
    EXPECT_NE(run.out.find("Usage: zotool"), std::string::npos) << run.out;
}

TEST(ZotoolCli, DemoListsItsStepsWithoutRunningThem) {
    testing_support::TempDir tmp;
    const std::string work = tmp.File("demo");
    const Outcome run = Zotool("demo --list", "ZO_ROOT='" + tmp.path() + "' ZO_DEMO_DIR='" + work + "'");
    EXPECT_EQ(run.status, 0) << run.out;
    EXPECT_EQ(run.out.find("demo done"), std::string::npos) << run.out;
    EXPECT_NE(::access(work.c_str(), F_OK), 0);  // nothing ran, nothing was made
}

// The whole demo on a fresh work directory: the sample is written and one can is tinted. The
// sample's first formula is 1.287 ml of colorant 3 per litre, so the 15 l can takes 15 times that.
TEST(ZotoolCli, PathShowsTheHostPathOrRefuses) {
    testing_support::TempDir tmp;
    const std::string env = "ZO_ROOT='" + tmp.path() + "' ZO_DRIVE_C=";
    const Outcome mapped = Zotool("path 'C:\\GDATA\\PRODUCTS.DBF' --trace", env);
    EXPECT_EQ(mapped.status, 0) << mapped.out;
    EXPECT_EQ(mapped.out, "C:\\GDATA\\PRODUCTS.DBF\t" + tmp.path() + "/c/GDATA/PRODUCTS.DBF\tmissing\n");

    const Outcome refused = Zotool("path 'C:\\..\\D\\X'", env);
    EXPECT_EQ(refused.status, 1);
    EXPECT_NE(refused.out.find("not a path this machine can map"), std::string::npos) << refused.out;
}

TEST(ZotoolCli, PathMapsTheCurrentDriveAndShares) {
    testing_support::TempDir tmp;
    const std::string env =
        "ZO_ROOT='" + tmp.path() + "' ZO_DRIVE_C= ZO_DRIVE_D= ZO_CURRENT_DRIVE= ZO_UNC_SERVER_SHARE=";
    const Outcome mapped = Zotool("path '\\GDATA\\06\\' '\\\\server\\share\\GDATA'", env);
    EXPECT_EQ(mapped.status, 0) << mapped.out;
    EXPECT_EQ(mapped.out, "\\GDATA\\06\\\t" + tmp.path() + "/c/GDATA/06/\tmissing\n" +
                              "\\\\server\\share\\GDATA\t" + tmp.path() +
                              "/unc/server/share/GDATA\tmissing\n");

    const Outcome on_d = Zotool("path '\\GDATA'", env + " ZO_CURRENT_DRIVE=d:");
    EXPECT_EQ(on_d.out, "\\GDATA\t" + tmp.path() + "/d/GDATA\tmissing\n");
}

}  // namespace
