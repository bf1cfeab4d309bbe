/*
 * Tests Wdbase in a single process: creating a table byte for byte, reading and writing each field
 * type as stored, moving and seeking in record and index order, keeping both indexes right through
 * appends, key changes, deletes, packs and restructuring copies, naming files, failing on bad
 * input, and sharing commits between two handles. Most tests start from the WdbaseTest fixture,
 * and ExpectIndexesMatch then checks the index files against the table. FlushSet is process-wide,
 * so every test that turns flushing off turns it back on before its final Flush.
 */
#include "store/wdbase.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <fstream>
#include <functional>

#include "support/faulty_file_system.h"
#include "support/file_bytes.h"
#include "wdbase_test_util.h"

namespace {

using testing_support::ReadFile;
using testing_support::TableBuilder;
using testing_support::TempDir;
using wdbase_test::Bind;
using wdbase_test::ExpectIndexesMatch;
using wdbase_test::PeopleTable;
using wdbase_test::Walk;
using Names = std::vector<std::string>;

// Each test gets a fresh T.DBF holding the people table, opened. In record order it holds IDs 3,
// 1, 2, 5 and 4; by name, ALPHA for IDs 1 and 5, then BRAVO, CHARLY and DELTA for IDs 2, 3 and 4.
// Record 4 is deleted.
class WdbaseTest : public ::testing::Test {
  protected:
    void SetUp() override {
        PeopleTable().Write(dir.File("T.DBF"));
        Bind(db, dir);
        ASSERT_TRUE(db.Open());
    }
    TempDir dir;
    Wdbase db;
};

TEST(Wdbase, CreatesTheWorkedExampleByteForByte) {
    TempDir dir;
    Wdbase db;
    ASSERT_TRUE(db.SetFiles(dir.path().c_str(), "example", 0, nullptr, nullptr));
    WDBASE_FIELD fields[] = {{"NAME", 'C', 6, 0, 0}, {"AMOUNT", 'N', 6, 2, 0}, {}};
    ASSERT_TRUE(db.CreateDb(fields));
    EXPECT_TRUE(db.IsClosed());
    ASSERT_TRUE(db.Open());
    ASSERT_TRUE(db.AppendBlank());
    db.WriteString("NAME", "ALPHA");
    db.WriteDouble("amount", 12.5);
    ASSERT_TRUE(db.AppendBlank());
    db.WriteString("NAME", "BETA");
    db.WriteDouble("AMOUNT", -3.25);
    db.Delete();
    ASSERT_TRUE(db.Close());
    std::string bytes = ReadFile(dir.File("EXAMPLE.DBF"));
    // Two records of 1 + 6 + 6 = 13 bytes and one byte after them leave 98 bytes for the header.
    ASSERT_EQ(bytes.size(), 125u);
    EXPECT_EQ(bytes.substr(4, 28),
              std::string("\x02\x00\x00\x00\x62\x00\x0D\x00", 8) + std::string(20, '\0'));
    // From offset 96: the descriptors' terminator and one more byte, then each record as its flag,
    // space or *, the name padded on the right and the amount right-aligned with two decimals.
    EXPECT_EQ(bytes.substr(96), std::string("\x0D\x00 ALPHA  12.50*BETA   -3.25\x1A", 29));
}

// Record 1 holds ID 3, CHARLY, QTY 1.50, 19991231 and T; Read with 0, 0 gives the padded field,
// with 1, 1 the padding is trimmed.
TEST_F(WdbaseTest, ReadsEveryFieldType) {
    ASSERT_TRUE(db.Goto(1));
    EXPECT_EQ(db.Read("ID", 0, 0), "    3");
    EXPECT_EQ(db.ReadLong("ID"), 3);
    EXPECT_EQ(db.Read("name", 0, 0), "CHARLY    ");
    EXPECT_EQ(db.Read("NAME", 1, 1), "CHARLY");
    EXPECT_DOUBLE_EQ(db.ReadDouble("QTY"), 1.5);
    EXPECT_EQ(db.Read("QTY", 0, 0), "    1.50");
    EXPECT_EQ(db.Read("BORN", 0, 0), "19991231");
    EXPECT_TRUE(db.ReadBool("OK"));
    EXPECT_EQ(db.ReadChar("OK"), 'T');
    char buffer[4];
    // Four bytes hold three characters and the terminator, so CHARLY comes back as CHA.
    EXPECT_TRUE(db.ReadString("NAME", buffer, sizeof buffer, 1, 1));
    EXPECT_STREQ(buffer, "CHA");
    EXPECT_FALSE(db.ReadString("NOPE", buffer, sizeof buffer, 1, 1));
    EXPECT_STREQ(buffer, "");
    ASSERT_TRUE(db.Goto(3));  // blank date and logical
    EXPECT_EQ(db.Read("BORN", 0, 0), "        ");
    EXPECT_EQ(db.Read("OK", 0, 0), " ");
    EXPECT_FALSE(db.ReadBool("OK"));
    ASSERT_TRUE(db.Goto(5));  // blank number
    EXPECT_EQ(db.Read("QTY", 0, 0), "        ");
    EXPECT_EQ(db.ReadDouble("QTY"), 0);
    // Field numbers count from 1, names match in any case, and 0 means no such field.
    EXPECT_EQ(db.FieldNo("born"), 4);
    EXPECT_EQ(db.FieldNo("NOPE"), 0);
    EXPECT_EQ(db.FieldCount(), 5);
    EXPECT_EQ(db.FieldType("QTY"), 'N');
    EXPECT_EQ(db.FieldLen("QTY"), 8);
    EXPECT_EQ(db.FieldDec(3), 2);
    WDBASE_FIELD info;
    ASSERT_TRUE(db.FieldInfo(1, &info));
    EXPECT_STREQ(info.name, "ID");
    EXPECT_EQ(info.type, 'C');
    EXPECT_EQ(info.length, 5);
    EXPECT_FALSE(db.FieldInfo(6, &info));
}

// Each case writes record 2, moves to record 1 to commit, comes back and reads the raw field; the
// cases share record 2, each overwriting the last one's value.
TEST_F(WdbaseTest, WritesEveryFieldTypeAsStored) {
    struct Case {
        const char* what;
        std::function<int(Wdbase&)> write;
        const char* field;
        std::string stored;
    };
    // QTY is N8.2: -3.256 rounds to -3.26 and 2.125 to 2.13; 1e9 needs more than 8 characters and
    // becomes stars, while 1e7 has 8 digits and fits once its decimals go. ID is C5, so 123456
    // becomes five stars.
    const Case cases[] = {
        {"text", [](Wdbase& d) { return d.WriteString("NAME", "ECHO"); }, "NAME", "ECHO      "},
        {"text cut", [](Wdbase& d) { return d.WriteString("NAME", "ABCDEFGHIJKLM"); }, "NAME", "ABCDEFGHIJ"},
        {"id right-aligned", [](Wdbase& d) { return d.WriteLong("ID", 42); }, "ID", "   42"},
        {"id too wide", [](Wdbase& d) { return d.WriteLong("ID", 123456); }, "ID", "*****"},
        {"number", [](Wdbase& d) { return d.WriteDouble("QTY", -3.256); }, "QTY", "   -3.26"},
        {"number half away from zero", [](Wdbase& d) { return d.WriteDouble("QTY", 2.125); }, "QTY",
         "    2.13"},
        {"number overflow", [](Wdbase& d) { return d.WriteDouble("QTY", 1e9); }, "QTY", "********"},
        {"decimals give way", [](Wdbase& d) { return d.WriteDouble("QTY", 1e7); }, "QTY", "10000000"},
        {"number from text", [](Wdbase& d) { return d.WriteString("QTY", "12.5"); }, "QTY", "   12.50"},
        {"number blank", [](Wdbase& d) { return d.WriteString("QTY", ""); }, "QTY", "        "},
        {"float", [](Wdbase& d) { return d.WriteFloat("QTY", 0.1f); }, "QTY", "    0.10"},
        {"int", [](Wdbase& d) { return d.WriteInt("QTY", 7); }, "QTY", "    7.00"},
        {"date", [](Wdbase& d) { return d.WriteString("BORN", Wdbase::MakeDate(2001, 2, 3).c_str()); },
         "BORN", "20010203"},
        {"logical false", [](Wdbase& d) { return d.WriteChar("OK", 'n'); }, "OK", "F"},
        {"logical true", [](Wdbase& d) { return d.WriteLong("OK", 1); }, "OK", "T"},
    };
    for (const Case& c : cases) {
        ASSERT_TRUE(db.Goto(2));
        EXPECT_TRUE(c.write(db)) << c.what;
        ASSERT_TRUE(db.Goto(1));  // commits
        ASSERT_TRUE(db.Goto(2));
        EXPECT_EQ(db.Read(c.field, 0, 0), c.stored) << c.what;
    }
    EXPECT_FALSE(db.WriteString("NOPE", "x"));
    ExpectIndexesMatch(db);
}

// 2023 is no leap year, nor is 1900, a century year not divisible by 400, while 2000 is; years are
// zero-padded to four digits.
TEST(Wdbase, MakeDate) {
    EXPECT_EQ(Wdbase::MakeDate(2024, 2, 29), "20240229");
    EXPECT_EQ(Wdbase::MakeDate(2023, 2, 29), "");
    EXPECT_EQ(Wdbase::MakeDate(1900, 2, 29), "");
    EXPECT_EQ(Wdbase::MakeDate(2000, 2, 29), "20000229");
    EXPECT_EQ(Wdbase::MakeDate(2024, 13, 1), "");
    EXPECT_EQ(Wdbase::MakeDate(7, 1, 9), "00070109");
}

// Walk leaves the handle at end of file, one past the last record: RecNo 6 of 5.
TEST_F(WdbaseTest, NavigatesInRecordOrder) {
    EXPECT_EQ(db.RecNo(), 1);
    EXPECT_EQ(db.RecCount(), 5);
    EXPECT_EQ(Walk(db, "ID"), (Names{"3", "1", "2", "5", "4"}));
    EXPECT_TRUE(db.Eof());
    EXPECT_EQ(db.RecNo(), 6);
    EXPECT_EQ(db.Read("NAME", 0, 0), "          ") << "reads at end of file are blank";
    EXPECT_FALSE(db.WriteString("NAME", "X")) << "nothing to write at end of file";
    EXPECT_FALSE(db.Next());
    EXPECT_TRUE(db.Previous()) << "back from the end: the last record";
    EXPECT_EQ(db.RecNo(), 5);
    EXPECT_TRUE(db.Bottom());
    EXPECT_EQ(db.RecNo(), 5);
    ASSERT_TRUE(db.Top());
    EXPECT_FALSE(db.Previous());
    EXPECT_TRUE(db.Bof());
    EXPECT_EQ(db.RecNo(), 1) << "stays on the first record";
    EXPECT_TRUE(db.Goto(4));
    EXPECT_TRUE(db.Deleted()) << "deleted records stay visible";
    // Record numbers outside 1 to 5 fail and leave the handle at end of file.
    EXPECT_FALSE(db.Goto(0));
    EXPECT_TRUE(db.Eof());
    EXPECT_FALSE(db.Goto(6));
    EXPECT_TRUE(db.Eof());
}

TEST_F(WdbaseTest, NavigatesAndSeeksInIndexOrder) {
    ASSERT_TRUE(db.SelectIdx(2));
    EXPECT_EQ(db.SelectedIdx(), 2);
    EXPECT_EQ(Walk(db, "ID"), (Names{"1", "5", "2", "3", "4"}));
    ASSERT_TRUE(db.Bottom());
    EXPECT_EQ(db.ReadLong("ID"), 4);
    ASSERT_TRUE(db.Previous());
    EXPECT_EQ(db.ReadLong("ID"), 3);

    struct SeekCase {
        int index;
        const char* key;
        int found;
        int32_t id;
    };
    // Seek takes a key prefix and lands on its first match, as "BR" and "A" show; the full NAME+ID
    // key of ID 5 is ALPHA padded to 10 plus "    5", hence nine spaces; keys compare
    // case-sensitively, so alpha is not found.
    const SeekCase cases[] = {
        {1, "    4", 1, 4},
        {1, "    6", 0, 0},
        {2, "ALPHA", 1, 1},
        {2, "BR", 1, 2},
        {2,
         "ALPHA"
         "         "
         "5",
         1, 5},
        {2, "ECHO", 0, 0},
        {2, "A", 1, 1},
        {2, "alpha", 0, 0},
    };
    for (const SeekCase& c : cases) {
        ASSERT_TRUE(db.SelectIdx(c.index));
        EXPECT_EQ(db.Seek(c.key), c.found) << c.key;
        if (c.found) {
            EXPECT_EQ(db.ReadLong("ID"), c.id) << c.key;
        } else {
            EXPECT_TRUE(db.Eof()) << c.key;
        }
    }
    ASSERT_TRUE(db.SelectIdx(2));
    ASSERT_TRUE(db.Seek("ALPHA"));
    ASSERT_TRUE(db.Next());
    EXPECT_EQ(db.ReadLong("ID"), 5) << "Next goes on from the sought record";
    ASSERT_TRUE(db.SelectIdx(0));
    EXPECT_FALSE(db.Seek("ALPHA")) << "no index selected";
}

// Name order afterwards: the blank record 7 first, ALPHA of ID 5 before ALPHA of ID 9, and record
// 2, ID 1, renamed ZULU, last.
TEST_F(WdbaseTest, AppendAndKeyChangesKeepEveryIndexRight) {
    ASSERT_TRUE(db.AppendBlank());
    EXPECT_EQ(db.RecNo(), 6);
    db.WriteLong("ID", 9);
    db.WriteString("NAME", "ALPHA");
    ASSERT_TRUE(db.AppendBlank());  // left blank: indexed with blank keys
    ASSERT_TRUE(db.Goto(2));
    db.WriteString("NAME", "ZULU");  // moves in the name index only
    ASSERT_TRUE(db.Goto(3));
    db.WriteString("NAME", "BRAVO");  // same key: nothing to move
    db.WriteString("QTY", "8");
    ASSERT_TRUE(db.SelectIdx(2));
    EXPECT_EQ(Walk(db, "ID"), (Names{"", "5", "9", "2", "3", "4", "1"}));
    ExpectIndexesMatch(db);
    // AAA sorts after the blank key and before ALPHA, so the record after it in name order is ID
    // 5.
    ASSERT_TRUE(db.Seek("ZULU"));
    db.WriteString("NAME", "AAA");
    ASSERT_TRUE(db.Next()) << "the changed record moved; Next follows its new place";
    EXPECT_EQ(db.ReadLong("ID"), 5);
    // Reopening checks the index files on disk, not only the handle's view of them.
    ASSERT_TRUE(db.Close());
    ASSERT_TRUE(db.Open());
    ExpectIndexesMatch(db);
}

TEST_F(WdbaseTest, DeletedRecordsRecallAndPack) {
    ASSERT_TRUE(db.Goto(2));
    ASSERT_TRUE(db.Delete());
    EXPECT_TRUE(db.Deleted());
    ASSERT_TRUE(db.Goto(1));
    ASSERT_TRUE(db.Goto(2));
    EXPECT_TRUE(db.Deleted());
    ASSERT_TRUE(db.Recall());
    EXPECT_FALSE(db.Deleted());
    ASSERT_TRUE(db.Delete());
    ASSERT_TRUE(db.SelectIdx(2));
    // Pack drops record 2 (ID 1) and the already deleted record 4 (ID 5), leaving IDs 3, 2 and 4,
    // which read 2, 3, 4 in name order.
    ASSERT_TRUE(db.Pack());
    EXPECT_EQ(db.RecCount(), 3);
    EXPECT_EQ(db.SelectedIdx(), 2);
    EXPECT_EQ(Walk(db, "ID"), (Names{"2", "3", "4"}));
    ExpectIndexesMatch(db);
    ASSERT_TRUE(db.Goto(1));
    db.Delete();
    ASSERT_TRUE(db.RecallAll());
    ASSERT_TRUE(db.Goto(1));
    EXPECT_FALSE(db.Deleted());
}

// The copy takes fields by name and converts them: NAME cut to 4 characters, the text ID "    3"
// as N6.1, the number QTY as text, the logical OK as C1, and NEW, absent from the source, left
// blank; the delete mark of record 4 comes along.
TEST_F(WdbaseTest, CopiesIntoANewStructure) {
    WDBASE_FIELD fields[] = {{"NAME", 'C', 4, 0, 0}, {"ID", 'N', 6, 1, 0}, {"QTY", 'C', 10, 0, 0},
                             {"NEW", 'L', 1, 0, 0},  {"OK", 'C', 1, 0, 0}, {}};
    ASSERT_TRUE(WdbaseCopyUpdateDb(&db, "copy", fields));
    EXPECT_TRUE(db.IsOpen());
    Wdbase copy;
    ASSERT_TRUE(copy.SetFiles(dir.path().c_str(), "copy", 0, nullptr, nullptr));
    ASSERT_TRUE(copy.Open());
    EXPECT_EQ(copy.RecCount(), 5);
    EXPECT_EQ(copy.FieldCount(), 5);
    ASSERT_TRUE(copy.Goto(1));
    EXPECT_EQ(copy.Read("NAME", 0, 0), "CHAR");
    EXPECT_EQ(copy.Read("ID", 0, 0), "   3.0");
    EXPECT_EQ(copy.Read("QTY", 0, 0), "      1.50");
    EXPECT_EQ(copy.Read("NEW", 0, 0), " ");
    EXPECT_EQ(copy.Read("OK", 0, 0), "T");
    ASSERT_TRUE(copy.Goto(4));
    EXPECT_TRUE(copy.Deleted());
}

// Copying under the table's own name restructures it in place: the record position and the
// selected index survive and NAME widens to 12. FieldAdd then adds a fourth field to the open
// table.
TEST_F(WdbaseTest, CopyOntoItselfRestructuresAndReindexes) {
    ASSERT_TRUE(db.SelectIdx(2));
    ASSERT_TRUE(db.Goto(2));
    WDBASE_FIELD fields[] = {{"ID", 'C', 5, 0, 0}, {"NAME", 'C', 12, 0, 0}, {"EXTRA", 'N', 3, 0, 0}, {}};
    ASSERT_TRUE(WdbaseCopyUpdateDb(&db, "T", fields));
    EXPECT_EQ(db.FieldCount(), 3);
    EXPECT_EQ(db.RecNo(), 2);
    EXPECT_EQ(db.SelectedIdx(), 2);
    EXPECT_EQ(db.Read("NAME", 0, 0), "ALPHA       ");
    ExpectIndexesMatch(db);
    EXPECT_TRUE(db.FieldAdd("MORE", 'C', 3, 0));
    EXPECT_EQ(db.FieldNo("MORE"), 4);
    ExpectIndexesMatch(db);
}

// FieldAdd before CreateDb(nullptr) gives the structure; Access 0 is the table, 1 and 2 the index
// files, and the empty T_ID.NTX is 2048 bytes.
TEST(Wdbase, OpenRebuildsAMissingIndexAndCreateDbMakesEmptyOnes) {
    TempDir dir;
    Wdbase db;
    Bind(db, dir);
    ASSERT_TRUE(db.FieldAdd("ID", 'C', 5, 0));
    ASSERT_TRUE(db.FieldAdd("NAME", 'C', 10, 0));
    ASSERT_TRUE(db.CreateDb(nullptr));
    EXPECT_TRUE(db.Access(0));
    EXPECT_TRUE(db.Access(1));
    EXPECT_TRUE(db.Access(2));
    EXPECT_EQ(ReadFile(dir.File("T_ID.NTX")).size(), 2048u);
    // Open rebuilds the unlinked index 2; the empty T_ID.NTX from CreateDb is still in place, so
    // it is rebuilt explicitly.
    PeopleTable().Write(dir.File("T.DBF"));
    ASSERT_TRUE(db.Unlink(2));
    EXPECT_FALSE(db.Access(2));
    ASSERT_TRUE(db.Open());
    EXPECT_TRUE(db.Access(2));
    ASSERT_TRUE(db.RebuildIdx());  // the stale empty T_ID.NTX
    ExpectIndexesMatch(db);
    EXPECT_FALSE(db.Unlink(1)) << "refused while open";
}

// Names are upper-cased and get .DBF or .NTX; number 0 is the table, 1 and up the indexes, and one
// past the last gives an empty name. SetPath adds a backslash to a non-empty path.
TEST(Wdbase, BindingAndNames) {
    Wdbase db;
    static const DB_DEF def = {-1, {0, 0}, "frm", -1, 2, {"frm", "frm_key1"}, {"ID", "KEY1"}};
    ASSERT_TRUE(db.SetFiles(&def));
    EXPECT_EQ(db.GetName(0), "FRM.DBF");
    EXPECT_EQ(db.GetName(2), "FRM_KEY1.NTX");
    EXPECT_EQ(db.GetName(3), "");
    EXPECT_EQ(db.GetIdxCount(), 2);
    EXPECT_EQ(db.GetIdxExpr(2), "KEY1");
    ASSERT_TRUE(db.SetPath("C:\\GDATA\\01"));
    EXPECT_EQ(db.GetPath(), "C:\\GDATA\\01\\");
    ASSERT_TRUE(db.SetPath(""));
    EXPECT_EQ(db.GetPath(), "");
    const char* names[9] = {};
    EXPECT_FALSE(db.SetFiles("", "x", 9, names, names)) << "at most 8 indexes";
    EXPECT_FALSE(db.SetFiles("", nullptr, 0, nullptr, nullptr));
    EXPECT_FALSE(db.Open()) << "no such table";
    EXPECT_TRUE(db.IsClosed());
}

// Whether the key or the table is bad, Open must fail and leave the handle closed, with reads
// giving 0 and navigation failing.
TEST(Wdbase, OpenFailsCleanlyOnBadInput) {
    TempDir dir;
    struct Case {
        const char* why;
        std::string table;
        const char* key;
    };
    const Case cases[] = {
        {"unknown field in key", PeopleTable().Bytes(), "NOSUCH"},
        {"malformed key", PeopleTable().Bytes(), "ID+("},
        {"truncated table", PeopleTable().Bytes().substr(0, 40), "ID"},
        {"not a table", "hello", "ID"},
    };
    for (const Case& c : cases) {
        std::ofstream(dir.File("B.DBF"), std::ios::binary | std::ios::trunc) << c.table;
        Wdbase db;
        const char* names[] = {"b_x"};
        const char* keys[] = {c.key};
        ASSERT_TRUE(db.SetFiles(dir.path().c_str(), "b", 1, names, keys));
        EXPECT_FALSE(db.Open()) << c.why;
        EXPECT_TRUE(db.IsClosed()) << c.why;
        EXPECT_EQ(db.ReadLong("ID"), 0) << c.why;
        EXPECT_FALSE(db.Top()) << c.why;
    }
}

// 3000 filler bytes are no valid index, so Open must rebuild T_ID.NTX rather than fail.
TEST(Wdbase, RebuildsAnIndexFileThatIsCorrupt) {
    TempDir dir;
    PeopleTable().Write(dir.File("T.DBF"));
    std::ofstream(dir.File("T_ID.NTX"), std::ios::binary) << std::string(3000, '\x7F');
    Wdbase db;
    Bind(db, dir);
    ASSERT_TRUE(db.Open());
    ExpectIndexesMatch(db);
}

// The other handle sees the append only after db flushes; then it counts 6 records. Its own
// flushed change to record 1 is seen by db on its next Goto.
TEST_F(WdbaseTest, TwoHandlesSeeEachOthersCommits) {
    Wdbase other;
    Bind(other, dir);
    ASSERT_TRUE(other.Open());
    ASSERT_TRUE(other.SelectIdx(1));
    ASSERT_TRUE(db.AppendBlank());
    db.WriteLong("ID", 7);
    db.WriteString("NAME", "ECHO");
    EXPECT_FALSE(other.Seek("    7")) << "not committed yet";
    ASSERT_TRUE(db.Flush());
    ASSERT_TRUE(other.Seek("    7"));
    EXPECT_EQ(other.Read("NAME", 1, 1), "ECHO");
    EXPECT_EQ(other.RecCount(), 6);
    ASSERT_TRUE(other.Goto(1));
    other.WriteString("NAME", "CHANGED");
    ASSERT_TRUE(other.Flush());
    ASSERT_TRUE(db.Goto(1));
    EXPECT_EQ(db.Read("NAME", 1, 1), "CHANGED");
    ExpectIndexesMatch(db);
}

TEST_F(WdbaseTest, BatchedAppendsWithFlushingOff) {
    Wdbase::FlushSet(0);
    for (int i = 0; i < 300; ++i) {
        ASSERT_TRUE(db.AppendBlank());
        db.WriteLong("ID", 100 + i);
        db.WriteString("NAME", i % 2 ? "ODD" : "EVEN");
    }
    Wdbase::FlushSet(1);
    ASSERT_TRUE(db.Flush());
    // 5 original records + 300 appended; ID 399 is i = 299, so its name is ODD.
    EXPECT_EQ(db.RecCount(), 305);
    ExpectIndexesMatch(db);
    ASSERT_TRUE(db.SelectIdx(1));
    ASSERT_TRUE(db.Seek("  399"));
    EXPECT_EQ(db.Read("NAME", 1, 1), "ODD");
}

// With flushing off, key changes wait in the handle; walking an index of the same handle still
// finds them, another handle sees them once they are flushed.
TEST_F(WdbaseTest, KeyChangesWithFlushingOffReachTheIndexes) {
    Wdbase::FlushSet(0);
    ASSERT_TRUE(db.Goto(1));
    db.WriteString("NAME", "ZULU");
    ASSERT_TRUE(db.AppendBlank());
    db.WriteLong("ID", 9);
    db.WriteString("NAME", "ECHO");
    ASSERT_TRUE(db.SelectIdx(2));
    // Nothing is flushed, yet this handle's name index shows record 1 renamed ZULU and the new
    // ECHO, and CHARLY is gone.
    EXPECT_EQ(Walk(db, "NAME"), (Names{"ALPHA", "ALPHA", "BRAVO", "DELTA", "ECHO", "ZULU"}));

    Wdbase other;
    Bind(other, dir);
    ASSERT_TRUE(other.Open());
    ASSERT_TRUE(db.SelectIdx(0));
    ASSERT_TRUE(db.Goto(2));
    db.WriteString("NAME", "YANKEE");
    ASSERT_TRUE(db.Next());  // in record order: committed into the queue, not yet into the file
    ASSERT_TRUE(other.SelectIdx(2));
    EXPECT_EQ(other.Seek("YANKEE"), 0);
    Wdbase::FlushSet(1);
    ASSERT_TRUE(db.Flush());
    // Once flushed, YANKEE is found on record 2, which holds ID 1.
    EXPECT_EQ(other.Seek("YANKEE"), 1);
    EXPECT_EQ(other.ReadLong("ID"), 1);
    ExpectIndexesMatch(db);
}

// ALPHA passes IDs 1 and 5, VAL(ID) > 3 passes 4 and 5, so record order walks 1, 5, 4, the deleted
// record 4 included; Bottom in name order is DELTA, ID 4.
TEST_F(WdbaseTest, SpecialFilterLimitsNavigation) {
    auto filter = db.StringToPtr("NAME = \"ALPHA\" .OR. VAL(ID) > 3");
    ASSERT_NE(filter, nullptr);
    ASSERT_TRUE(db.SpecialFilterInit(filter));
    EXPECT_EQ(Walk(db, "ID"), (Names{"1", "5", "4"}));
    ASSERT_TRUE(db.SelectIdx(2));
    EXPECT_EQ(db.Seek("B"), 0) << "BRAVO does not pass";
    ASSERT_TRUE(db.Bottom());
    EXPECT_EQ(db.ReadLong("ID"), 4);
    ASSERT_TRUE(db.SpecialFilterQuit());
    EXPECT_EQ(Walk(db, "ID").size(), 5u);
    EXPECT_EQ(db.StringToPtr("NOSUCH = 1"), nullptr);
    EXPECT_EQ(db.StringToPtr("NAME"), nullptr) << "not a condition";
}

// Records 2 and 4 are marked and 4 unmarked again, so a walk finds only record 2.
TEST_F(WdbaseTest, RecordMarks) {
    ASSERT_TRUE(db.Goto(2));
    EXPECT_FALSE(db.Selected());
    ASSERT_TRUE(db.Select());
    ASSERT_TRUE(db.Goto(4));
    ASSERT_TRUE(db.Select());
    ASSERT_TRUE(db.Unselect());
    std::vector<int32_t> marked;
    for (int on = db.Top(); on; on = db.Next()) {
        if (db.Selected()) marked.push_back(db.RecNo());
    }
    EXPECT_EQ(marked, (std::vector<int32_t>{2}));
    ASSERT_TRUE(db.UnselectAll());
    ASSERT_TRUE(db.Goto(2));
    EXPECT_FALSE(db.Selected());
}

// On record 1: CHARLY plus four spaces, then "    3"; 3 * 1000 + 1.50 = 3001.50; STR(QTY,5) rounds
// 1.50 to 2 in five characters.
TEST_F(WdbaseTest, ExpressionResults) {
    ASSERT_TRUE(db.Goto(1));
    char buffer[64];
    struct Case {
        const char* expr;
        const char* text;
    };
    const Case cases[] = {{"NAME+ID", "CHARLY        3"},
                          {"VAL(ID)*1000+QTY", "      3001.50"},
                          {"DTOS(BORN)", "19991231"},
                          {"OK", "T"},
                          {"STR(QTY,5)", "    2"}};
    for (const Case& c : cases) {
        ASSERT_TRUE(db.GetExprResult(c.expr, buffer, sizeof buffer)) << c.expr;
        EXPECT_STREQ(buffer, c.text) << c.expr;
    }
    // A failed expression leaves an empty string in the buffer.
    EXPECT_FALSE(db.GetExprResult("NOSUCH+1", buffer, sizeof buffer));
    EXPECT_STREQ(buffer, "");
}

// Only T_ID.NTX is made by the first handle; under the read-only file system the second handle
// opens anyway, reads and seeks through index 1, and refuses writes, appends and a switch to index
// 2.
TEST(Wdbase, ReadOnlyTablesOpenForReading) {
    TempDir dir;
    PeopleTable().Write(dir.File("T.DBF"));
    {
        Wdbase indexed;  // T_ID.NTX exists, T_NAME.NTX will not
        const char* names[] = {"t_id"};
        const char* keys[] = {"ID"};
        ASSERT_TRUE(indexed.SetFiles(dir.path().c_str(), "t", 1, names, keys));
        ASSERT_TRUE(indexed.Open());
    }
    testing_support::FaultyFileSystem files;
    files.SetReadOnly(true);
    Wdbase db;
    Bind(db, dir);
    ASSERT_TRUE(db.Open()) << "a missing index does not keep a read-only table closed";
    EXPECT_EQ(db.ReadLong("ID"), 3);
    EXPECT_FALSE(db.WriteString("NAME", "X"));
    EXPECT_FALSE(db.AppendBlank());
    ASSERT_TRUE(db.SelectIdx(1));
    EXPECT_EQ(db.Seek("    2"), 1);
    EXPECT_FALSE(db.SelectIdx(2)) << "the order of a missing index cannot be given";
    EXPECT_EQ(db.SelectedIdx(), 1);
    EXPECT_TRUE(db.Close());
}

}  // namespace
