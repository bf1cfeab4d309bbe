// What zotool prints for people and for scripts: `table dump` text under a heading in aligned
// columns, `--json` of `table info` and `path`, and one exit status for every usage error.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>

#include "store/dbf/dbf_file.h"
#include "store/dbf_index_build.h"
#include "support/table_builder.h"
#include "support/temp_dir.h"
#include "zotool_run.h"

namespace {

using testing::HasSubstr;
using zotool_test::Outcome;
using zotool_test::Zotool;

// Single quotes keep a temporary path with blanks as one shell word.
std::string Quoted(const std::string& path) { return "'" + path + "'"; }

// T.DBF: a name shorter than its field, a field narrower than its name, a deleted record.
struct SmallTable {
    testing_support::TempDir dir;
    std::string table = dir.File("T.DBF");

    SmallTable() {
        // `Deleted()` marks the row just added, record 2, which the dump shows with "*". The third
        // row leaves QUANTITY and OK empty.
        testing_support::TableBuilder("ID C5, QUANTITY N4.1, OK L, DAY D")
            .Row({"1", "2.5", "T", "20240131"})
            .Row({"22222", "-9.5", "F", ""})
            .Deleted()
            .Row({"x", "", "", "19991231"})
            .Write(table);
    }
};

TEST(TableDumpText, HasAHeadingAndAlignedColumns) {
    SmallTable t;
    const Outcome run = Zotool("table dump " + Quoted(t.table));
    EXPECT_EQ(run.status, 0) << run.out;
    EXPECT_EQ(run.out,
              "  RECNO     ID     QUANTITY  OK  DAY\n"
              "      1     1           2.5  T   20240131\n"
              "      2  *  22222      -9.5  F\n"
              "      3     x                    19991231\n");
}

TEST(TableInfoJson, GivesTheFactsAsOneObject) {
    SmallTable t;
    store::DbfFile dbf;
    std::string error;
    // The index is written with the store library rather than with zotool, so `info` reports a
    // file that it did not make itself.
    ASSERT_TRUE(dbf.Open(t.table, true, &error) &&
                store::BuildIndexFromTable(dbf, "ID", t.dir.File("T_ID.NTX"), nullptr, &error))
        << error;
    const Outcome run = Zotool("table info --json --indexes-beside " + Quoted(t.table));
    EXPECT_EQ(run.status, 0) << run.out;
    // record_length 19 is 1 deletion-flag byte plus the field widths 5 + 4 + 1 + 8. The table is
    // in no data set, so T_ID.NTX appears under `indexes` only because of `--indexes-beside`, and
    // nothing is left unconfirmed.
    EXPECT_EQ(run.out,
              "{\"table\":\"" + t.table +
                  "\",\"version\":3,\"last_update\":\"2024-03-15\",\"records\":3,\"header_records\":3,"
                  "\"header_length\":162,\"record_length\":19,\"fields\":[{\"name\":\"ID\",\"type\":\"C\","
                  "\"length\":5,\"decimals\":0},{\"name\":\"QUANTITY\",\"type\":\"N\",\"length\":4,"
                  "\"decimals\":1},{\"name\":\"OK\",\"type\":\"L\",\"length\":1,\"decimals\":0},{\"name\":"
                  "\"DAY\",\"type\":\"D\",\"length\":8,\"decimals\":0}],\"in_data_set\":false,\"indexes\":[{"
                  "\"file\":\"" +
                  t.dir.File("T_ID.NTX") +
                  "\",\"key\":\"ID\",\"key_size\":5,\"unique\":false,\"problem\":null}],"
                  "\"unconfirmed_indexes\":[]}\n");
}

TEST(PathJson, GivesOneArray) {
    testing_support::TempDir tmp;
    const Outcome run =
        Zotool("path --json " + Quoted(tmp.path()) + " 'C:\\GDATA\\'", "ZO_ROOT=" + Quoted(tmp.path()));
    EXPECT_EQ(run.status, 0) << run.out;
    // The first argument is already a host path and is reported as a directory. The drive path
    // maps under ZO_ROOT to "/c/GDATA/", and its backslashes appear doubled because JSON escapes
    // them.
    EXPECT_EQ(run.out, "[{\"stored\":\"" + tmp.path() + "\",\"host\":\"" + tmp.path() +
                           "\",\"state\":\"directory\"},{\"stored\":\"C:\\\\GDATA\\\\\",\"host\":\"" +
                           tmp.path() + "/c/GDATA/\",\"state\":\"missing\"}]\n");
}

// A host path joined with a stored file name is shown once, with "/" alone.
TEST(ShownPaths, HaveOneKindOfSeparator) {
    testing_support::TempDir tmp;
    // LOCALDIR points the registration at tmp/local, so the path of the register file in the
    // output can be predicted.
    const Outcome run = Zotool("sample --formulas 1 " + Quoted(tmp.File("ds")),
                               "LOCALDIR=" + Quoted(tmp.File("local")) + " ZO_ROOT=" + Quoted(tmp.path()));
    EXPECT_EQ(run.status, 0) << run.out;
    EXPECT_THAT(run.out, HasSubstr(", registered in " + tmp.File("local") + "/DATACTL.DBF\n"));
    // Not a single backslash in the whole output, so no stored-style separator has leaked into a
    // shown path.
    EXPECT_EQ(run.out.find('\\'), std::string::npos) << run.out;
}

// Whatever the fault in the command line, one exit status, which the help names.
TEST(UsageErrors, ExitWithTwo) {
    // The cases are an unknown command, an unknown subcommand, a missing subcommand, a missing and
    // an extra positional argument, an option value out of range, and subcommands without their
    // arguments.
    for (const char* arguments : {"bogus", "table bogus", "table", "table dump", "table dump a b",
                                  "sample --formulas -1 /nonexistent/x", "datasets register", "path"}) {
        const Outcome run = Zotool(arguments);
        EXPECT_EQ(run.status, 2) << arguments << "\n" << run.out;
    }
    const Outcome help = Zotool("--help");
    EXPECT_EQ(help.status, 0);
    // The help has to state the same three exit statuses that the loop above checks.
    EXPECT_THAT(help.out, HasSubstr("Exit status: 0 when done, 1 when the command failed or found a fault, 2 "
                                    "when the command line is wrong."));
}

}  // namespace
