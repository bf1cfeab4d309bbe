// `zotool sample` with its built-in sources, run as a program.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdio>
#include <cstdlib>
#include <string>

#include "dictionary_fixture.h"
#include "support/temp_dir.h"

namespace {

// ZOTOOL in the environment overrides the binary built in the build tree.
std::string Zotool() {
    const char* configured = std::getenv("ZOTOOL");
    return configured != nullptr ? configured : std::string(ZO_BINARY_DIR) + "/tools/zotool/zotool";
}

// Runs zotool with `args`; its exit status and everything it printed.
int RunZotool(const std::string& args, std::string* output) {
    output->clear();
    // stderr is joined to stdout so messages from both streams are checked.
    std::FILE* pipe = popen((Zotool() + " " + args + " 2>&1").c_str(), "r");
    if (pipe == nullptr) return -1;
    char buf[512];
    while (std::fgets(buf, sizeof buf, pipe) != nullptr) *output += buf;
    int status = pclose(pipe);
    // A program killed by a signal, and any status without a normal exit, is reported as -1.
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

using ZotoolSampleTest = dictionary_test::WorkstationTest;

TEST_F(ZotoolSampleTest, WritesTheBuiltInSampleOnceIntoADirectory) {
    testing_support::TempDir dir;
    const std::string target = dir.path() + "/sample";
    std::string output;
    ASSERT_EQ(RunZotool("sample " + target + " --formulas 3 --no-register", &output), 0) << output;
    EXPECT_NE(output.find("2 products, 4 sub-products, 12 colorants, 6 bases, 9 cans, 12 formulas"),
              std::string::npos)
        << output;
    EXPECT_EQ(dictionary_test::ReadHostFile(target + "/FVERS.DAT"), "1.00  Sample tinting data");
    EXPECT_FALSE(dictionary_test::ReadHostFile(target + "/FACADE/GRAIN/FRM.DBF").empty());

    // The second run into the same directory exits with 1 and leaves the data set in place.
    EXPECT_EQ(RunZotool("sample " + target, &output), 1);
    EXPECT_NE(output.find("already holds a data set"), std::string::npos) << output;
    // A negative formula count gives a non-zero exit.
    EXPECT_NE(RunZotool("sample " + dir.path() + "/other --formulas -2", &output), 0);
}

}  // namespace
