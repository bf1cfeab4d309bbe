// What zotool says when its command line is wrong: the command concerned, the word it did not
// know, a sane range, and where the help is.
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <string>

#include "support/temp_dir.h"
#include "zotool_run.h"

namespace {

using testing::HasSubstr;
using testing::StartsWith;
using zotool_test::Outcome;
using zotool_test::Zotool;

struct UsageCase {
    const char* arguments;
    const char* first_line;  // what stderr starts with
    const char* help;        // the command whose help is named
};

const UsageCase kUsageCases[] = {
    {"bogus", "zotool: unknown command \"bogus\" (its commands: customers, dataset, datasets,", "zotool"},
    {"datasets bogus", "zotool datasets: unknown command \"bogus\" (its commands: register)",
     "zotool datasets"},
    {"--trace table bogus", "zotool table: unknown command \"bogus\" (its commands: info, dump,",
     "zotool table"},
    {"sample --formulas -1 DIR", "zotool sample: --formulas: Value -1 not in range 0 to 99999",
     "zotool sample"},
    {"sample --formulas 100000 DIR", "zotool sample: --formulas: Value 100000 not in range 0 to 99999",
     "zotool sample"},
    {"sample --id 0 DIR", "zotool sample: --id: Value 0 not in range 1 to 4294967295", "zotool sample"},
    {"datasets register --id 0 DIR", "zotool datasets register: --id: Value 0 not in range 1 to 4294967295",
     "zotool datasets register"},
    {"datasets register", "zotool datasets register: dir is required", "zotool datasets register"},
};

// Each refusal changes nothing: DIR stands for a directory that must not appear.
TEST(ZotoolUsage, ErrorsNameTheCommandAndItsHelp) {
    for (const UsageCase& c : kUsageCases) {
        testing_support::TempDir tmp;
        std::string arguments = c.arguments;
        const std::string dir = tmp.File("new");
        if (const size_t at = arguments.find("DIR"); at != std::string::npos) arguments.replace(at, 3, dir);
        const Outcome run = Zotool(arguments, "ZO_ROOT='" + tmp.path() + "' HOME='" + tmp.path() + "'");
        EXPECT_NE(run.status, 0) << arguments;
        EXPECT_THAT(run.out, StartsWith(c.first_line)) << arguments;
        EXPECT_THAT(run.out, HasSubstr(std::string("Run `") + c.help + " --help` for more information.\n"))
            << arguments;
        EXPECT_NE(::access(dir.c_str(), F_OK), 0) << arguments;
        EXPECT_NE(::access(tmp.File("c").c_str(), F_OK), 0) << arguments;
    }
}

// The help a usage error points to is there, for a group as for the program.
TEST(ZotoolUsage, HelpOfACommandGroupListsItsCommands) {
    const Outcome table = Zotool("table --help");
    EXPECT_EQ(table.status, 0);
    EXPECT_THAT(table.out, HasSubstr("reindex"));
    const Outcome datasets = Zotool("datasets --help");
    EXPECT_EQ(datasets.status, 0);
    EXPECT_THAT(datasets.out, HasSubstr("register"));
}

}  // namespace
