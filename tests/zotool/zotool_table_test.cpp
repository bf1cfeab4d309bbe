// `zotool table verify` and `zotool table load` on tables in a temporary directory: what they
// report, their exit status, and the files they leave.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <fstream>
#include <functional>
#include <iterator>
#include <ostream>
#include <string>

#include "store/dbf/dbf_file.h"
#include "store/dbf_index_build.h"
#include "store/ntx/ntx_format.h"
#include "support/file_bytes.h"
#include "support/table_builder.h"
#include "support/temp_dir.h"
#include "zotool_run.h"

namespace {

using testing::HasSubstr;
using testing::Not;
using testing_support::ReadFile;
using testing_support::WriteFile;
using zotool_test::Outcome;
using zotool_test::Zotool;

// Single quotes keep a temporary path with blanks as one shell word.
std::string Quoted(const std::string& path) { return "'" + path + "'"; }

// Records in the table file, as the store counts them.
int32_t RecordCount(const std::string& table) {
    store::DbfFile dbf;
    std::string error;
    // Returns -1 when the table cannot be opened, so a failed open never equals an expected count.
    return dbf.Open(table, true, &error) ? dbf.RecordCount() : -1;
}

// "ID<TAB>NAME" lines for ids first, first + step, ... (count of them).
std::string Lines(int first, int step, int count) {
    std::string text;
    for (int i = 0; i < count; ++i) {
        const int id = first + i * step;
        // Example: Lines(2, 2, 3) gives "2\tNAME 2\n4\tNAME 4\n6\tNAME 6\n". NAME repeats every 7
        // ids, so keys on NAME alone repeat and only NAME+ID tells the records apart.
        text += std::to_string(id) + "\tNAME " + std::to_string(id % 7) + "\n";
    }
    return text;
}

// T.DBF of 20 records (ID C5, NAME C10) with T_ID.NTX on "ID" and T_NAME.NTX on "NAME+ID",
// written without zotool; beside them OTHER.NTX, the index of another table on a field T lacks.
struct VerifyFixture {
    testing_support::TempDir dir;
    std::string table = dir.File("T.DBF");
    std::string by_id = dir.File("T_ID.NTX");

    VerifyFixture() {
        testing_support::TableBuilder builder("ID C5, NAME C10");
        // NAME cycles through "N0", "N1" and "N2" (id % 3), so the NAME+ID index holds many
        // entries with the same NAME, ordered by ID.
        for (int id = 1; id <= 20; ++id) builder.Row({std::to_string(id), "N" + std::to_string(id % 3)});
        builder.Write(table);
        store::DbfFile dbf;
        std::string error;
        // A failure here is recorded but construction goes on, so the test still runs and reports
        // its own failures against whatever files were written.
        if (!dbf.Open(table, true, &error) ||
            !store::BuildIndexFromTable(dbf, "ID", by_id, nullptr, &error) ||
            !store::BuildIndexFromTable(dbf, "NAME+ID", dir.File("T_NAME.NTX"), nullptr, &error))
            ADD_FAILURE() << error;
        // O.DBF has only a CODE field. OTHER.NTX's key "CODE" does not compile against T.DBF, so
        // `--indexes-beside` has to pass over it rather than report it.
        testing_support::TableBuilder("CODE C4").Row({"A1"}).Write(dir.File("O.DBF"));
        store::DbfFile other;
        if (!other.Open(dir.File("O.DBF"), true, &error) ||
            !store::BuildIndexFromTable(other, "CODE", dir.File("OTHER.NTX"), nullptr, &error))
            ADD_FAILURE() << error;
    }

    // Outside a data set a table's indexes are those named, or those beside it when asked for.
    Outcome Verify() {
        // Names both indexes explicitly, so the damage tests do not depend on how files beside the
        // table are discovered.
        return Verify("--index " + Quoted(dir.File("T_ID.NTX")) + " --index " +
                      Quoted(dir.File("T_NAME.NTX")));
    }
    Outcome Verify(const std::string& choice) {
        // Standard error goes to the file `err`, leaving `out` with standard output only. ZO_ROOT
        // points inside the temporary directory.
        return Zotool("table verify " + Quoted(table) + " " + choice + " 2>" + Quoted(dir.File("err")),
                      "ZO_ROOT=" + Quoted(dir.path()));
    }
    std::string Errors() { return ReadFile(dir.File("err")); }
};

TEST(ZotoolTableVerify, SoundTablePassesAndOtherTablesFilesAreLeftAlone) {
    VerifyFixture f;
    const Outcome run = f.Verify("--indexes-beside");
    EXPECT_EQ(run.status, 0) << run.out << f.Errors();
    EXPECT_THAT(run.out, HasSubstr("T.DBF: 20 records\n"));
    EXPECT_THAT(run.out, HasSubstr("ok    T_ID.NTX: 20 entries, key \"ID\"\n"));
    EXPECT_THAT(run.out, HasSubstr("ok    T_NAME.NTX: 20 entries, key \"NAME+ID\"\n"));
    EXPECT_THAT(run.out, HasSubstr("2 index files, 0 wrong\n"));
    // OTHER.NTX must not appear at all, neither as ok nor as WRONG.
    EXPECT_THAT(run.out, Not(HasSubstr("OTHER")));
    // A sound check writes nothing to standard error.
    EXPECT_EQ(f.Errors(), "");
}

// One way of corrupting the bytes of T_ID.NTX, together with the problem text verify has to give
// for it.
struct Damage {
    const char* what;
    std::function<void(std::string&)> apply;  // on the bytes of T_ID.NTX
    const char* problem;
};

// Lets gtest print a parameter by its `what` in failure messages instead of dumping the struct's
// bytes.
void PrintTo(const Damage& damage, std::ostream* out) { *out << damage.what; }

class ZotoolTableVerifyDamage : public testing::TestWithParam<Damage> {};

TEST_P(ZotoolTableVerifyDamage, IsReportedAndFails) {
    VerifyFixture f;
    std::string bytes = ReadFile(f.by_id);
    // The damage is applied to a copy of the bytes, and the copy is written back over the index
    // before verify runs.
    GetParam().apply(bytes);
    WriteFile(f.by_id, bytes);
    const Outcome run = f.Verify();
    EXPECT_EQ(run.status, 1) << run.out;
    EXPECT_THAT(run.out, HasSubstr(std::string("WRONG T_ID.NTX: ") + GetParam().problem));
    EXPECT_THAT(run.out, HasSubstr("ok    T_NAME.NTX: 20 entries"));
    EXPECT_THAT(run.out, HasSubstr("2 index files, 1 wrong\n"));
    // Standard error carries exactly one line, with the full path of the damaged index. Standard
    // output shows the bare file name only.
    EXPECT_EQ(f.Errors(), "zotool table verify: " + f.by_id + ": " + GetParam().problem + "\n");
}

// The cases are an emptied file, a file cut to 600 bytes (the message shows a 1024-byte header),
// and bytes 0 and 1 set to 'X'. Two 0x58 bytes read as a 16-bit value give 0x5858 = 22616,
// whichever byte order is used.
INSTANTIATE_TEST_SUITE_P(
    Files, ZotoolTableVerifyDamage,
    testing::Values(Damage{"empty", [](std::string& b) { b.clear(); }, "index: empty file"},
                    Damage{"truncated", [](std::string& b) { b.resize(600); },
                           "index: truncated header (600 of 1024 bytes)"},
                    Damage{"bad_signature", [](std::string& b) { b[0] = b[1] = 'X'; },
                           "index: not an NTX index (signature 22616)"}),
    [](const testing::TestParamInfo<Damage>& info) { return std::string(info.param.what); });

TEST(ZotoolTableVerify, MissingIndexFileNamedOnTheCommandLineFails) {
    VerifyFixture f;
    // An index named on the command line that does not exist counts as wrong, not as absent.
    const Outcome run = f.Verify("--index " + Quoted(f.dir.File("NONE.NTX")));
    EXPECT_EQ(run.status, 1) << run.out;
    EXPECT_THAT(run.out, HasSubstr("WRONG NONE.NTX: index: cannot open"));
    EXPECT_THAT(f.Errors(), HasSubstr(f.dir.File("NONE.NTX") + ": index: cannot open"));
}

// A key that does not compile against the table is another table's index: nothing says it is
// this table's damaged one, so it is refused rather than reported as wrong.
TEST(ZotoolTableVerify, IndexWhoseKeyDoesNotFitIsRefused) {
    VerifyFixture f;
    std::string bytes = ReadFile(f.by_id);
    // Writes 4 bytes at offset 22; the expected key "XYZ" shows that the key expression lies
    // there. The explicit length keeps the terminating NUL, which the plain C-string overload
    // would drop.
    bytes.replace(22, 4, "XYZ\0", 4);
    WriteFile(f.by_id, bytes);
    // Named on the command line, the mismatched index is refused with exit status 1, and the
    // message says it is no index of T.DBF rather than a damaged one.
    const Outcome named = f.Verify();
    EXPECT_EQ(named.status, 1) << named.out;
    EXPECT_EQ(f.Errors(), "zotool table verify: " + f.by_id +
                              " is no index of T.DBF: key \"XYZ\": unknown field "
                              "XYZ at column 1\n");
    // Found only beside the table, the same file is skipped without a word. Only T_NAME.NTX is
    // counted, and the run passes.
    const Outcome beside = f.Verify("--indexes-beside");
    EXPECT_EQ(beside.status, 0) << beside.out;
    EXPECT_THAT(beside.out, HasSubstr("1 index files, 0 wrong"));
}

// Without a data set's catalogue nothing tells which files beside a table are its indexes.
TEST(ZotoolTableVerify, OutsideADataSetIndexesAreNamedOrConfirmed) {
    VerifyFixture f;
    // With neither named indexes nor `--indexes-beside`, nothing is checked and the run fails.
    // Standard error lists the candidate files beside the table.
    const Outcome run = f.Verify("");
    EXPECT_EQ(run.status, 1) << run.out;
    EXPECT_THAT(run.out, HasSubstr("0 index files, 0 wrong\nno index checked: T.DBF is in no data set"));
    EXPECT_THAT(f.Errors(), HasSubstr("T.DBF is in no data set; not checked"));
    EXPECT_THAT(f.Errors(), HasSubstr("T_ID.NTX, T_NAME.NTX"));
}

// A table made by `load`: records 2, 4, ... 100 with indexes T_ID.NTX and T_NAME.NTX.
struct LoadFixture {
    testing_support::TempDir dir;
    std::string table = dir.File("T.DBF");

    // The input is written to a file and fed on standard input, so a test can give any text for
    // load to read.
    Outcome Load(const std::string& arguments, const std::string& input) {
        WriteFile(dir.File("input"), input);
        return Zotool("table load " + Quoted(table) + " " + arguments + " < " + Quoted(dir.File("input")),
                      "ZO_ROOT=" + Quoted(dir.path()));
    }
    Outcome Create() {
        // Creates T.DBF with 50 records, ids 2 to 100 in steps of 2, and both indexes in a single
        // load.
        return Load("--fields 'ID C5, NAME C10' --index " + Quoted(dir.File("T_ID.NTX")) + ":ID --index " +
                        Quoted(dir.File("T_NAME.NTX")) + ":NAME+ID",
                    Lines(2, 2, 50));
    }
};

class ZotoolTableLoadAppend : public testing::TestWithParam<const char*> {};

// The odd ids go in between the even ones, so every page of both trees takes new entries.
TEST_P(ZotoolTableLoadAppend, KeepsEveryIndexOfTheTable) {
    LoadFixture f;
    const Outcome created = f.Create();
    ASSERT_EQ(created.status, 0) << created.out;
    EXPECT_EQ(created.out, "created " + f.table + " with 50 records\n");

    // Appends 300 records with odd ids from 1 to 599, once record by record and once with
    // `--bulk`, according to the parameter.
    const Outcome appended = f.Load(std::string("--indexes-beside ") + GetParam(), Lines(1, 2, 300));
    EXPECT_EQ(appended.status, 0) << appended.out;
    EXPECT_EQ(appended.out, "appended 300 records to " + f.table + "\n");
    // 50 created records plus 300 appended ones make 350.
    EXPECT_EQ(RecordCount(f.table), 350);

    const Outcome verify = Zotool("table verify --indexes-beside " + Quoted(f.table));
    EXPECT_EQ(verify.status, 0) << verify.out;
    EXPECT_THAT(verify.out, HasSubstr("ok    T_ID.NTX: 350 entries"));
    EXPECT_THAT(verify.out, HasSubstr("ok    T_NAME.NTX: 350 entries"));
    const Outcome last = Zotool("table dump " + Quoted(f.table) + " | tail -n 1");
    // The last record is number 350. Its id is 1 + 299 × 2 = 599, and 599 % 7 = 4 gives "NAME 4".
    EXPECT_EQ(last.out, "    350     599    NAME 4\n");
}

INSTANTIATE_TEST_SUITE_P(Modes, ZotoolTableLoadAppend, testing::Values("", "--bulk"),
                         [](const testing::TestParamInfo<const char*>& info) {
                             // The empty parameter is the record-by-record mode; gtest names need
                             // a non-empty text.
                             return std::string(*info.param == '\0' ? "RecordByRecord" : "Bulk");
                         });

struct Refusal {
    const char* what;
    // Built from the fixture, because the index paths lie in each test's own temporary directory.
    std::function<std::string(const LoadFixture&)> arguments;
    const char* message;
};

void PrintTo(const Refusal& refusal, std::ostream* out) { *out << refusal.what; }

class ZotoolTableLoadRefuses : public testing::TestWithParam<Refusal> {};

TEST_P(ZotoolTableLoadRefuses, LeavesTheTableAsItWas) {
    LoadFixture f;
    ASSERT_EQ(f.Create().status, 0);
    const std::string before = ReadFile(f.table);
    // Three new ids from 1000 up, which no created record has; the content does not matter,
    // because every case is refused before anything is written.
    const Outcome run = f.Load(GetParam().arguments(f), Lines(1000, 1, 3));
    EXPECT_EQ(run.status, 1) << run.out;
    EXPECT_THAT(run.out, HasSubstr(GetParam().message));
    // The table must be unchanged byte for byte, header included.
    EXPECT_EQ(ReadFile(f.table), before);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, ZotoolTableLoadRefuses,
    testing::Values(
        Refusal{"fields_without_replace", [](const LoadFixture&) { return std::string("--fields 'ID C5'"); },
                "exists; leave out --fields"},
        Refusal{"index_with_another_key",
                [](const LoadFixture& f) { return "--index " + Quoted(f.dir.File("T_ID.NTX")) + ":NAME"; },
                "T_ID.NTX has the key \"ID\", not \"NAME\""},
        Refusal{"indexes_beside_unconfirmed", [](const LoadFixture&) { return std::string(); },
                "T.DBF is in no data set and T_ID.NTX, T_NAME.NTX beside it may be its indexes"}),
    [](const testing::TestParamInfo<Refusal>& info) { return std::string(info.param.what); });

TEST(ZotoolTableLoad, ReplaceCreatesAnewAndAMissingTableWantsFields) {
    LoadFixture f;
    // The table does not exist yet, and without `--fields` load cannot tell what to create.
    const Outcome missing = f.Load("", Lines(1, 1, 3));
    EXPECT_EQ(missing.status, 1) << missing.out;
    EXPECT_THAT(missing.out, HasSubstr("does not exist; give --fields"));

    ASSERT_EQ(f.Create().status, 0);
    // `--replace` with `--fields` creates the table anew from only the three input lines, ids 7, 8
    // and 9, and rebuilds both indexes to match.
    const Outcome replaced =
        f.Load("--replace --fields 'ID C5, NAME C10' --index " + Quoted(f.dir.File("T_ID.NTX")) +
                   ":ID --index " + Quoted(f.dir.File("T_NAME.NTX")) + ":NAME+ID",
               Lines(7, 1, 3));
    EXPECT_EQ(replaced.status, 0) << replaced.out;
    EXPECT_EQ(replaced.out, "created " + f.table + " with 3 records\n");
    EXPECT_EQ(RecordCount(f.table), 3);
    EXPECT_EQ(Zotool("table verify --indexes-beside " + Quoted(f.table)).status, 0);
}

// An index that cannot be kept up to date stops pack, which renumbers the records; and with
// indexes beside that nothing names, pack does not guess.
TEST(ZotoolTableLoad, PackRefusesIndexesItCannotRebuild) {
    LoadFixture f;
    ASSERT_EQ(f.Create().status, 0);
    // An empty file named as an index, which pack cannot keep up to date.
    WriteFile(f.dir.File("T_X.NTX"), "");
    const std::string before = ReadFile(f.table);
    const Outcome damaged =
        Zotool("table pack " + Quoted(f.table) + " --index " + Quoted(f.dir.File("T_X.NTX")));
    EXPECT_EQ(damaged.status, 1) << damaged.out;
    EXPECT_THAT(damaged.out,
                HasSubstr(f.dir.File("T_X.NTX") + ": empty file (rebuild it with reindex first"));
    // Without options, pack will not guess which of the files beside the table are its indexes.
    // Across both refusals the table stays as it was.
    const Outcome unconfirmed = Zotool("table pack " + Quoted(f.table));
    EXPECT_EQ(unconfirmed.status, 1) << unconfirmed.out;
    EXPECT_THAT(unconfirmed.out, HasSubstr("T_ID.NTX, T_NAME.NTX beside it may be its indexes"));
    EXPECT_EQ(ReadFile(f.table), before);

    const Outcome packed = Zotool("table pack --indexes-beside " + Quoted(f.table));
    EXPECT_EQ(packed.status, 0) << packed.out;
    // No record is marked deleted, so none is removed. The 50 records stay, and the two indexes
    // made by Create are rebuilt.
    EXPECT_THAT(packed.out, HasSubstr("pack: removed 0 records of T.DBF, 50 left; rebuilt 2 indexes\n"));
}

TEST(ZotoolTableLoad, HelpTellsHowToAppendAndCreate) {
    const Outcome help = Zotool("table load --help");
    EXPECT_EQ(help.status, 0);
    // The help has to mention each option load takes and say that records are appended.
    for (const char* option : {"--fields", "--replace", "--index", "--bulk", "Append the records"})
        EXPECT_THAT(help.out, HasSubstr(option));
}

}  // namespace
