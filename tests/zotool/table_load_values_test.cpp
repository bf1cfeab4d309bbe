// `zotool table load` takes only what the table can hold: a value it cannot hold stops the load
// before anything is written (or, asked, leaves its line out), and what `table dump` prints
// loads back unchanged.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <ostream>
#include <string>

#include "support/file_bytes.h"
#include "support/table_builder.h"
#include "support/temp_dir.h"
#include "zotool_run.h"

namespace {

using testing::HasSubstr;
using testing_support::ReadFile;
using testing_support::WriteFile;
using zotool_test::Outcome;
using zotool_test::Zotool;

std::string Quoted(const std::string& path) { return "'" + path + "'"; }

// N8.3 is 8 characters wide with 3 decimals, which is what the "field's 8 characters" and "field's
// 3" messages below rely on.
constexpr const char* kFields = "ID C5, QTY N8.3, BORN D, OK L";

// Each instance has its own temporary directory, so the append and create halves of a case never
// share a table.
struct LoadValues {
    testing_support::TempDir dir;
    std::string table = dir.File("T.DBF");

    // The input is written to a file and redirected, and stderr goes to the file err, so
    // Outcome.out carries only what the command writes to stdout.
    Outcome Load(const std::string& arguments, const std::string& input) {
        WriteFile(dir.File("input"), input);
        return Zotool("table load " + Quoted(table) + " " + arguments + " < " + Quoted(dir.File("input")) +
                          " 2>" + Quoted(dir.File("err")),
                      "ZO_ROOT=" + Quoted(dir.path()));
    }
    // Each Load overwrites err, so this reads the messages of the last Load only.
    std::string Errors() const { return ReadFile(dir.File("err")); }
    std::string RawJson(const std::string& table_path) const {
        return Zotool("table dump --json --raw " + Quoted(table_path)).out;
    }
};

struct BadValue {
    const char* what;
    const char* line;  // the second line of the input; the first fits
    const char* message;
};

void PrintTo(const BadValue& bad, std::ostream* out) { *out << bad.what; }

class TableLoadRefusesValue : public testing::TestWithParam<BadValue> {};

// Appending and creating alike: the table is as it was (or never made), exit 1.
TEST_P(TableLoadRefusesValue, NamingLineFieldAndValue) {
    const std::string input = std::string("1\t1.5\t2024-01-31\tT\n") + GetParam().line + "\n";
    LoadValues append;
    // An empty input with --fields creates the table with no records, giving the append half a
    // file to compare against.
    ASSERT_EQ(append.Load("--fields '" + std::string(kFields) + "'", "").status, 0);
    const std::string before = ReadFile(append.table);
    // No --fields here: the load appends to the existing table and takes its fields from it.
    const Outcome refused = append.Load("", input);
    EXPECT_EQ(refused.status, 1) << refused.out;
    // The whole stderr is compared, so the message must start with the line number and end with ";
    // nothing was written".
    EXPECT_EQ(append.Errors(),
              std::string("zotool table load: line 2: ") + GetParam().message + "; nothing was written\n");
    EXPECT_EQ(refused.out, "");
    EXPECT_EQ(ReadFile(append.table), before);

    // A fresh directory: when the load would create the table, a refusal must leave no file
    // behind.
    LoadValues create;
    const Outcome not_created = create.Load("--fields '" + std::string(kFields) + "'", input);
    EXPECT_EQ(not_created.status, 1) << not_created.out;
    EXPECT_FALSE(std::filesystem::exists(create.table));
}

// For too_wide, "123456" with the field's 3 decimals is "123456.000", 10 characters against 8. For
// february_30, 2023 is no leap year, so 20230229 has no day. For the column counts,
// "2\t\t\t\textra" splits into 5 values and "2\t1" into 2. Dates are given both as 2024-13-45 and
// as 20230229, so both forms are read.
INSTANTIATE_TEST_SUITE_P(
    Cases, TableLoadRefusesValue,
    testing::Values(
        BadValue{"not_a_number", "2\tnotanumber\t\t", "QTY \"notanumber\" is not a number"},
        BadValue{"too_many_decimals", "2\t1.2345\t\t", "QTY \"1.2345\" has more decimals than the field's 3"},
        BadValue{"too_wide", "2\t123456\t\t", "QTY \"123456\" does not fit the field's 8 characters"},
        BadValue{"no_such_day", "2\t\t2024-13-45\t", "BORN \"2024-13-45\" is no day of the calendar"},
        BadValue{"february_30", "2\t\t20230229\t", "BORN \"20230229\" is no day of the calendar"},
        BadValue{"not_a_date", "2\t\tX\t", "BORN \"X\" is not a date (YYYY-MM-DD)"},
        BadValue{"too_long", "ABCDEFGH\t\t\t", "ID \"ABCDEFGH\" is longer than the field's 5 characters"},
        BadValue{"not_a_logical", "2\t\t\tmaybe", "OK \"maybe\" is not a logical (true, false, T, F, Y, N)"},
        BadValue{"extra_column", "2\t\t\t\textra", "5 values, the table has 4 fields"},
        BadValue{"missing_column", "2\t1", "2 values, the table has 4 fields"}),
    [](const testing::TestParamInfo<BadValue>& info) { return std::string(info.param.what); });

// The forms `table dump` prints, and the older ones, are stored as the field keeps them.
TEST(TableLoadValues, StoresDumpFormsAsTheFieldKeepsThem) {
    // A leading "*" column marks the record deleted (record 2), and the four values follow it.
    // "-.25" is stored as "  -0.250", " 0012.500 " is trimmed and stored as "  12.500", "n" and
    // "false" become F, and empty values fill the field with blanks. 20000229 is kept because 2000
    // is a leap year.
    LoadValues t;
    const Outcome run = t.Load("--fields '" + std::string(kFields) + "'",
                               "1\t1.5\t2024-01-31\ttrue\n"
                               "*\t2\t-.25\t20000229\tfalse\n"
                               "3\t 0012.500 \t\tn\n"
                               "4\t\t\t\n");
    // On failure both stdout and the saved stderr are printed.
    EXPECT_EQ(run.status, 0) << run.out << t.Errors();
    EXPECT_EQ(run.out, "created " + t.table + " with 4 records\n");
    EXPECT_EQ(t.RawJson(t.table),
              "{\"recno\":1,\"deleted\":false,\"fields\":{\"ID\":\"1    \",\"QTY\":\"   1.500\",\"BORN\":"
              "\"20240131\",\"OK\":\"T\"}}\n"
              "{\"recno\":2,\"deleted\":true,\"fields\":{\"ID\":\"2    \",\"QTY\":\"  -0.250\",\"BORN\":"
              "\"20000229\",\"OK\":\"F\"}}\n"
              "{\"recno\":3,\"deleted\":false,\"fields\":{\"ID\":\"3    \",\"QTY\":\"  12.500\",\"BORN\":"
              "\"        \",\"OK\":\"F\"}}\n"
              "{\"recno\":4,\"deleted\":false,\"fields\":{\"ID\":\"4    \",\"QTY\":\"        \",\"BORN\":"
              "\"        \",\"OK\":\" \"}}\n");
}

TEST(TableLoadValues, SkipBadLeavesOutAndCountsTheLinesThatDoNotFit) {
    LoadValues t;
    const Outcome run = t.Load("--skip-bad --fields '" + std::string(kFields) + "'",
                               "1\t1\t\t\n2\tnotanumber\t\t\n3\t3\t\t\n4\t\t2024-02-30\t\n");
    EXPECT_EQ(run.status, 0) << run.out << t.Errors();
    EXPECT_EQ(run.out, "created " + t.table + " with 2 records, skipped 2 lines that do not fit\n");
    EXPECT_EQ(t.Errors(),
              "zotool table load: skipped line 2: QTY \"notanumber\" is not a number\n"
              "zotool table load: skipped line 4: BORN \"2024-02-30\" is no day of the calendar\n");
    // The JSON dump trims the padding of ID, so the pattern matches only the records with ID 1 and
    // 3. A count of 2 shows that exactly those were kept.
    EXPECT_EQ(Zotool("table dump --json " + Quoted(t.table) + " | grep -c '\"ID\":\"[13]\"'").out, "2\n");
}

// Every type, blanks, a deleted record and bytes above 0x7E: the copy holds the same bytes.
TEST(TableLoadValues, JsonDumpLoadsBackIntoAnEmptyCopyUnchanged) {
    // QTY is N12.3 here so that "12345678.125" fits its 12 characters. N4 holds 9999 and
    // 2000-02-29 is a real day, so every value round-trips.
    LoadValues t;
    testing_support::TableBuilder("NAME C8, QTY N12.3, N N4, OK L, DAY D")
        .Row({"A\"b\\c", "12.5", "-7", "T", "20240315"})
        .Row({std::string("\x01\t\xE9", 3), "", "", " ", ""})
        .Deleted()
        .Row({"", "-0.5", "0", "F", "19991231"})
        .Row({"x", "12345678.125", "9999", "T", "20000229"})
        .Write(t.table);
    const std::string copy = t.dir.File("COPY.DBF");
    // Reading /dev/null creates COPY.DBF with the same fields and no records, so the piped load
    // below appends rather than creates.
    ASSERT_EQ(
        Zotool("table load --fields 'NAME C8, QTY N12.3, N N4, OK L, DAY D' " + Quoted(copy) + " < /dev/null")
            .status,
        0);
    // The JSON dump of T.DBF is piped straight into a second zotool process, found through
    // Program(), which reads it with --json.
    const Outcome load = Zotool("table dump --json " + Quoted(t.table) + " | '" + zotool_test::Program() +
                                "' table load --json " + Quoted(copy));
    EXPECT_EQ(load.status, 0) << load.out;
    EXPECT_EQ(load.out, "appended 4 records to " + copy + "\n");
    // Raw dumps are compared so that padding, blanks and the deleted flag must match byte for
    // byte, not just the typed values.
    EXPECT_EQ(t.RawJson(copy), t.RawJson(t.table));
}

// Each case has a valid first line and a bad second one, and the table must stay as it was, so the
// valid line is not loaded either.
TEST(TableLoadValues, JsonLinesThatAreNoRecordOfTheTableLoadNothing) {
    struct Case {
        const char* line;
        const char* message;
    };
    for (const Case& c : {
             Case{"{\"fields\":{\"NOPE\":1}}", "the table has no field NOPE"},
             Case{"{\"fields\":{\"ID\":true}}", "ID \"true\" is not a value of a C field"},
             Case{"{\"fields\":{\"ID\":\"\\u0100\"}}", "\\u0100 is no byte of a table"},
             Case{"{\"fields\":{\"QTY\":1.5}", "expected '}'"},
             Case{"ID\t1", "not a record of `table dump --json`"},
         }) {
        LoadValues t;
        ASSERT_EQ(t.Load("--fields '" + std::string(kFields) + "'", "").status, 0);
        const std::string before = ReadFile(t.table);
        // The first line gives only ID, which shows that fields left out of a JSON record are
        // accepted.
        const Outcome run = t.Load("--json", std::string("{\"fields\":{\"ID\":\"1\"}}\n") + c.line + "\n");
        EXPECT_EQ(run.status, 1) << c.line;
        EXPECT_THAT(t.Errors(), HasSubstr(std::string("line 2: ")));
        EXPECT_THAT(t.Errors(), HasSubstr(c.message)) << c.line;
        EXPECT_EQ(ReadFile(t.table), before) << c.line;
    }
}

}  // namespace
