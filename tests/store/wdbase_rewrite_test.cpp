// Whole-file rewrites keep what the table does not need changed; what Flush, Close and Pack
// leave is on disk; what a killed process left beside a table is finished, removed or, when
// it cannot be trusted, refused.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <fstream>
#include <sstream>

#include "platform/trace.h"
#include "store/dbf/dbf_file.h"
#include "store/files/sealed_text.h"
#include "store/ntx/ntx_file.h"
#include "support/faulty_file_system.h"
#include "support/file_bytes.h"
#include "wdbase_test_util.h"

namespace {

using testing_support::FaultyFileSystem;
using testing_support::ReadFile;
using testing_support::TableBuilder;
using testing_support::TempDir;
using testing_support::WriteFile;
using wdbase_test::Bind;
using wdbase_test::PeopleTable;

// One test case: the name that appears in the test's name, and a builder for a table with one
// unusual header.
struct HeaderCase {
    const char* name;
    TableBuilder table;
};

// Every case gets the same three rows, a live one, a deleted one and a live one, so a pack must
// drop exactly the middle row and leave two.
std::vector<HeaderCase> HeaderCases() {
    auto rows = [](TableBuilder t) {
        return t.Row({"    1", "ALPHA", "20240101", "T"})
            .Row({"    2", "BRAVO", "", "F"})
            .Deleted()
            .Row({"    3", "CHARLY", "19991231", "?"});
    };
    return {
        {"code_page", rows(TableBuilder("ID C5, NAME C10, BORN D, OK L").CodePage(0x57))},
        // A Visual FoxPro table: 263 bytes of backlink after the descriptors' terminator.
        {"foxpro_backlink", rows(TableBuilder("ID C5, NAME C10, BORN D, OK L")
                                     .Version(0x30)
                                     .Terminator(std::string("\x0D", 1) + std::string(263, '\0')))},
        {"version_f5", rows(TableBuilder("ID C5, NAME C10, BORN D, OK L").Version(0xF5))},
        {"version_8b", rows(TableBuilder("ID C5, NAME C10, BORN D, OK L").Version(0x8B))},
        {"wide_date_and_logical", rows(TableBuilder("ID C5, NAME C10, BORN D10, OK L2"))},
    };
}

class PackKeepsTheHeader : public ::testing::TestWithParam<HeaderCase> {};

// Packs each table and compares the file with its bytes from before: the version byte, everything
// in the header from byte 8 on, both live rows and the file mode must come through unchanged.
TEST_P(PackKeepsTheHeader, AndEveryLiveRecordByteForByte) {
    TempDir dir;
    const HeaderCase& c = GetParam();
    const std::string path = dir.File("T.DBF");
    c.table.Write(path);
    // A mode set on purpose, so the st_mode check at the end shows whether the packed file kept
    // it.
    ASSERT_EQ(chmod(path.c_str(), 0640), 0);
    const std::string before = ReadFile(path);
    const size_t header = static_cast<size_t>(c.table.HeaderLength());
    const size_t record = static_cast<size_t>(c.table.RecordLength());

    Wdbase db;
    Bind(db, dir);
    ASSERT_TRUE(db.Open());
    ASSERT_TRUE(db.Pack());
    EXPECT_EQ(db.RecCount(), 2);
    ASSERT_TRUE(db.Close());

    const std::string after = ReadFile(path);
    // Header, two records and one byte after them; with the plain field list a record is 1 + 5 +
    // 10 + 8 + 1 = 25 bytes.
    ASSERT_EQ(after.size(), header + 2 * record + 1);
    EXPECT_EQ(after[0], before[0]) << "version";
    EXPECT_EQ(after.substr(8, header - 8), before.substr(8, header - 8)) << "lengths, code page, descriptors";
    // Only the low byte of the count is checked: 3 rows before, 2 once the deleted one is gone.
    EXPECT_EQ(static_cast<uint8_t>(after[4]), 2) << "record count";
    EXPECT_EQ(after.substr(header, record), before.substr(header, record));
    EXPECT_EQ(after.substr(header + record, record), before.substr(header + 2 * record, record));
    struct stat st;
    ASSERT_EQ(stat(path.c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 07777, 0640u) << "the packed table keeps its permissions";
    wdbase_test::ExpectIndexesMatch(db);
}

INSTANTIATE_TEST_SUITE_P(Tables, PackKeepsTheHeader, ::testing::ValuesIn(HeaderCases()),
                         [](const auto& info) { return std::string(info.param.name); });

// Follows the fsync calls the handle makes at Flush, Pack and Close through the faulty file
// system's log, which names each file by its base name.
TEST(WdbaseDurability, FlushAndCloseSyncTheTableAndEveryIndexAndPackItsDirectory) {
    TempDir dir;
    PeopleTable().Write(dir.File("T.DBF"));
    FaultyFileSystem files;
    Wdbase db;
    Bind(db, dir);
    ASSERT_TRUE(db.Open());
    auto synced = [&files](const std::string& name) {
        return std::count(files.Log().begin(), files.Log().end(), "fsync " + name);
    };
    files.Disarm();
    ASSERT_TRUE(db.Goto(2) && db.WriteString("NAME", "ZULU"));
    ASSERT_TRUE(db.Flush());
    // Both index files are synced as well, though only NAME changed.
    EXPECT_EQ(synced("T.DBF"), 1);
    EXPECT_EQ(synced("T_ID.NTX"), 1);
    EXPECT_EQ(synced("T_NAME.NTX"), 1);

    files.Disarm();
    ASSERT_TRUE(db.Pack());
    // The log names the directory by its last path component, as it names files.
    const std::string directory = dir.path().substr(dir.path().find_last_of('/') + 1);
    EXPECT_GE(synced(directory), 2) << "the journal and the renames reach the disk";
    const auto& log = files.Log();
    // The rename of the pack's scratch table; rfind at position 0 tests that the logged call
    // starts with rename.
    const auto renamed = std::find_if(log.begin(), log.end(), [](const std::string& call) {
        return call.rfind("rename", 0) == 0 && call.find("T.DBF.~zo.tmp") != std::string::npos;
    });
    ASSERT_NE(renamed, log.end());
    // Searching only from the rename onwards, so a directory sync made before it does not count.
    EXPECT_NE(std::find(renamed, log.end(), "fsync " + directory), log.end())
        << "directory synced after the rename";

    files.Disarm();
    ASSERT_TRUE(db.AppendBlank() && db.WriteLong("ID", 8));
    ASSERT_TRUE(db.Close());
    EXPECT_EQ(synced("T.DBF"), 1);
    EXPECT_EQ(synced("T_NAME.NTX"), 1);
}

TEST(WdbaseDurability, BulkWorkSyncsOnceAtTheEnd) {
    TempDir dir;
    PeopleTable().Write(dir.File("T.DBF"));
    FaultyFileSystem files;
    Wdbase db;
    Bind(db, dir);
    ASSERT_TRUE(db.Open());
    files.Disarm();
    // FlushSet is static and holds for every handle in the process; it is set back to 1 before the
    // Flush so the batch is synced once.
    Wdbase::FlushSet(0);
    for (int i = 0; i < 500; ++i) ASSERT_TRUE(db.AppendBlank() && db.WriteLong("ID", 100 + i));
    Wdbase::FlushSet(1);
    ASSERT_TRUE(db.Flush());
    EXPECT_EQ(std::count(files.Log().begin(), files.Log().end(), "fsync T.DBF"), 1);
    wdbase_test::ExpectIndexesMatch(db);
}

// --- what a killed process left -------------------------------------------------------------

class LeftBehind : public ::testing::Test {
  protected:
    // Opening once leaves the index files beside the table that the tests below change, remove or
    // rely on.
    void SetUp() override {
        PeopleTable().Write(dir.File("T.DBF"));
        Wdbase db;
        Bind(db, dir);
        ASSERT_TRUE(db.Open());
    }
    // A sealed marker beside the table, as a killed process would leave it.
    void Leave(const std::string& name, const std::vector<store::SealedLine>& lines) {
        WriteFile(dir.File(name), store::SealText(lines));
    }
    TempDir dir;
};

// The marker says the listed indexes may be stale, so Open must rebuild them from the table rather
// than trust them, and then remove the marker.
TEST_F(LeftBehind, AWriterMarkerMakesTheNextOpenRebuildItsIndexes) {
    // The killed writer changed record 2's key in the table but not in the index.
    std::string bytes = ReadFile(dir.File("T.DBF"));
    const TableBuilder table = PeopleTable();
    // Past the header and record 1, then past record 2's delete flag: its 5-byte ID, "    1",
    // becomes "    9".
    bytes.replace(static_cast<size_t>(table.HeaderLength() + table.RecordLength() + 1), 5, "    9");
    WriteFile(dir.File("T.DBF"), bytes);
    Leave("T.DBF.~zo.w.1.1", {{"zotable writer 1"},
                              {"table", "T.DBF"},
                              {"index", "T_ID.NTX", "ID"},
                              {"index", "T_NAME.NTX", "NAME+ID"}});
    Wdbase db;
    Bind(db, dir);
    ASSERT_TRUE(db.Open());
    ASSERT_TRUE(db.SelectIdx(1));
    EXPECT_EQ(db.Seek("    9"), 1);
    EXPECT_EQ(db.Seek("    1"), 0);
    wdbase_test::ExpectIndexesMatch(db);
    EXPECT_NE(access(dir.File("T.DBF.~zo.w.1.1").c_str(), F_OK), 0) << "the marker is gone";
}

// Scratch files named after the table or one of its index files go at Open; one named after
// another table stays.
TEST_F(LeftBehind, ScratchFilesOfTheTableAndItsIndexesAreRemoved) {
    for (const char* name : {"T.DBF.~zo.tmp.1.1", "T_ID.NTX.~zo.tmp.1.2", "OTHER.DBF.~zo.tmp.1.3"})
        WriteFile(dir.File(name), "x");
    Wdbase db;
    Bind(db, dir);
    ASSERT_TRUE(db.Open());
    EXPECT_NE(access(dir.File("T.DBF.~zo.tmp.1.1").c_str(), F_OK), 0);
    EXPECT_NE(access(dir.File("T_ID.NTX.~zo.tmp.1.2").c_str(), F_OK), 0);
    EXPECT_EQ(access(dir.File("OTHER.DBF.~zo.tmp.1.3").c_str(), F_OK), 0)
        << "another table's file is left alone";
}

// A lock held on the scratch file marks its maker as alive, so Open must leave the file where it
// is.
TEST_F(LeftBehind, AScratchFileWhoseMakerLivesIsLeftAlone) {
    const std::string scratch = dir.File("T.DBF.~zo.tmp.1.1");
    WriteFile(scratch, "x");
    const int fd = open(scratch.c_str(), O_RDWR);
    struct flock lock = {};
    lock.l_type = F_WRLCK;
    lock.l_len = 1;
    // An open-file-description lock belongs to this descriptor, so a check through another open of
    // the file sees it held even from this process, which a classic per-process fcntl lock would
    // not show.
    ASSERT_EQ(fcntl(fd, F_OFD_SETLK, &lock), 0);
    Wdbase db;
    Bind(db, dir);
    ASSERT_TRUE(db.Open());
    EXPECT_EQ(access(scratch.c_str(), F_OK), 0);
    close(fd);
}

TEST_F(LeftBehind, AJournalIsCompletedBeforeTheTableOpens) {
    // A pack was killed after its journal: the new table (one record) waits under its
    // scratch name, its indexes already in place.
    Wdbase packed;
    const char* names[] = {"t_id", "t_name"};
    const char* keys[] = {"ID", "NAME+ID"};
    TableBuilder("ID C5, NAME C10, QTY N8.2, BORN D, OK L")
        .Row({"    7", "GOLF", "1", "", "T"})
        .Write(dir.File("N.DBF"));
    // Bound under base name n but with index names t_id and t_name, so this Open writes T_ID.NTX
    // and T_NAME.NTX for the one-record table.
    ASSERT_TRUE(packed.SetFiles(dir.path().c_str(), "n", 2, names, keys));
    // The old index files go first, so Open builds both anew instead of finding them already
    // there.
    ASSERT_EQ(unlink(dir.File("T_ID.NTX").c_str()), 0);
    ASSERT_EQ(unlink(dir.File("T_NAME.NTX").c_str()), 0);
    ASSERT_TRUE(packed.Open());  // builds T_ID.NTX and T_NAME.NTX for the new table
    ASSERT_TRUE(packed.Close());
    ASSERT_EQ(rename(dir.File("N.DBF").c_str(), dir.File("T.DBF.~zo.tmp.1.5").c_str()), 0);
    Leave("T.DBF.~zo.replace",
          {{"zotable replacement 1"}, {"table", "T.DBF"}, {"move", "T.DBF.~zo.tmp.1.5", "T.DBF"}});
    Wdbase db;
    Bind(db, dir);
    // Open must first carry out the journal's move; only then does it see the single GOLF record,
    // and the journal is gone.
    ASSERT_TRUE(db.Open());
    EXPECT_EQ(db.RecCount(), 1);
    EXPECT_EQ(db.Read("NAME", 1, 1), "GOLF");
    wdbase_test::ExpectIndexesMatch(db);
    EXPECT_NE(access(dir.File("T.DBF.~zo.replace").c_str(), F_OK), 0);
}

TEST_F(LeftBehind, AMarkerThatCannotBeTrustedIsRefusedAndLeftAlone) {
    struct Case {
        const char* why;
        std::string file;
        std::string text;
    };
    const std::string journal = store::SealText(
        {{"zotable replacement 1"}, {"table", "T.DBF"}, {"move", "T.DBF.~zo.tmp.1.5", "T.DBF"}});
    // A sealed journal cut short or altered after sealing, one of another table, moves from a file
    // that is no scratch file or out of the directory, a writer marker written by hand rather than
    // sealed, and a writer marker of another table.
    const Case cases[] = {
        {"cut short", "T.DBF.~zo.replace", journal.substr(0, journal.size() - 3)},
        {"changed", "T.DBF.~zo.replace", "x" + journal.substr(1)},
        {"another table's", "T.DBF.~zo.replace",
         store::SealText(
             {{"zotable replacement 1"}, {"table", "U.DBF"}, {"move", "U.DBF.~zo.tmp.1.5", "U.DBF"}})},
        {"moving a file that is not ours", "T.DBF.~zo.replace",
         store::SealText({{"zotable replacement 1"}, {"table", "T.DBF"}, {"move", "PASSWD", "T.DBF"}})},
        {"climbing out", "T.DBF.~zo.replace",
         store::SealText(
             {{"zotable replacement 1"}, {"table", "T.DBF"}, {"move", "T.DBF.~zo.tmp.1", "../T.DBF"}})},
        {"a damaged writer marker", "T.DBF.~zo.w.1.1", "zotable writer 1\ntable\tT.DBF\ncheck\t00000000\n"},
        {"another table's writer marker", "T.DBF.~zo.w.1.1",
         store::SealText({{"zotable writer 1"}, {"table", "U.DBF"}})},
    };
    const std::string table = ReadFile(dir.File("T.DBF"));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.why);
        WriteFile(dir.File(c.file), c.text);
        std::string traced;
        // The captureless lambda converts to a plain function pointer; each traced text is
        // appended to traced through the user pointer.
        platform::SetTraceCallback(
            [](const char* text, int, void* user) { *static_cast<std::string*>(user) += text; }, &traced);
        Wdbase db;
        Bind(db, dir);
        EXPECT_FALSE(db.Open());
        // Unset before traced goes out of scope, so no later trace writes through a dangling
        // pointer.
        platform::SetTraceCallback(nullptr, nullptr);
        EXPECT_NE(traced.find("refused"), std::string::npos) << traced;
        EXPECT_EQ(ReadFile(dir.File(c.file)), c.text) << "the marker stays as it was";
        EXPECT_EQ(ReadFile(dir.File("T.DBF")), table) << "the table stays as it was";
        // Removes this case's marker so the next case starts without it.
        unlink(dir.File(c.file).c_str());
    }
}

// T_ID.NTX is first built keyed on CODE, which has the size of ID; opened with key ID it must be
// rebuilt, not reused.
TEST(WdbaseOpen, AnIndexOfAnotherKeyIsRebuiltNotTrusted) {
    TempDir dir;
    TableBuilder("ID C5, CODE C5").Row({"    1", "ZZZZZ"}).Row({"    2", "AAAAA"}).Write(dir.File("T.DBF"));
    Wdbase by_code;
    const char* code_names[] = {"t_id"};
    const char* code_keys[] = {"CODE"};  // same key size as ID
    ASSERT_TRUE(by_code.SetFiles(dir.path().c_str(), "t", 1, code_names, code_keys));
    ASSERT_TRUE(by_code.Open());
    ASSERT_TRUE(by_code.Close());

    Wdbase db;
    const char* keys[] = {"ID"};
    ASSERT_TRUE(db.SetFiles(dir.path().c_str(), "t", 1, code_names, keys));
    ASSERT_TRUE(db.Open());
    ASSERT_TRUE(db.SelectIdx(1));
    // Found only through a rebuilt index: the CODE-keyed file holds ZZZZZ and AAAAA, not "    2".
    EXPECT_EQ(db.Seek("    2"), 1);
    EXPECT_EQ(db.ReadLong("ID"), 2);
    store::NtxFile index;
    ASSERT_TRUE(index.Open(dir.File("T_ID.NTX"), true));
    EXPECT_EQ(index.Expression(), "ID");
}

}  // namespace

namespace {

// Bulk work of one handle while another appends and rebuilds the indexes: the batch goes after
// the other's record, the handle follows its record there, and the changes it had queued for
// the replaced index files are not lost.
TEST(WdbaseBulk, ABatchSurvivesAnotherHandlesAppendAndRebuild) {
    TempDir dir;
    PeopleTable().Write(dir.File("T.DBF"));
    Wdbase bulk;
    Wdbase other;
    Bind(bulk, dir);
    Bind(other, dir);
    ASSERT_TRUE(bulk.Open());
    ASSERT_TRUE(other.Open());
    Wdbase::FlushSet(0);
    for (int i = 0; i < 50; ++i) ASSERT_TRUE(bulk.AppendBlank() && bulk.WriteLong("ID", 100 + i));
    ASSERT_TRUE(other.AppendBlank() && other.WriteLong("ID", 99) && other.Flush());
    // The rebuild replaces the index files while the bulk handle still holds queued changes for
    // them.
    ASSERT_TRUE(other.RebuildIdx());
    Wdbase::FlushSet(1);
    ASSERT_TRUE(bulk.Flush());
    // 5 original records, then the other handle's ID 99 as record 6, then the batch of 50 as
    // records 7 to 56: the handle's last append, ID 149, is record 56, and ID 120, the 21st of the
    // batch, is record 27.
    EXPECT_EQ(bulk.RecNo(), 56);
    EXPECT_EQ(bulk.ReadLong("ID"), 149);
    EXPECT_EQ(bulk.RecCount(), 56);
    ASSERT_TRUE(bulk.SelectIdx(1));
    EXPECT_EQ(bulk.Seek("  120"), 1);
    EXPECT_EQ(bulk.RecNo(), 27);
    wdbase_test::ExpectIndexesMatch(bulk);
}

}  // namespace
