// `zotool table dump --json`: typed values, strings escaped byte by byte, and --raw for the
// text as the file holds it.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>

#include "support/table_builder.h"
#include "support/temp_dir.h"
#include "zotool_run.h"

namespace {

using zotool_test::Outcome;
using zotool_test::Zotool;

// Wraps a path in single quotes so the shell command that Zotool runs passes it as one word.
std::string Quoted(const std::string& path) { return "'" + path + "'"; }

// Five records that cover quotes and backslashes to escape, control and high bytes, a deleted
// record of blanks, and values that no type can read.
struct JsonTable {
    testing_support::TempDir dir;
    std::string table = dir.File("T.DBF");

    JsonTable() {
        // Deleted() follows the second row, and the expected output shows record 2 as the deleted
        // one, so it marks the row just added.
        testing_support::TableBuilder("NAME C8, QTY N8.3, N N4, OK L, DAY D")
            .Row({"A\"b\\c", "12.5", "-7", "T", "20240315"})
            .Row({std::string("\x01\t\xE9", 3), "", "", " ", ""})
            .Deleted()
            .Row({"", "     .50", "0", "f", "        "})
            .Row({"x", "    -.25", "0007", "?", "2024031X"})
            .Row({"y", "*******1", "abcd", "N", "19991231"})
            .Write(table);
    }
    // `more` goes after the table path, so it can carry a flag or a shell pipe such as "| head -n
    // 1".
    Outcome Dump(const std::string& more) {
        return Zotool("table dump --json " + Quoted(table) + " " + more, "ZO_ROOT=" + Quoted(dir.path()));
    }
};

TEST(TableDumpJson, GivesTypedValues) {
    JsonTable t;
    const Outcome run = t.Dump("");
    EXPECT_EQ(run.status, 0) << run.out;
    EXPECT_EQ(
        run.out,
        "{\"recno\":1,\"deleted\":false,\"fields\":{\"NAME\":\"A\\\"b\\\\c\",\"QTY\":12.500,\"N\":-7,"
        "\"OK\":true,\"DAY\":\"2024-03-15\"}}\n"
        "{\"recno\":2,\"deleted\":true,\"fields\":{\"NAME\":\"\\u0001\\u0009\\u00e9\",\"QTY\":null,\"N\":"
        "null,"
        "\"OK\":null,\"DAY\":null}}\n"
        "{\"recno\":3,\"deleted\":false,\"fields\":{\"NAME\":\"\",\"QTY\":0.500,\"N\":0,\"OK\":false,"
        "\"DAY\":null}}\n"
        "{\"recno\":4,\"deleted\":false,\"fields\":{\"NAME\":\"x\",\"QTY\":-0.250,\"N\":7,\"OK\":null,"
        "\"DAY\":null}}\n"
        "{\"recno\":5,\"deleted\":false,\"fields\":{\"NAME\":\"y\",\"QTY\":null,\"N\":null,\"OK\":false,"
        "\"DAY\":\"1999-12-31\"}}\n");
}

// With --raw each value is the field's stored text, padding included: NAME "A\"b\\c" is padded to
// 8 characters and QTY is right-aligned in 8 as "  12.500".
TEST(TableDumpJson, RawKeepsTheFilesText) {
    JsonTable t;
    const Outcome run = t.Dump("--raw | head -n 1");
    EXPECT_EQ(run.out,
              "{\"recno\":1,\"deleted\":false,\"fields\":{\"NAME\":\"A\\\"b\\\\c   \",\"QTY\":\"  "
              "12.500\",\"N\":\"  "
              "-7\",\"OK\":\"T\",\"DAY\":\"20240315\"}}\n");
}

}  // namespace
