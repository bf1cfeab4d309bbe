// What `zotool table` says when it is given something it cannot use: the file named once, a
// directory called a directory, an unknown word named.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "support/file_bytes.h"
#include "support/table_builder.h"
#include "support/temp_dir.h"
#include "zotool_run.h"

namespace {

using testing::HasSubstr;
using testing::Not;
using zotool_test::Outcome;
using zotool_test::Zotool;

std::string Quoted(const std::string& path) { return "'" + path + "'"; }

struct Case {
    const char* index;
    const char* message;
};

// Three kinds of unusable index: 1024 bytes of 'G', a directory, and a path that does not exist.
TEST(TableMessages, UnusableIndexIsNamedOnceWithWhatItIs) {
    testing_support::TempDir dir;
    testing_support::TableBuilder("ID C5").Row({"1"}).Write(dir.File("T.DBF"));
    // 1024 bytes is enough for the file to be read as a header and rejected as no NTX index, and
    // the "truncated" check below must not fire.
    testing_support::WriteFile(dir.File("GARB.NTX"), std::string(1024, 'G'));
    std::filesystem::create_directory(dir.File("D.NTX"));
    for (const Case& c : {Case{"GARB.NTX", "GARB.NTX: not an NTX index"},
                          Case{"D.NTX", "D.NTX: is a directory, not an index file"},
                          Case{"NONE.NTX", "NONE.NTX: does not exist"}}) {
        const std::string index = dir.File(c.index);
        const Outcome run = Zotool("table dump " + Quoted(dir.File("T.DBF")) + " --index " + Quoted(index));
        EXPECT_EQ(run.status, 1) << c.index;
        EXPECT_THAT(run.out, HasSubstr(c.message)) << run.out;
        // The message contains the file name, so the first and last matches being at the same
        // position means the name appears exactly once.
        EXPECT_EQ(run.out.find(c.index), run.out.rfind(c.index)) << run.out;
        EXPECT_THAT(run.out, Not(HasSubstr("truncated"))) << run.out;
    }
}

// Only a nonzero status and the word itself are required, not a fixed message.
TEST(TableMessages, UnknownSubcommandIsNamed) {
    const Outcome run = Zotool("table bogus");
    EXPECT_NE(run.status, 0);
    EXPECT_THAT(run.out, HasSubstr("bogus"));
}

}  // namespace
