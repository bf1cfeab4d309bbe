/*
 * Tests ReadDictionaryTable, which reads the description of one table from a dictionary text. Such
 * a text has a section opened by a line starting with "[DBF" and closed by "]". In it,
 * DBF_<table>_KIND, _FNAME, _FTYPE, _FLEN and _FKIND keys give semicolon-separated lists, one
 * entry per field. The fixture writes each text into a temporary directory and reads one table
 * from it. The table is asked for in any case and with or without ".dbf". The tests cover a good
 * text, interleaved tables, broken texts that must fail and empty the output, and the printf
 * format FieldTextFormat derives for a field.
 */
#include "dictionary/dictionary_file.h"

#include <gtest/gtest.h>

#include <fstream>
#include <string>

#include "support/temp_dir.h"

namespace {

using dictionary::DictionaryTable;
using dictionary::FieldTextFormat;
using dictionary::ReadDictionaryTable;

class DictionaryFileTest : public ::testing::Test {
  protected:
    // Writes `text` as the dictionary and reads table `name` from it.
    bool Read(const std::string& text, const std::string& name, DictionaryTable* table) {
        std::ofstream(dir_.File("DataBase.DCT"), std::ios::binary) << text;
        return ReadDictionaryTable(dir_.File("DataBase.DCT"), name, table);
    }
    testing_support::TempDir dir_;
};

// Shows the tolerated forms: a # comment, spaces around a line, a blank line, a lower-case key, a
// length with decimals ("10.3"), an empty kind entry and a lower-case kind letter.
const char* kGood =
    "# sample\n"
    "[DBF STRUCTURES\n"
    "  DBF_CNTS_KIND=T  \n"
    "DBF_CNTS_FNAME=Id;CODE;SPEC_W;QTY;BORN;OK;NOTE\n"
    "\n"
    "dbf_cnts_ftype=c;C;N;N;D;L;M\n"
    "DBF_CNTS_FLEN=5;1;10.3;5;99;7;3\n"
    "DBF_CNTS_FKIND=TR;t;TG;;H;T;T\n"
    "]\n";

TEST_F(DictionaryFileTest, ReadsFieldsWithFixedLengthsByType) {
    DictionaryTable t;
    ASSERT_TRUE(Read(kGood, "cnts.dbf", &t));
    EXPECT_EQ(t.kind, "T");
    ASSERT_EQ(t.fields.size(), 7u);
    // Names keep the case they were written in; the other lines are read in upper case.
    EXPECT_EQ(t.fields[0].name, "Id");
    EXPECT_EQ(t.fields[0].kind, "TR");
    EXPECT_EQ(t.fields[1].kind, "T");
    EXPECT_EQ(t.fields[3].kind, "");
    struct Expect {
        char type;
        int length, decimals;
    } expected[] = {{'C', 5, 0}, {'C', 1, 0}, {'N', 10, 3}, {'N', 5, 0},
                    {'D', 8, 0}, {'L', 1, 0}, {'M', 10, 0}};
    for (size_t i = 0; i < 7; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(t.fields[i].type, expected[i].type);
        EXPECT_EQ(t.fields[i].length, expected[i].length);
        EXPECT_EQ(t.fields[i].decimals, expected[i].decimals);
    }
}

// The FRM keys are a prefix of the FRM_REFL keys; each table must keep only its own lines, however
// they are mixed.
TEST_F(DictionaryFileTest, TableLinesNeedNotBeAdjacentAndOtherTablesDoNotInterfere) {
    const char* text =
        "[DBF\n"
        "DBF_FRM_REFL_KIND=T\n"
        "DBF_FRM_FNAME=ID;FORMULA\n"
        "DBF_FRM_REFL_FNAME=FRM_ID\n"
        "DBF_FRM_FTYPE=C;C\n"
        "DBF_FRM_REFL_FTYPE=C\n"
        "DBF_FRM_FLEN=5;250\n"
        "DBF_FRM_REFL_FLEN=5\n"
        "DBF_FRM_FKIND=T;T\n"
        "DBF_FRM_KIND=TG\n"
        "DBF_FRM_REFL_FKIND=T\n"
        "]\n";
    DictionaryTable frm, refl;
    ASSERT_TRUE(Read(text, "FRM", &frm));
    ASSERT_TRUE(Read(text, "frm_refl.dbf", &refl));
    EXPECT_EQ(frm.kind, "TG");
    ASSERT_EQ(frm.fields.size(), 2u);
    EXPECT_EQ(frm.fields[1].length, 250);
    ASSERT_EQ(refl.fields.size(), 1u);
    EXPECT_EQ(refl.fields[0].name, "FRM_ID");
}

// Each broken dictionary leaves the item empty with a false result.
struct BrokenCase {
    // Short label of the case; the name generator below turns it into the test name.
    const char* what;
    std::string text;
};

class BrokenDictionaryTest : public DictionaryFileTest, public ::testing::WithParamInterface<BrokenCase> {};

// Builds a complete section for table X from the five lists, so each case can break just one of
// them.
std::string Group(const std::string& names, const std::string& types, const std::string& lengths,
                  const std::string& kinds, const std::string& kind = "T") {
    return "[DBF\nDBF_X_KIND=" + kind + "\nDBF_X_FNAME=" + names + "\nDBF_X_FTYPE=" + types +
           "\nDBF_X_FLEN=" + lengths + "\nDBF_X_FKIND=" + kinds + "\n]\n";
}

// The stale kind shows that a failed read also clears what the item held before.
TEST_P(BrokenDictionaryTest, LeavesTheItemEmpty) {
    DictionaryTable t;
    t.kind = "stale";
    EXPECT_FALSE(Read(GetParam().text, "x.dbf", &t));
    EXPECT_TRUE(t.kind.empty());
    EXPECT_TRUE(t.fields.empty());
}

// Each case breaks one rule of the format. For example, "keys after the end mark" drops the five
// characters "[DBF\n" from a full group, so its keys follow the "]" of an empty section. The
// "binary bytes" literal is given its length of 34, so that its NUL byte is kept.
INSTANTIATE_TEST_SUITE_P(
    Cases, BrokenDictionaryTest,
    ::testing::Values(
        BrokenCase{"no header", "DBF_X_KIND=T\nDBF_X_FNAME=A\nDBF_X_FTYPE=C\nDBF_X_FLEN=1\nDBF_X_FKIND=T\n"},
        BrokenCase{"fewer types than names", Group("A;B", "C", "1;2", "T;T")},
        BrokenCase{"more lengths than names", Group("A;B", "C;C", "1;2;3", "T;T")},
        BrokenCase{"kinds missing", "[DBF\nDBF_X_KIND=T\nDBF_X_FNAME=A\nDBF_X_FTYPE=C\nDBF_X_FLEN=1\n]\n"},
        BrokenCase{"kind missing", "[DBF\nDBF_X_FNAME=A\nDBF_X_FTYPE=C\nDBF_X_FLEN=1\nDBF_X_FKIND=T\n]\n"},
        BrokenCase{"two kinds", Group("A", "C", "1", "T", "T;G")},
        BrokenCase{"empty name list", Group("", "C", "1", "T")},
        BrokenCase{"empty name", Group("A;;B", "C;C;C", "1;1;1", "T;T;T")},
        BrokenCase{"name too long", Group("ABCDEFGHIJK", "C", "1", "T")},
        BrokenCase{"unknown type", Group("A", "Q", "1", "T")},
        BrokenCase{"length not a number", Group("A", "C", "x", "T")},
        BrokenCase{"text too wide", Group("A", "C", "300", "T")},
        BrokenCase{"zero length", Group("A", "N", "0", "T")},
        BrokenCase{"decimals too many", Group("A", "N", "4.3", "T")},
        BrokenCase{"unknown kind letter", Group("A", "C", "1", "Z")},
        BrokenCase{"keys after the end mark", "[DBF\n]\n" + Group("A", "C", "1", "T").substr(5)},
        BrokenCase{"over-long line", "#" + std::string(5000, 'x') + "\n" + Group("A", "C", "1", "T")},
        BrokenCase{"binary bytes",
                   std::string("[DBF\nDBF_X_KIND=T\nDBF_X_FNAME=A\0B\n", 34) + "\x01\x02\xff\n"}),
    [](const ::testing::TestParamInfo<BrokenCase>& info) {
        // gtest accepts only letters, digits and underscores in parameter names, so every other
        // character of the label becomes '_', as "no header" becomes "no_header".
        std::string name;
        for (char c : std::string(info.param.what))
            name += std::isalnum(static_cast<unsigned char>(c)) ? c : '_';
        return name;
    });

// A missing file and a table that the dictionary lacks both answer false.
TEST_F(DictionaryFileTest, MissingFileOrTableIsFalse) {
    DictionaryTable t;
    EXPECT_FALSE(ReadDictionaryTable(dir_.File("nothing.DCT"), "cnts", &t));
    EXPECT_FALSE(Read(kGood, "bases.dbf", &t));
}

// The cases fix where the long forms begin: N 4 gives "%4d" but N 5 gives "%5ld", and N 7.2 gives
// "%7.2f" but N 8.2 gives "%8.2lf". A C field of width 1 is a single "%1c", and an unknown type
// gives an empty format.
TEST(FieldTextFormat, FollowsTypeLengthAndDecimals) {
    struct Case {
        char type;
        int length, decimals;
        const char* format;
    } cases[] = {
        {'C', 10, 0, "%10s"},  {'C', 1, 0, "%1c"},      {'D', 8, 0, "%8s"},     {'M', 10, 0, "%10s"},
        {'L', 1, 0, "%1d"},    {'N', 4, 0, "%4d"},      {'N', 5, 0, "%5ld"},    {'N', 7, 2, "%7.2f"},
        {'N', 8, 2, "%8.2lf"}, {'N', 10, 3, "%10.3lf"}, {'C', 254, 0, "%254s"}, {'F', 5, 0, ""},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(FieldTextFormat(c.type, c.length, c.decimals), c.format)
            << c.type << c.length << "." << c.decimals;
    }
}

}  // namespace
