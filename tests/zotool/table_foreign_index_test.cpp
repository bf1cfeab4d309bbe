// Outside a data set nothing names a table's index files, so `zotool table load` and `pack`
// check an index they would write against the table's records, and refuse another table's
// index whose key happens to fit, leaving every file as it was.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <ostream>
#include <string>

#include "support/file_bytes.h"
#include "support/temp_dir.h"
#include "zotool_run.h"

namespace {

using testing::HasSubstr;
using testing_support::ReadFile;
using testing_support::WriteFile;
using zotool_test::Outcome;
using zotool_test::Zotool;

std::string Quoted(const std::string& path) { return "'" + path + "'"; }

std::string Ids(int first, int count) {
    std::string lines;
    for (int id = first; id < first + count; ++id) lines += std::to_string(id) + "\n";
    return lines;
}

// C.DBF holds ids 1..10 with its index C_ID.NTX; T.DBF, beside it, has an ID field too and
// no index of its own.
struct TwoTables {
    testing_support::TempDir dir;
    std::string other = dir.File("C.DBF");
    std::string other_index = dir.File("C_ID.NTX");
    std::string table = dir.File("T.DBF");

    explicit TwoTables(int table_records, int first_id) {
        EXPECT_EQ(
            Load("--fields 'ID C5' " + Quoted(other) + " --index " + Quoted(other_index) + ":ID", Ids(1, 10))
                .status,
            0);
        EXPECT_EQ(Load("--fields 'ID C5' " + Quoted(table), Ids(first_id, table_records)).status, 0);
    }
    Outcome Load(const std::string& arguments, const std::string& input) const {
        WriteFile(dir.File("input"), input);
        return Zotool("table load " + arguments + " < " + Quoted(dir.File("input")));
    }
};

struct Case {
    const char* what;
    int table_records;
    int first_id;
    const char* command;  // {T}, {C_ID} and {NEW} stand for the paths
    const char* message;
};

void PrintTo(const Case& c, std::ostream* out) { *out << c.what; }

std::string Filled(std::string text, const TwoTables& t) {
    for (const auto& [mark, path] : {std::pair<std::string, std::string>{"{T}", t.table},
                                     {"{C_ID}", t.other_index},
                                     {"{NEW}", t.dir.File("N.DBF")}}) {
        for (size_t at; (at = text.find(mark)) != std::string::npos;)
            text.replace(at, mark.size(), Quoted(path));
    }
    return text;
}

class ForeignIndex : public testing::TestWithParam<Case> {};

TEST_P(ForeignIndex, IsRefusedAndEveryFileStaysAsItWas) {
    const Case& c = GetParam();
    TwoTables t(c.table_records, c.first_id);
    const std::string table_before = ReadFile(t.table);
    const std::string index_before = ReadFile(t.other_index);

    const Outcome run = t.Load(Filled(c.command, t), Ids(500, 3));
    EXPECT_EQ(run.status, 1) << run.out;
    EXPECT_THAT(run.out, HasSubstr(c.message));
    EXPECT_EQ(ReadFile(t.table), table_before);
    EXPECT_EQ(ReadFile(t.other_index), index_before);
    EXPECT_FALSE(std::filesystem::exists(t.dir.File("N.DBF")));
    const Outcome other = Zotool("table verify " + Quoted(t.other) + " --index " + Quoted(t.other_index));
    EXPECT_EQ(other.status, 0) << other.out;
}

INSTANTIATE_TEST_SUITE_P(
    Cases, ForeignIndex,
    testing::Values(Case{"beside_with_another_count", 0, 1, "{T} --indexes-beside",
                         "C_ID.NTX does not agree with T.DBF: holds 10 entries, the table has 0 records; it "
                         "may be another "
                         "table's index"},
                    Case{"given_with_other_keys", 10, 101, "{T} --index {C_ID}:ID",
                         "C_ID.NTX does not agree with T.DBF: has no entry for record 1 (key \"101  \")"},
                    Case{"for_a_new_table", 0, 1, "--fields 'ID C5' {NEW} --index {C_ID}:ID",
                         "C_ID.NTX exists, and a new table does not take over an index file"},
                    Case{"replacing_a_table", 3, 1, "--replace --fields 'ID C5' {T} --index {C_ID}:ID",
                         "C_ID.NTX does not agree with T.DBF: holds 10 entries, the table has 3 records"}),
    [](const testing::TestParamInfo<Case>& info) { return std::string(info.param.what); });

// Packing rebuilds every index it is given: another table's would be overwritten.
TEST(ForeignIndexPack, IsRefused) {
    TwoTables t(10, 101);
    const std::string index_before = ReadFile(t.other_index);
    const Outcome run = Zotool("table pack --indexes-beside " + Quoted(t.table));
    EXPECT_EQ(run.status, 1) << run.out;
    EXPECT_THAT(run.out, HasSubstr("C_ID.NTX does not agree with T.DBF: has no entry for record 1"));
    EXPECT_EQ(ReadFile(t.other_index), index_before);
}

// The table's own index, found beside it, agrees and is kept up to date.
TEST(OwnIndex, IsTakenAndKeptUpToDate) {
    TwoTables t(0, 1);
    std::filesystem::remove(t.other_index);
    const std::string own = t.dir.File("T_ID.NTX");
    ASSERT_EQ(t.Load("--replace --fields 'ID C5' " + Quoted(t.table) + " --index " + Quoted(own) + ":ID",
                     Ids(1, 40))
                  .status,
              0);
    const Outcome appended = t.Load(Quoted(t.table) + " --indexes-beside", Ids(41, 5));
    EXPECT_EQ(appended.status, 0) << appended.out;
    const Outcome verify = Zotool("table verify --index " + Quoted(own) + " " + Quoted(t.table));
    EXPECT_THAT(verify.out, HasSubstr("ok    T_ID.NTX: 45 entries"));
}

}  // namespace
