// `zotool table verify` outside a data set: a file beside the table that cannot be read as an
// index is reported and fails the check, and a check of no index at all does not pass.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>

#include "support/file_bytes.h"
#include "support/temp_dir.h"
#include "zotool_run.h"

namespace {

using testing::HasSubstr;
using testing::Not;
using testing_support::WriteFile;
using zotool_test::Outcome;
using zotool_test::Zotool;

// Wraps a path in single quotes so the shell passes a path with blanks in it as one argument.
std::string Quoted(const std::string& path) { return "'" + path + "'"; }

// T.DBF of three records; with `indexed`, its index T_ID.NTX beside it.
struct LoneTable {
    testing_support::TempDir dir;
    // Declared after `dir` because members are built in declaration order, and this path needs the
    // temporary directory to exist already.
    std::string table = dir.File("T.DBF");

    explicit LoneTable(bool indexed) {
        WriteFile(dir.File("input"), "1\n2\n3\n");
        // The `--index FILE:KEY` form names the index file and its key expression. Without
        // `indexed` the table is loaded with no index at all, which the second test relies on.
        const std::string index = indexed ? " --index " + Quoted(dir.File("T_ID.NTX")) + ":ID" : "";
        const Outcome made = Zotool("table load --fields 'ID C5' " + Quoted(table) + index + " < " +
                                    Quoted(dir.File("input")));
        EXPECT_EQ(made.status, 0) << made.out;
    }
    Outcome Verify(const std::string& choice) const {
        // Zotool merges standard error into the output first, so this later `2>/dev/null` discards
        // it; `out` then holds only what verify prints on standard output.
        return Zotool("table verify " + Quoted(table) + " " + choice + " 2>/dev/null");
    }
};

TEST(TableVerifyOutsideADataSet, ReportsAFileBesideThatCannotBeReadAsAnIndex) {
    LoneTable t(true);
    const Outcome sound = t.Verify("--indexes-beside");
    EXPECT_EQ(sound.status, 0) << sound.out;
    EXPECT_EQ(sound.out, "T.DBF: 3 records\nok    T_ID.NTX: 3 entries, key \"ID\"\n1 index files, 0 wrong\n");

    // A 1024-byte file of 'x' named like an index of T. With `--indexes-beside` it is taken as one
    // of T's indexes, counted, reported as WRONG, and it makes the run exit with 1.
    WriteFile(t.dir.File("T_NAME.NTX"), std::string(1024, 'x'));
    const Outcome damaged = t.Verify("--indexes-beside");
    EXPECT_EQ(damaged.status, 1) << damaged.out;
    EXPECT_THAT(damaged.out, HasSubstr("ok    T_ID.NTX: 3 entries"));
    EXPECT_THAT(damaged.out, HasSubstr("WRONG T_NAME.NTX: cannot be read as an index: not an NTX index"));
    EXPECT_THAT(damaged.out, HasSubstr("2 index files, 1 wrong\n"));

    // Even without `--indexes-beside`, the unreadable file beside the table is still reported and
    // still fails the check.
    const Outcome unconfirmed = t.Verify("");
    EXPECT_EQ(unconfirmed.status, 1) << unconfirmed.out;
    EXPECT_THAT(unconfirmed.out, HasSubstr("WRONG T_NAME.NTX: cannot be read as an index"));
}

TEST(TableVerifyOutsideADataSet, FailsWhenNoIndexWasChecked) {
    // Whether or not files beside the table are accepted, a table with no index ends with zero
    // checked and exit status 1.
    for (const char* choice : {"", "--indexes-beside"}) {
        LoneTable t(false);
        const Outcome run = t.Verify(choice);
        EXPECT_EQ(run.status, 1) << choice << run.out;
        EXPECT_EQ(
            run.out,
            "T.DBF: 3 records\n0 index files, 0 wrong\nno index checked: T.DBF is in no data set and no "
            "index file was named or confirmed\n")
            << choice;
    }
    LoneTable t(true);
    // Naming the index on the command line counts as a check, so the same table now passes.
    const Outcome named = t.Verify("--index " + Quoted(t.dir.File("T_ID.NTX")));
    EXPECT_EQ(named.status, 0) << named.out;
    EXPECT_THAT(named.out, Not(HasSubstr("no index checked")));
}

}  // namespace
