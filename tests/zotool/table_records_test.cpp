// A table whose header counts more records than its file holds (a copy cut short): every
// command says so, verify fails, and pack, which would make the loss final, wants --force.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>

#include "store/dbf/dbf_file.h"
#include "support/file_bytes.h"
#include "support/table_builder.h"
#include "support/temp_dir.h"
#include "zotool_run.h"

namespace {

using testing::HasSubstr;
using testing_support::ReadFile;
using zotool_test::Outcome;
using zotool_test::Zotool;

std::string Quoted(const std::string& path) { return "'" + path + "'"; }

// The part of the note after "zotool table <command>: " and the table's path, as it appears on
// stderr.
constexpr const char* kNote = "T.DBF: header says 75 records, file holds 10\n";

struct ShortTable {
    testing_support::TempDir dir;
    std::string table = dir.File("T.DBF");

    // HeaderCount(75) writes a header count of 75 records while only the 10 rows are stored.
    ShortTable() {
        testing_support::TableBuilder builder("ID C5");
        for (int id = 1; id <= 10; ++id) builder.Row({std::to_string(id)});
        builder.HeaderCount(75).Write(table);
    }
    // stderr goes to err, so the note can be checked apart from each command's normal output.
    Outcome Table(const std::string& arguments) {
        return Zotool("table " + arguments + " 2>" + Quoted(dir.File("err")),
                      "ZO_ROOT=" + Quoted(dir.path()));
    }
    std::string Errors() { return ReadFile(dir.File("err")); }
};

// Each command gets a fresh table. dump and info warn but exit 0, and only verify fails on the
// short file.
TEST(TableShortFile, ReadingCommandsSaySo) {
    for (const char* command : {"dump", "info", "verify"}) {
        ShortTable t;
        const Outcome run = t.Table(std::string(command) + " " + Quoted(t.table));
        EXPECT_THAT(t.Errors(), HasSubstr(std::string("zotool table ") + command + ": " + t.table +
                                          ": header says 75 "
                                          "records, file holds 10\n"))
            << command;
        EXPECT_EQ(run.status, std::string(command) == "verify" ? 1 : 0) << command << run.out;
    }
}

// verify reports the mismatch on stdout next to the record count, and the same note also goes to
// stderr.
TEST(TableShortFile, VerifyFailsOnTheMissingRecords) {
    ShortTable t;
    const Outcome run = t.Table("verify " + Quoted(t.table));
    EXPECT_EQ(run.status, 1);
    EXPECT_THAT(run.out, HasSubstr("T.DBF: 10 records, header says 75 records, file holds 10\n"));
    EXPECT_THAT(t.Errors(), HasSubstr(kNote));
}

// Without --force the pack is refused and the bytes stay as they were. With --force nothing is
// removed, but the header count is corrected to the 10 records the file holds.
TEST(TableShortFile, PackWantsForce) {
    ShortTable t;
    const std::string before = ReadFile(t.table);
    const Outcome refused = t.Table("pack " + Quoted(t.table));
    EXPECT_EQ(refused.status, 1) << refused.out;
    EXPECT_THAT(t.Errors(), HasSubstr("packing would make the loss final (give --force"));
    EXPECT_EQ(ReadFile(t.table), before);

    const Outcome forced = t.Table("pack --force " + Quoted(t.table));
    EXPECT_EQ(forced.status, 0) << forced.out << t.Errors();
    EXPECT_EQ(forced.out, "pack: removed 0 records of T.DBF, 10 left; rebuilt 0 indexes\n");
    // The header is read back through the store library rather than zotool, so the fix is checked
    // in the file itself.
    store::DbfFile dbf;
    std::string error;
    ASSERT_TRUE(dbf.Open(t.table, true, &error)) << error;
    EXPECT_EQ(dbf.Header().record_count, 10u);
}

}  // namespace
