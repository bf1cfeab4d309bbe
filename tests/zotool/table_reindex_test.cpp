// `zotool table reindex` outside a data set: it rebuilds only files that are indexes of the
// table (or do not exist yet), on their own key unless a new one is asked for, and refuses
// everything else before any file changes.
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <functional>
#include <string>

#include "store/dbf/dbf_file.h"
#include "store/dbf_index_build.h"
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

// Builds an index directly through the store library, without zotool. A failed open or build is
// reported with ADD_FAILURE and the test goes on.
void BuildIndex(const std::string& table, const std::string& key, const std::string& index) {
    store::DbfFile dbf;
    std::string error;
    if (!dbf.Open(table, true, &error) || !store::BuildIndexFromTable(dbf, key, index, nullptr, &error))
        ADD_FAILURE() << error;
}

// T.DBF (ID C5, NAME C10, 20 records) with T_ID.NTX on ID and T_NAME.NTX on NAME+ID; beside
// them the indexes of two other tables, U.NTX on CODE (no field of T) and V.NTX on an 8-byte
// ID, a copy of a password file, and a directory.
struct ReindexFixture {
    testing_support::TempDir dir;
    std::string table = dir.File("T.DBF");

    // NAME takes only N0, N1 and N2 (id % 3), so the NAME+ID key repeats NAME and is told apart by
    // ID. U.DBF has no field of T, and V.DBF's ID is C8 against T's C5, so V.NTX's keys are 8
    // bytes where T would make 5.
    ReindexFixture() {
        testing_support::TableBuilder t("ID C5, NAME C10");
        for (int id = 1; id <= 20; ++id) t.Row({std::to_string(id), "N" + std::to_string(id % 3)});
        t.Write(table);
        BuildIndex(table, "ID", dir.File("T_ID.NTX"));
        BuildIndex(table, "NAME+ID", dir.File("T_NAME.NTX"));
        testing_support::TableBuilder("CODE C4").Row({"A"}).Write(dir.File("U.DBF"));
        BuildIndex(dir.File("U.DBF"), "CODE", dir.File("U.NTX"));
        testing_support::TableBuilder("ID C8").Row({"1"}).Write(dir.File("V.DBF"));
        BuildIndex(dir.File("V.DBF"), "ID", dir.File("V.NTX"));
        // A regular file that holds no index, used for the --force cases.
        WriteFile(dir.File("PASSWD"), "root:x:0:0:root:/root:/bin/bash\n");
        std::filesystem::create_directory(dir.File("SUB"));
    }

    Outcome Reindex(const std::string& arguments) {
        return Zotool("table reindex " + Quoted(table) + " " + arguments, "ZO_ROOT=" + Quoted(dir.path()));
    }
    // Builds an "--index '<path>'" argument for a file of the fixture directory.
    std::string Index(const std::string& name) { return "--index " + Quoted(dir.File(name)); }

    // Every file of the directory with its bytes, to show that a refusal changed nothing.
    std::string Snapshot() {
        // Directories are skipped, so SUB counts only by its absence from the string. Any file
        // written, changed or added changes the result.
        std::string all;
        for (const auto& entry : std::filesystem::directory_iterator(dir.path())) {
            if (entry.is_regular_file())
                all += entry.path().string() + "\n" + ReadFile(entry.path().string());
        }
        return all;
    }
};

// The arguments are a function because the paths exist only once a fixture's temporary directory
// has been made.
struct Refusal {
    const char* what;
    std::function<std::string(ReindexFixture&)> arguments;
    const char* message;
};

void PrintTo(const Refusal& refusal, std::ostream* out) { *out << refusal.what; }

class TableReindexRefuses : public testing::TestWithParam<Refusal> {};

TEST_P(TableReindexRefuses, AndChangesNoFile) {
    ReindexFixture f;
    // A hard link makes TLINK.NTX the same file as T.DBF under another name. It is made before the
    // snapshot, so the snapshot includes it.
    ASSERT_EQ(::link(f.table.c_str(), f.dir.File("TLINK.NTX").c_str()), 0);
    const std::string before = f.Snapshot();
    const Outcome run = f.Reindex(GetParam().arguments(f));
    EXPECT_EQ(run.status, 1) << run.out;
    EXPECT_THAT(run.out, HasSubstr(GetParam().message));
    EXPECT_EQ(f.Snapshot(), before);
}

// The nothing_named message lists only T_ID.NTX and T_NAME.NTX as fitting indexes beside the
// table, not U.NTX or V.NTX. Cases with --force show that it does not override the refusal of a
// table, a directory or the table under another name.
INSTANTIATE_TEST_SUITE_P(
    Cases, TableReindexRefuses,
    testing::Values(
        Refusal{"nothing_named", [](ReindexFixture&) { return std::string(); },
                "T.DBF is in no data set: name the indexes to rebuild with --index, or give --indexes-beside "
                "(beside it, with a key that fits: T_ID.NTX, T_NAME.NTX)"},
        Refusal{"key_without_index", [](ReindexFixture&) { return std::string("--key NAME"); },
                "--key gives one index a new key: name that index with exactly one --index"},
        Refusal{"key_with_two_indexes",
                [](ReindexFixture& f) {
                    return "--key NAME " + f.Index("T_ID.NTX") + " " + f.Index("T_NAME.NTX");
                },
                "exactly one --index"},
        Refusal{"key_with_all_beside",
                [](ReindexFixture&) { return std::string("--key NAME --indexes-beside"); },
                "exactly one --index"},
        Refusal{"table_as_index", [](ReindexFixture& f) { return "--key ID " + f.Index("T.DBF"); },
                "T.DBF is a table file (.DBF), never replaced by an index"},
        Refusal{"other_table_as_index",
                [](ReindexFixture& f) { return "--key ID --force " + f.Index("U.DBF"); },
                "U.DBF is a table file (.DBF), never replaced by an index"},
        Refusal{"table_under_another_name",
                [](ReindexFixture& f) { return "--key ID --force " + f.Index("TLINK.NTX"); },
                "TLINK.NTX is the table itself, never replaced by an index"},
        Refusal{"no_index_file", [](ReindexFixture& f) { return "--key ID " + f.Index("PASSWD"); },
                "PASSWD holds no NTX index; give --force to replace it by one"},
        Refusal{"directory", [](ReindexFixture& f) { return "--key ID --force " + f.Index("SUB"); },
                "SUB is a directory, not an index file"},
        Refusal{"another_tables_index", [](ReindexFixture& f) { return f.Index("U.NTX"); },
                "U.NTX is no index of T.DBF: key \"CODE\": unknown field CODE"},
        Refusal{"key_size_of_another_table", [](ReindexFixture& f) { return f.Index("V.NTX"); },
                "V.NTX is no index of T.DBF: key \"ID\" makes 5-byte keys of this table, the index holds "
                "8-byte keys"},
        Refusal{"new_index_without_key", [](ReindexFixture& f) { return f.Index("NEW.NTX"); },
                "NEW.NTX: does not exist; its key is unknown (give it with --key)"},
        Refusal{"key_that_does_not_compile",
                [](ReindexFixture& f) { return "--key BOGUS " + f.Index("NEW.NTX"); }, "--key \"BOGUS\": "}),
    [](const testing::TestParamInfo<Refusal>& info) { return std::string(info.param.what); });

// T_NAME.NTX is cut to 2048 bytes, yet it is still taken as an index of T.DBF and rebuilt on its
// own key, NAME+ID. U.NTX and V.NTX are beside the table but no index of it, so they stay byte for
// byte as they were.
TEST(TableReindex, RebuildsTheConfirmedIndexesBesideOnTheirOwnKeys) {
    ReindexFixture f;
    const std::string other = ReadFile(f.dir.File("U.NTX")) + ReadFile(f.dir.File("V.NTX"));
    std::string damaged = ReadFile(f.dir.File("T_NAME.NTX"));
    damaged.resize(2048);  // header intact, the tree cut short
    WriteFile(f.dir.File("T_NAME.NTX"), damaged);
    const Outcome run = f.Reindex("--indexes-beside");
    EXPECT_EQ(run.status, 0) << run.out;
    EXPECT_THAT(run.out, HasSubstr("reindex: rebuilt 2 indexes of T.DBF (20 records)\n"));
    EXPECT_EQ(ReadFile(f.dir.File("U.NTX")) + ReadFile(f.dir.File("V.NTX")), other);
    // Verifying afterwards shows that the rebuilt tree is complete again, with all 20 records on
    // the key read from the file.
    const Outcome verify = Zotool("table verify --indexes-beside " + Quoted(f.table));
    EXPECT_EQ(verify.status, 0) << verify.out;
    EXPECT_THAT(verify.out, HasSubstr("ok    T_NAME.NTX: 20 entries, key \"NAME+ID\""));
}

// A new key, a new file and a file that is no index (with --force) each take the one index named.
TEST(TableReindex, NewKeyGoesToTheOneIndexNamed) {
    struct Case {
        const char* file;
        const char* more;
    };
    // An existing index of the table, a file that does not exist yet, and PASSWD, which needs
    // --force. Each gets the new key NAME, and T_ID.NTX must stay untouched.
    for (const Case& c : {Case{"T_NAME.NTX", ""}, Case{"NEW.NTX", ""}, Case{"PASSWD", "--force"}}) {
        ReindexFixture f;
        const std::string untouched = ReadFile(f.dir.File("T_ID.NTX"));
        const Outcome run = f.Reindex("--key NAME " + f.Index(c.file) + " " + c.more);
        EXPECT_EQ(run.status, 0) << c.file << run.out;
        EXPECT_THAT(run.out, HasSubstr("reindex: rebuilt 1 indexes of T.DBF (20 records)\n"));
        EXPECT_EQ(ReadFile(f.dir.File("T_ID.NTX")), untouched);
        const Outcome verify = Zotool("table verify " + Quoted(f.table) + " " + f.Index(c.file));
        EXPECT_EQ(verify.status, 0) << c.file << verify.out;
        EXPECT_THAT(verify.out, HasSubstr("20 entries, key \"NAME\""));
    }
}

// Steps go to stderr one line each, the result to stdout, in the order they happened.
TEST(TableReindex, ShowsEachStepAndTheResultWhenPiped) {
    // Here stderr is not redirected, so Outcome.out holds the progress lines as well as the
    // result, in the order written.
    ReindexFixture f;
    const Outcome run = f.Reindex("--indexes-beside | cat");
    EXPECT_EQ(run.status, 0) << run.out;
    EXPECT_EQ(
        run.out,
        "  0% reindex T_ID.NTX\n  0% reindex T_NAME.NTX\nreindex: rebuilt 2 indexes of T.DBF (20 records)\n");
    // 2>/dev/null applies to zotool before the pipe, so only the stdout result reaches cat.
    const Outcome quiet = f.Reindex("--indexes-beside 2>/dev/null | cat");
    EXPECT_EQ(quiet.out, "reindex: rebuilt 2 indexes of T.DBF (20 records)\n");
}

}  // namespace
