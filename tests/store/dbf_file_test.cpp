/*
 * Tests the dBase table reader, the writer and the block reader against a small table given byte
 * for byte, and against tables built with deliberate quirks. Reading must report the header,
 * fields and records, and must give the records the file really holds despite wrong header counts,
 * missing end marks, unusual terminators, torn tails and trailing junk. Headers that cannot be
 * trusted must be refused and leave the object closed. Writing must reproduce the example exactly
 * and refuse impossible structures. Record writes, plain appends and batched appends must reach
 * the file and other handles in the expected form. Records are numbered from 1 and read as raw
 * bytes that begin with the deletion flag.
 */
#include "store/dbf/dbf_file.h"

#include <gtest/gtest.h>

#include <fstream>
#include <string>

#include "store/dbf/dbf_block_reader.h"
#include "store/dbf/dbf_writer.h"
#include "support/file_bytes.h"
#include "support/table_builder.h"
#include "support/temp_dir.h"

namespace {

using testing_support::ReadFile;
using testing_support::TableBuilder;
using testing_support::TempDir;
using testing_support::WriteFile;

std::string Record(store::DbfFile& dbf, int32_t recno) {
    std::string r(static_cast<size_t>(dbf.RecordLength()), '?');
    if (!dbf.ReadRecord(recno, r.data())) return "<none>";
    return r;
}

// The two-record table of the format's worked example, byte for byte.
const char kWorkedExample[] =
    "\x03\x7C\x03\x0F\x02\x00\x00\x00\x62\x00\x0D\x00\x00\x00\x00\x00"
    "\x00\x00\x00\x00\x00\x00\x00\x00\x00\x00\x00\x00\x00\x00\x00\x00"
    "NAME\x00\x00\x00\x00\x00\x00\x00"
    "C\x00\x00\x00\x00"
    "\x06\x00\x00\x00\x00\x00\x00\x00\x00\x00\x00\x00\x00\x00\x00\x00"
    "AMOUNT\x00\x00\x00\x00\x00"
    "N\x00\x00\x00\x00"
    "\x06\x02\x00\x00\x00\x00\x00\x00\x00\x00\x00\x00\x00\x00\x00\x00"
    "\x0D\x00"
    " ALPHA  12.50"
    "*BETA   -3.25"
    "\x1A";

// Field 1 starts at offset 7: one deletion-flag byte plus the 6 bytes of NAME. FieldIndex matches
// without case, and records 0 and 3 lie outside the two records the table holds.
TEST(DbfFile, ReadsTheWorkedExample) {
    TempDir dir;
    std::string path = dir.File("T.DBF");
    WriteFile(path, std::string(kWorkedExample, sizeof kWorkedExample - 1));
    store::DbfFile dbf;
    std::string error;
    ASSERT_TRUE(dbf.Open(path, true, &error)) << error;
    EXPECT_EQ(dbf.Header().year, 2024);
    EXPECT_EQ(dbf.Header().month, 3);
    EXPECT_EQ(dbf.Header().day, 15);
    ASSERT_EQ(dbf.FieldCount(), 2);
    EXPECT_EQ(dbf.Field(1).name, "AMOUNT");
    EXPECT_EQ(dbf.Field(1).type, 'N');
    EXPECT_EQ(dbf.Field(1).length, 6);
    EXPECT_EQ(dbf.Field(1).decimals, 2);
    EXPECT_EQ(dbf.Field(1).offset, 7);
    EXPECT_EQ(dbf.FieldIndex("amount"), 1);
    EXPECT_EQ(dbf.FieldIndex("NOPE"), -1);
    EXPECT_EQ(dbf.RecordCount(), 2);
    EXPECT_EQ(Record(dbf, 1), " ALPHA  12.50");
    EXPECT_EQ(Record(dbf, 2), "*BETA   -3.25");
    EXPECT_EQ(Record(dbf, 3), "<none>");
    EXPECT_EQ(Record(dbf, 0), "<none>");
}

// The field name is given in lower case, and it must still come out byte for byte as the example's
// NAME.
TEST(DbfWriter, WritesTheWorkedExampleLayout) {
    TempDir dir;
    std::string path = dir.File("T.DBF");
    store::DbfWriter writer;
    std::string error;
    std::vector<store::DbfField> fields = {{"name", 'C', 6, 0, 0}, {"AMOUNT", 'N', 6, 2, 0}};
    ASSERT_TRUE(writer.Begin(path, fields, nullptr, &error)) << error;
    ASSERT_TRUE(writer.Add(" ALPHA  12.50"));
    ASSERT_TRUE(writer.Add("*BETA   -3.25"));
    ASSERT_TRUE(writer.Commit(&error)) << error;
    std::string bytes = ReadFile(path);
    std::string expected(kWorkedExample, sizeof kWorkedExample - 1);
    ASSERT_EQ(bytes.size(), expected.size());
    // Bytes 1..3 hold today's date; everything else is fixed.
    EXPECT_EQ(bytes.substr(4), expected.substr(4));
    // Byte 0, the version, is outside the compared tail, so it is checked on its own.
    EXPECT_EQ(bytes[0], '\x03');
    EXPECT_EQ(dir.File("T.DBF"), path);
}

// Begin must refuse each structure and fill in an error text. Each case name gives the reason, and
// the duplicate differs only in case.
TEST(DbfWriter, RefusesStructuresNoTableCanHold) {
    struct Case {
        const char* why;
        std::vector<store::DbfField> fields;
    };
    const Case cases[] = {
        {"no field", {}},
        {"name too long", {{"ELEVENCHARS", 'C', 5, 0, 0}}},
        {"name with blank", {{"A B", 'C', 5, 0, 0}}},
        {"duplicate", {{"ID", 'C', 5, 0, 0}, {"id", 'N', 5, 0, 0}}},
        {"zero length", {{"ID", 'C', 0, 0, 0}}},
        {"memo", {{"NOTE", 'M', 10, 0, 0}}},
        {"decimals too many", {{"Q", 'N', 5, 4, 0}}},
    };
    TempDir dir;
    for (const Case& c : cases) {
        store::DbfWriter writer;
        std::string error;
        EXPECT_FALSE(writer.Begin(dir.File("X.DBF"), c.fields, nullptr, &error)) << c.why;
        EXPECT_FALSE(error.empty()) << c.why;
    }
}

// One table built with a single quirk, plus the record count the reader must report for it. That
// count is what the bytes really hold, not the header's count.
struct QuirkCase {
    const char* name;
    TableBuilder table;
    int32_t expected_count;
};

class DbfQuirks : public ::testing::TestWithParam<QuirkCase> {};

// Record 3 begins with the blank deletion flag, then the ID "    3", then -3 in the six-place,
// two-decimal QTY field, which together read "     3 -3.00".
TableBuilder ThreeRows() {
    TableBuilder t("ID C5, QTY N6.2");
    t.Row({"    1", "1.5"}).Row({"    2", "2"}).Row({"    3", "-3"});
    return t;
}

TEST_P(DbfQuirks, ReadsWhatTheFileReallyHolds) {
    const QuirkCase& c = GetParam();
    TempDir dir;
    std::string path = dir.File("Q.DBF");
    c.table.Write(path);
    store::DbfFile dbf;
    std::string error;
    ASSERT_TRUE(dbf.Open(path, true, &error)) << error;
    EXPECT_EQ(dbf.RecordCount(), c.expected_count);
    // Only the first 12 bytes are compared, so the extra bytes of the longer_record case do not
    // affect the check.
    if (c.expected_count >= 3) {
        std::string r = Record(dbf, 3);
        EXPECT_EQ(r.substr(0, 12), "     3 -3.00");
    }
}

// Header counts larger or smaller than the rows written, a missing end mark, missing, short or
// padded header terminators, and records longer than their fields must all read as three records.
INSTANTIATE_TEST_SUITE_P(
    Tables, DbfQuirks,
    ::testing::Values(QuirkCase{"plain", ThreeRows(), 3},
                      QuirkCase{"header_count_larger", ThreeRows().HeaderCount(7), 3},
                      QuirkCase{"header_count_smaller", ThreeRows().HeaderCount(1), 3},
                      QuirkCase{"no_end_mark", ThreeRows().EndMark(false), 3},
                      QuirkCase{"dbase_terminator", ThreeRows().Terminator("\x0D"), 3},
                      QuirkCase{"no_terminator", ThreeRows().Terminator(""), 3},
                      QuirkCase{"extra_pad", ThreeRows().Terminator(std::string("\x0D\x00\x00\x00", 4)), 3},
                      QuirkCase{"longer_record",
                                TableBuilder("ID C5, QTY N6.2")
                                    .ExtraRecordBytes(3)
                                    .Row({"    1", "1"})
                                    .Row({"    2", "2"})
                                    .Row({"    3", "-3"}),
                                3}),
    [](const auto& info) { return std::string(info.param.name); });

// Each record is 12 bytes, so 40 trailing bytes would pass for three more records if counted from
// the file size alone. The end mark must stop the count at 3.
TEST(DbfFile, JunkAfterTheEndMarkIsNotARecord) {
    TempDir dir;
    std::string path = dir.File("J.DBF");
    std::string bytes = ThreeRows().Bytes() + std::string(40, 'x');
    WriteFile(path, bytes);
    store::DbfFile dbf;
    ASSERT_TRUE(dbf.Open(path, true, nullptr));
    EXPECT_EQ(dbf.RecordCount(), 3);
}

// With no end mark, cutting 4 bytes leaves record 3 incomplete, so only the two whole records
// count.
TEST(DbfFile, TornLastRecordIsIgnored) {
    TempDir dir;
    std::string path = dir.File("T.DBF");
    std::string bytes = ThreeRows().EndMark(false).Bytes();
    WriteFile(path, bytes.substr(0, bytes.size() - 4));
    store::DbfFile dbf;
    ASSERT_TRUE(dbf.Open(path, true, nullptr));
    EXPECT_EQ(dbf.RecordCount(), 2);
}

// Each case either cuts the good table or changes one of its bytes. Open must fail and leave the
// object closed.
TEST(DbfFile, RefusesHeadersItCannotTrust) {
    std::string good = ThreeRows().Bytes();
    struct Case {
        const char* why;
        std::string bytes;
    };
    auto with = [&](size_t at, char value) {
        std::string b = good;
        b[at] = value;
        return b;
    };
    const Case cases[] = {
        {"empty", ""},
        {"short header", good.substr(0, 20)},
        {"unknown version", with(0, '\x42')},
        {"encrypted", with(15, 1)},
        {"header length past the file", with(9, '\x7F')},
        {"header length below 33", with(8, 10)},
        {"record length zero",
         [&] {
             std::string b = with(10, 0);
             b[11] = 0;
             return b;
         }()},
        {"fields longer than the record", with(10, 4)},
        {"field length zero", with(32 + 16, 0)},
        {"field without name", with(32, 0)},
    };
    TempDir dir;
    for (const Case& c : cases) {
        std::string path = dir.File("BAD.DBF");
        WriteFile(path, c.bytes);
        store::DbfFile dbf;
        std::string error;
        EXPECT_FALSE(dbf.Open(path, true, &error)) << c.why;
        EXPECT_FALSE(dbf.IsOpen()) << c.why;
    }
}

// Names padded with blanks, or with a blank followed by NULs, must be trimmed to the bare name and
// found without case.
TEST(DbfFile, FieldNamesPaddedWithBlanksAreFound) {
    std::string bytes(kWorkedExample, sizeof kWorkedExample - 1);
    bytes.replace(32, 11, "NAME       ");  // blanks to the end, no NUL at all
    bytes.replace(64, 11, "AMOUNT \0\0\0\0", 11);
    TempDir dir;
    const std::string path = dir.File("T.DBF");
    WriteFile(path, bytes);
    store::DbfFile dbf;
    std::string error;
    ASSERT_TRUE(dbf.Open(path, true, &error)) << error;
    EXPECT_EQ(dbf.Field(0).name, "NAME");
    EXPECT_EQ(dbf.FieldIndex("AMOUNT"), 1);
    EXPECT_EQ(dbf.FieldIndex("name"), 0);
}

TEST(DbfFile, RefusesAHeaderTooShortForItsFields) {
    // The worked example has two descriptors and its end mark at byte 96 (header length 98).
    for (const int header_length : {33, 64, 65}) {
        std::string bytes(kWorkedExample, sizeof kWorkedExample - 1);
        bytes[8] = static_cast<char>(header_length);
        TempDir dir;
        const std::string path = dir.File("T.DBF");
        WriteFile(path, bytes);
        store::DbfFile dbf;
        std::string error;
        EXPECT_FALSE(dbf.Open(path, true, &error)) << header_length;
        EXPECT_NE(error.find("header length too short for its field descriptors"), std::string::npos)
            << error;
    }
}

// The file claims 9 records but holds 3. One record write through a read-write handle must rewrite
// the count bytes at 4 to 7 to three.
TEST(DbfFile, WritingRepairsAWrongHeaderCount) {
    TempDir dir;
    std::string path = dir.File("R.DBF");
    ThreeRows().HeaderCount(9).Write(path);
    {
        store::DbfFile dbf;
        ASSERT_TRUE(dbf.Open(path, false, nullptr));
        std::string r = Record(dbf, 2);
        r[0] = '*';
        ASSERT_TRUE(dbf.WriteRecord(2, r.data()));
    }
    // The file is read after the handle has left its scope.
    std::string bytes = ReadFile(path);
    EXPECT_EQ(bytes.substr(4, 4), std::string("\x03\x00\x00\x00", 4));
    // Record 2 starts at the header length plus one record length, and its first byte is the
    // deletion flag just set.
    EXPECT_EQ(bytes[static_cast<size_t>(ThreeRows().HeaderLength() + ThreeRows().RecordLength())], '*');
}

// The reader was opened when there were three records. Asking it for record 4 must make it look at
// the file again rather than refuse.
TEST(DbfFile, AppendsAreSeenByAnotherHandle) {
    TempDir dir;
    std::string path = dir.File("A.DBF");
    ThreeRows().Write(path);
    store::DbfFile writer, reader;
    ASSERT_TRUE(writer.Open(path, false, nullptr));
    ASSERT_TRUE(reader.Open(path, true, nullptr));
    std::string rec = " 12345 99.00";
    EXPECT_EQ(writer.AppendRecord(rec.data()), 4);
    EXPECT_EQ(Record(reader, 4), rec);  // past the count it knew: it looks again
    std::string bytes = ReadFile(path);
    EXPECT_EQ(bytes.back(), '\x1A');
    // The file must now end with the end mark, hold the count 4, and be the header plus four
    // records plus one end-mark byte long.
    EXPECT_EQ(bytes[4], 4);
    EXPECT_EQ(bytes.size(),
              static_cast<size_t>(ThreeRows().HeaderLength() + 4 * ThreeRows().RecordLength() + 1));
}

// Batched appends stay in memory. Numbers 4 and 5 are handed out, and the same handle can read and
// rewrite them, yet the file size stays the same until FlushAppends. After the flush another
// handle sees five records, including the edit made to a pending one.
TEST(DbfFile, BatchedAppendsAreReadableBeforeAndAfterTheFlush) {
    TempDir dir;
    std::string path = dir.File("B.DBF");
    ThreeRows().Write(path);
    store::DbfFile dbf;
    ASSERT_TRUE(dbf.Open(path, false, nullptr));
    dbf.SetBatchAppends(true);
    std::string rec = "     7  7.00";
    EXPECT_EQ(dbf.AppendRecord(rec.data()), 4);
    EXPECT_EQ(dbf.AppendRecord(rec.data()), 5);
    EXPECT_EQ(Record(dbf, 5), rec);
    rec[0] = '*';
    EXPECT_TRUE(dbf.WriteRecord(5, rec.data()));
    EXPECT_EQ(ReadFile(path).size(), ThreeRows().Bytes().size()) << "nothing written before the flush";
    ASSERT_TRUE(dbf.FlushAppends());
    store::DbfFile other;
    ASSERT_TRUE(other.Open(path, true, nullptr));
    EXPECT_EQ(other.RecordCount(), 5);
    EXPECT_EQ(Record(other, 5), rec);
}

// A pass over a table of more than one read block, the last records still waiting in a batch:
// every record comes once, in order, with its number; nothing past the count.
TEST(DbfBlockReader, ReadsEveryRecordAcrossBlocksAndPendingAppends) {
    TempDir dir;
    std::string path = dir.File("L.DBF");
    store::DbfWriter writer;
    std::string error;
    // A one-field table of 99 characters, so each record is 100 bytes including the flag; 12000
    // such records need more than one read block.
    std::vector<store::DbfField> fields(1);
    fields[0].name = "N";
    fields[0].type = 'C';
    fields[0].length = 99;
    ASSERT_TRUE(writer.Begin(path, fields, nullptr, &error)) << error;
    // The record: the deletion flag and 99 bytes of text.
    auto row = [](int32_t i) { return " " + std::string(91, 'x') + std::to_string(10000000 + i); };
    const int32_t written = 12000;  // 1.2 MB
    for (int32_t i = 1; i <= written; ++i) ASSERT_TRUE(writer.Add(row(i).data()));
    ASSERT_TRUE(writer.Commit(&error)) << error;

    store::DbfFile dbf;
    ASSERT_TRUE(dbf.Open(path, false, nullptr));
    dbf.SetBatchAppends(true);
    // These five records exist only in the batch. RecordCount includes them, and the block reader
    // must serve them after the blocks it reads from the file.
    for (int32_t i = written + 1; i <= written + 5; ++i) ASSERT_EQ(dbf.AppendRecord(row(i).data()), i);
    store::DbfBlockReader records(dbf, dbf.RecordCount());
    int32_t recno = 0, expected = 0;
    // Next returns null at the end. Each row ends with 10000000 plus its number, so a repeated,
    // skipped or misplaced record fails the comparison.
    while (const char* record = records.Next(&recno)) {
        ++expected;
        ASSERT_EQ(recno, expected);
        ASSERT_EQ(std::string(record, 100), row(expected)) << "record " << expected;
    }
    EXPECT_FALSE(records.failed());
    EXPECT_EQ(expected, written + 5);

    std::string out(100, '?');
    // Two records from the last one would run past the count, and record 0 does not exist, so both
    // reads must fail.
    EXPECT_FALSE(dbf.ReadRecords(written + 5, 2, out.data())) << "past the last record";
    EXPECT_FALSE(dbf.ReadRecords(0, 1, out.data()));
}

}  // namespace
