// Runs the zotool program built beside the tests (ZOTOOL names it) and checks what a person sees.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <string>

#include "support/temp_dir.h"

namespace {

struct Outcome {
    int status;
    std::string out;
};

// $ZOTOOL, else the zotool of the build the tests belong to.
std::string Program() {
    if (const char* program = std::getenv("ZOTOOL")) return program;
#ifdef ZO_BINARY_DIR
    return ZO_BINARY_DIR "/tools/zotool/zotool";
#else
    return "zotool";
#endif
}

// `environment` and `arguments` are fixed texts of this file and temporary paths, never outside input.
Outcome Zotool(const std::string& arguments, const std::string& environment = "") {
    const std::string command = environment + " '" + Program() + "' " + arguments + " 2>&1";
    Outcome run{-1, ""};
    std::FILE* pipe = ::popen(command.c_str(), "r");
    if (pipe == nullptr) return run;
    char buffer[4096];
    size_t got;
    while ((got = std::fread(buffer, 1, sizeof buffer, pipe)) > 0) run.out.append(buffer, got);
    const int status = ::pclose(pipe);
    run.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return run;
}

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
// sample's first formula is 5.091 ml of colorant 3 per litre, so the 15 l can takes 15 times that.
TEST(ZotoolCli, DemoTintsACanOnTheSampleDataSet) {
    testing_support::TempDir tmp;
    const std::string work = tmp.File("demo");
    const Outcome run = Zotool("demo", "ZO_ROOT='" + tmp.path() + "' ZO_DEMO_DIR='" + work + "'");
    EXPECT_EQ(run.status, 0) << run.out;
    EXPECT_NE(run.out.find("formula      3,5.091,"), std::string::npos) << run.out;
    EXPECT_NE(run.out.find("to dispense  3,76.365,"), std::string::npos) << run.out;
    EXPECT_NE(run.out.find("demo done"), std::string::npos) << run.out;
}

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

}  // namespace
