/*
 * Checks how CZotableEx::Convert brings a table file on disk into the structure its dictionary
 * describes. Each test writes a table under kDir, either through DatasetBuilder or through a raw
 * Wdbase with a field list of its own. It then calls Convert through the fixture and checks four
 * things: the return code, the lines left in log_, the table's bytes or records afterwards, and
 * that no $$$$$$$$.DBF work file is left behind. The tests show the return codes: 0 means left as
 * it was, 1 means rebuilt, and -1 means refused, failed or missing. DictionaryFields lets a test
 * start from the dictionary's own field list and vary only the fields it is about.
 */
#include <gtest/gtest.h>

#include <string>
#include <variant>
#include <vector>

#include "dictionary/table_set_ex.h"
#include "dictionary_fixture.h"
#include "platform/file_system.h"
#include "platform/notice.h"

namespace {

using dictionary_test::ReadHostFile;
using testing_support::DatasetBuilder;
using testing_support::FieldDef;

// Every table here is written and converted in this directory; the trailing backslash matters
// because file names such as "CNTS.DBF" are appended to it directly.
constexpr const char* kDir = "C:\\GDATA\\CONV\\";

class ConvertTest : public dictionary_test::WorkstationTest {
  protected:
    // The dictionary's fields of `spec`, with `changes` applied by name (a length of 0 drops it).
    std::vector<FieldDef> DictionaryFields(ZOSPEC spec, const std::vector<FieldDef>& changes = {}) {
        // A set of its own, so loading the dictionary item here leaves tables_ and its state for
        // Convert as they were.
        CZotableEx tables;
        EXPECT_TRUE(tables.CreateDictionaryItem(spec));
        std::vector<FieldDef> fields;
        // The dictionary's target array ends at the first entry whose name is empty, so the walk
        // stops there.
        for (WDBASE_FIELD* f = tables.GetDictionaryItem(spec).target; f->name[0] != '\0'; ++f) {
            FieldDef def{f->name, f->type, f->length, f->decimals};
            for (const FieldDef& c : changes) {
                // A matching change replaces the whole field, type and decimals included; if two
                // changes share a name, the later one wins.
                if (c.name == def.name) def = c;
            }
            if (def.length > 0) fields.push_back(def);
        }
        return fields;
    }

    // The data directory is set again on each call so tables_ always converts the file under kDir;
    // Convert writes its report into log_.
    short Convert(ZOSPEC spec, const YTABLE_RENAMEFIELD* renames, bool exact) {
        tables_.SetDataDir(kDir);
        return tables_.Convert(spec, renames, log_, exact);
    }

    CZotableEx tables_;
    // Starts non-empty so a test that expects an empty log also shows Convert clears the log
    // before reporting.
    std::vector<std::string> log_{"stale"};
};

// A table written with exactly the dictionary's fields: Convert returns 0, reports nothing and
// leaves the file identical byte for byte.
TEST_F(ConvertTest, TableWithTheDictionaryStructureIsLeftUntouched) {
    DatasetBuilder data(kDir);
    data.Table(Y_CNTS).Fields(DictionaryFields(Y_CNTS)).Row({{"ID", 1}, {"CODE", "WH"}, {"SPEC_W", 1850.0}});
    ASSERT_TRUE(data.Write());
    const std::string before = ReadHostFile(Host(std::string(kDir) + "CNTS.DBF"));
    EXPECT_EQ(Convert(Y_CNTS, nullptr, true), 0);
    EXPECT_TRUE(log_.empty());
    EXPECT_EQ(ReadHostFile(Host(std::string(kDir) + "CNTS.DBF")), before);
}

// The table's fields are renamed by the given list, widened to the dictionary's sizes and
// completed with its missing fields, while values, deletion flags and extra fields survive.
TEST_F(ConvertTest, OlderStructureIsRenamedWidenedAndKeepsItsData) {
    // An older blend table: written without indexes, as today's index keys name fields it lacks.
    ASSERT_TRUE(platform::MakeDirectories(kDir));
    {
        // A raw Wdbase is used because DatasetBuilder would write the dictionary's structure
        // rather than this older one.
        Wdbase old;
        const WDBASE_FIELD fields[] = {{"ID", 'C', 5, 0, 0},
                                       {"CNT_ID", 'C', 5, 0, 0},
                                       {"CNT_CONC", 'N', 6, 2, 0},
                                       {"OLD_NOTE", 'C', 10, 0, 0},
                                       {}};
        ASSERT_TRUE(old.SetFiles(kDir, "cnt_blnd", 0, nullptr, nullptr));
        ASSERT_TRUE(old.CreateDb(fields));
        ASSERT_TRUE(old.Open());
        ASSERT_TRUE(old.AppendBlank() && old.WriteLong("ID", 1) && old.WriteLong("CNT_ID", 4) &&
                    old.WriteDouble("CNT_CONC", 12.5) && old.WriteString("OLD_NOTE", "x"));
        // The second record is deleted so the test can show the deletion flag survives the copy.
        ASSERT_TRUE(old.AppendBlank() && old.WriteLong("ID", 2) && old.WriteLong("CNT_ID", 7) &&
                    old.WriteDouble("CNT_CONC", 3.25) && old.Delete());
        ASSERT_TRUE(old.Close());
    }
    // The list of old and new names ends with a pair of null pointers.
    const YTABLE_RENAMEFIELD renames[] = {
        {"CNT_ID", "PTR_ID"}, {"CNT_CONC", "PTR_CONCP"}, {nullptr, nullptr}};

    // Not exact: fields are widened to the dictionary, and 1 reports that the table was rebuilt.
    ASSERT_EQ(Convert(Y_CNT_BLND, renames, false), 1);
    ASSERT_FALSE(log_.empty());
    EXPECT_EQ(log_.front(), "CHANGE: CNT_ID     C   5.0 -> PTR_ID     C   5.0");
    // A rename and a change of size in one line: CNT_CONC N 6.2 becomes PTR_CONCP N 9.5, the
    // dictionary's size.
    EXPECT_EQ(log_[1], "CHANGE: CNT_CONC   N   6.2 -> PTR_CONCP  N   9.5");
    EXPECT_EQ(log_[2], "INSERT: PROD_KEY   C   5.0");
    EXPECT_EQ(log_.back(), "KEEP  : OLD_NOTE   C  10.0");
    EXPECT_EQ(log_.size(), 2u + 2u + 16u + 1u);  // renames, keys, reflectances, the table's own field

    Wdbase* blend = tables_.Handle(Y_CNT_BLND);
    ASSERT_TRUE(tables_.Open(blend));
    // FieldNo gives 0 for a field the converted table no longer has.
    EXPECT_EQ(blend->FieldNo("CNT_ID"), 0);
    // A field the dictionary does not list holds the shop's data: it follows the dictionary's.
    EXPECT_EQ(blend->FieldNo("OLD_NOTE"), static_cast<int>(DictionaryFields(Y_CNT_BLND).size()) + 1);
    EXPECT_EQ(blend->FieldLen("PTR_CONCP"), 9);
    ASSERT_EQ(blend->RecCount(), 2);
    blend->Goto(1);
    EXPECT_EQ(blend->Read("OLD_NOTE", 1, 1), "x");
    // The id written as 4 reads back right-aligned in five columns, the form records are sought
    // by.
    EXPECT_EQ(blend->Read("PTR_ID", 0, 0), "    4");
    EXPECT_DOUBLE_EQ(blend->ReadDouble("PTR_CONCP"), 12.5);
    EXPECT_FALSE(blend->Deleted());
    blend->Goto(2);
    EXPECT_TRUE(blend->Deleted());
    EXPECT_DOUBLE_EQ(blend->ReadDouble("PTR_CONCP"), 3.25);
    // The indexes were built again for the new table.
    ASSERT_TRUE(blend->SelectIdx(2));
    EXPECT_EQ(blend->Seek("    7"), 1);
    EXPECT_EQ(blend->RecNo(), 2);
    // The work file the copy goes through is gone once the conversion ends.
    EXPECT_FALSE(platform::FileExists(std::string(kDir) + "$$$$$$$$.DBF"));
}

// The table already has the rename's target PTR_ID, so CNT_ID is not renamed onto it and is kept
// as an extra field, and each keeps its own value, 9 and 4.
TEST_F(ConvertTest, ARenameDoesNotTakeTheFieldOfATableThatHasBothNames) {
    ASSERT_TRUE(platform::MakeDirectories(kDir));
    {
        Wdbase both;
        const WDBASE_FIELD fields[] = {
            {"ID", 'C', 5, 0, 0}, {"CNT_ID", 'C', 5, 0, 0}, {"PTR_ID", 'C', 5, 0, 0}, {}};
        ASSERT_TRUE(both.SetFiles(kDir, "cnt_blnd", 0, nullptr, nullptr));
        ASSERT_TRUE(both.CreateDb(fields));
        ASSERT_TRUE(both.Open());
        ASSERT_TRUE(both.AppendBlank() && both.WriteLong("ID", 1) && both.WriteLong("CNT_ID", 4) &&
                    both.WriteLong("PTR_ID", 9));
        ASSERT_TRUE(both.Close());
    }
    const YTABLE_RENAMEFIELD renames[] = {{"CNT_ID", "PTR_ID"}, {nullptr, nullptr}};
    ASSERT_EQ(Convert(Y_CNT_BLND, renames, false), 1);
    EXPECT_EQ(log_.back(), "KEEP  : CNT_ID     C   5.0");
    Wdbase* blend = tables_.Handle(Y_CNT_BLND);
    ASSERT_TRUE(tables_.Open(blend));
    blend->Goto(1);
    EXPECT_EQ(blend->Read("PTR_ID", 0, 0), "    9");
    EXPECT_EQ(blend->Read("CNT_ID", 0, 0), "    4");
}

TEST_F(ConvertTest, ATableSharingNoKeyFieldIsRefusedAndLeftAsItWas) {
    // Some other table stored as CNTS.DBF: made into colorants, every record would be blank.
    ASSERT_TRUE(platform::MakeDirectories(kDir));
    {
        Wdbase foreign;
        const WDBASE_FIELD fields[] = {{"NAME", 'C', 10, 0, 0}, {"AMOUNT", 'N', 8, 2, 0}, {}};
        ASSERT_TRUE(foreign.SetFiles(kDir, "cnts", 0, nullptr, nullptr));
        ASSERT_TRUE(foreign.CreateDb(fields));
        ASSERT_TRUE(foreign.Open());
        ASSERT_TRUE(foreign.AppendBlank() && foreign.WriteString("NAME", "Anna") &&
                    foreign.WriteDouble("AMOUNT", 12.5));
        ASSERT_TRUE(foreign.Close());
    }
    const std::string before = ReadHostFile(Host(std::string(kDir) + "CNTS.DBF"));

    // Refusal returns -1 and leaves exactly one log line, which names the key field the table
    // lacks.
    EXPECT_EQ(Convert(Y_CNTS, nullptr, false), -1);
    EXPECT_EQ(log_,
              std::vector<std::string>{"REFUSED: shares no key field (ID) with the dictionary's structure"});
    EXPECT_EQ(ReadHostFile(Host(std::string(kDir) + "CNTS.DBF")), before);
    EXPECT_FALSE(platform::FileExists(std::string(kDir) + "$$$$$$$$.DBF"));
}

// Every case rewrites CNTS.DBF with one changed id field, converts it and reads back what that
// field stores.
TEST_F(ConvertTest, RecordIdsStayRightAlignedWhenTheirFieldChanges) {
    // Ids are sought as "%5ld": a widened or retyped id field must keep them in that form.
    struct Case {
        FieldDef field;
        testing_support::CellValue value;  // an integer stands right-aligned in a text field
        std::string after;                 // what the field stores after the conversion
    };
    const Case cases[] = {
        {{"ID", 'C', 4}, int64_t{1}, "    1"},         // right-aligned in four columns
        {{"ID", 'C', 4}, std::string("12"), "12   "},  // left-aligned: never found by id, kept
        {{"ID", 'C', 4}, std::string("A1"), "A1   "},  // no number: copied as text
        {{"ID", 'C', 6}, int64_t{123456}, "123456"},   // longer than the dictionary: keeps its width
        {{"ID", 'N', 3}, int64_t{7}, "    7"},         // a number becomes text in the sought form
        {{"PROD_KEY", 'C', 3}, int64_t{2}, "    2"},   // product keys are ids too
    };
    for (const Case& c : cases) {
        // The trace names the field and the expected text, so a failure shows which case it came
        // from.
        SCOPED_TRACE(c.field.name + " " + c.after);
        DatasetBuilder data(kDir);
        const testing_support::Cell id =
            std::visit([&](const auto& v) { return testing_support::Cell(c.field.name, v); }, c.value);
        // The case's field replaces the dictionary's field of that name, so only ID or PROD_KEY
        // differs from the dictionary.
        data.Table(Y_CNTS).Fields(DictionaryFields(Y_CNTS, {c.field})).Row({id, {"CODE", "WH"}});
        ASSERT_TRUE(data.Write());
        // Either 0 or 1 is accepted: a case may need no rebuild, as the six-column id that keeps
        // its width.
        ASSERT_GE(Convert(Y_CNTS, nullptr, false), 0);
        Wdbase* cnts = tables_.Handle(Y_CNTS);
        ASSERT_TRUE(tables_.Open(cnts));
        cnts->Goto(1);
        EXPECT_EQ(cnts->Read(c.field.name.c_str(), 0, 0), c.after);
        // The table is closed before the next case writes the file again.
        tables_.CloseAll();
    }
    // The widened id is found by id again.
    DatasetBuilder data(kDir);
    // UCOAT gets a four-column ID, narrower than the id form "%5ld", to show the id still works
    // after widening.
    data.Table(Y_UCOAT)
        .Fields({{"ID", 'C', 4}, {"CODE", 'C', 16}, {"DESCR", 'C', 40}})
        .Row({{"ID", 1}, {"CODE", "PRIMER"}});
    ASSERT_TRUE(data.Write());
    ASSERT_EQ(Convert(Y_UCOAT, nullptr, false), 1);
    Wdbase* ucoat = tables_.Handle(Y_UCOAT);
    ASSERT_TRUE(tables_.Open(ucoat));
    // Select by id 1 returns 1 only if the converted ID now holds "    1".
    ASSERT_EQ(tables_.Select(ucoat, 1), 1);
    EXPECT_EQ(ucoat->Read("CODE", 1, 1), "PRIMER");
}

// A field longer than the dictionary's is kept as it is unless Convert is called with exact set to
// true.
TEST_F(ConvertTest, LongerFieldsStayUnlessExactLengthIsAsked) {
    DatasetBuilder data(kDir);
    data.Table(Y_CNTS)
        .Fields(DictionaryFields(Y_CNTS, {{"CODE", 'C', 30}}))
        .Row({{"ID", 1}, {"CODE", "A LONG COLORANT CODE OF 27 C"}});
    ASSERT_TRUE(data.Write());

    // CODE is 30 columns against the dictionary's 16; without exact, 0 is returned and nothing is
    // logged.
    EXPECT_EQ(Convert(Y_CNTS, nullptr, false), 0);
    EXPECT_TRUE(log_.empty());
    // The widening served this conversion only; the item is the dictionary's again.
    EXPECT_EQ(tables_.GetDictionaryItemField(Y_CNTS, "CODE")->length, 16);

    // Exact: CODE is cut to 16 columns, keeping "A LONG COLORANT " from the 28-character text; the
    // expectation shows this Read call returns it without the trailing space.
    EXPECT_EQ(Convert(Y_CNTS, nullptr, true), 1);
    ASSERT_EQ(log_.size(), 1u);
    EXPECT_EQ(log_[0], "CHANGE: CODE       C  30.0 -> CODE       C  16.0");
    Wdbase* cnts = tables_.Handle(Y_CNTS);
    ASSERT_TRUE(tables_.Open(cnts));
    EXPECT_EQ(cnts->FieldLen("CODE"), 16);
    EXPECT_EQ(cnts->Read("CODE", 1, 1), "A LONG COLORANT");
}

// A 12.1 field has 10 whole-number columns (12 minus the point and 1 decimal); keeping them with
// the dictionary's 3 decimals gives 10 + 1 + 3 = 14, so 1234567.5 still fits.
TEST_F(ConvertTest, NumbersGettingMoreDecimalsKeepTheirWholeDigits) {
    DatasetBuilder data(kDir);
    data.Table(Y_CNTS)
        .Fields(DictionaryFields(Y_CNTS, {{"SPEC_W", 'N', 12, 1}}))
        .Row({{"ID", 1}, {"SPEC_W", 1234567.5}});
    ASSERT_TRUE(data.Write());
    ASSERT_EQ(Convert(Y_CNTS, nullptr, false), 1);
    ASSERT_EQ(log_.size(), 1u);
    EXPECT_EQ(log_[0], "CHANGE: SPEC_W     N  12.1 -> SPEC_W     N  14.3");
    Wdbase* cnts = tables_.Handle(Y_CNTS);
    ASSERT_TRUE(tables_.Open(cnts));
    EXPECT_EQ(cnts->FieldLen("SPEC_W"), 14);
    EXPECT_EQ(cnts->FieldDec("SPEC_W"), 3);
    EXPECT_DOUBLE_EQ(cnts->ReadDouble("SPEC_W"), 1234567.5);
}

// In this test, "Yes", "1" and "t" become true, while "no" and a field never written become false.
TEST_F(ConvertTest, TextFlagsBecomeLogicals) {
    DatasetBuilder data(kDir);
    data.Table(Y_CANS)
        .Fields(DictionaryFields(Y_CANS, {{"ZERO_FLAG", 'C', 3}}))
        .Row({{"ID", 1}, {"ZERO_FLAG", "Yes"}})
        .Row({{"ID", 2}, {"ZERO_FLAG", "1"}})
        .Row({{"ID", 3}, {"ZERO_FLAG", "no"}})
        .Row({{"ID", 4}, {"ZERO_FLAG", "t"}})
        .Row({{"ID", 5}});
    ASSERT_TRUE(data.Write());
    ASSERT_EQ(Convert(Y_CANS, nullptr, false), 1);
    Wdbase* cans = tables_.Handle(Y_CANS);
    ASSERT_TRUE(tables_.Open(cans));
    EXPECT_EQ(cans->FieldType("ZERO_FLAG"), 'L');
    const bool expected[] = {true, true, false, true, false};
    for (int i = 0; i < 5; ++i) {
        cans->Goto(i + 1);
        EXPECT_EQ(cans->ReadBool("ZERO_FLAG"), expected[i]) << i + 1;
    }
}

// The copy to the work file cannot be made, so -1 is returned, the step and the system's reason
// are logged, a notice is shown and the table is unchanged.
TEST_F(ConvertTest, FailedCopyLeavesTheTableAsItWas) {
    DatasetBuilder data(kDir);
    data.Table(Y_CNTS).Fields({{"ID", 'C', 5}, {"CODE", 'C', 8}}).Row({{"ID", 1}, {"CODE", "WH"}});
    ASSERT_TRUE(data.Write());
    // A directory in the way of the work file makes the copy impossible.
    ASSERT_TRUE(platform::MakeDirectories(std::string(kDir) + "$$$$$$$$.DBF"));
    const std::string before = ReadHostFile(Host(std::string(kDir) + "CNTS.DBF"));
    std::string notice;
    // The notice handler is replaced to capture the message that would be shown, and the old
    // handler is restored straight after the call.
    platform::NoticeHandler old = platform::SetNoticeHandler(
        [&notice](const std::string& title, const std::string& text) { notice = title + ": " + text; });

    EXPECT_EQ(Convert(Y_CNTS, nullptr, false), -1);
    platform::SetNoticeHandler(old);
    ASSERT_GE(log_.size(), 2u);
    EXPECT_EQ(log_.back(), "CONVERSION ERROR");
    // The step that failed, with the system's reason.
    EXPECT_EQ(log_[log_.size() - 2].rfind("the work table cannot be created: ", 0), 0u)
        << log_[log_.size() - 2];
    // The notice carries title and text joined by ": ", as the capturing handler builds it.
    EXPECT_EQ(notice, "DBF Convert: ERROR: Check LOG file for details");
    EXPECT_EQ(ReadHostFile(Host(std::string(kDir) + "CNTS.DBF")), before);
}

// Both a missing table file and a missing dictionary give -1; in the first case the log is left
// empty.
TEST_F(ConvertTest, MissingTableOrDictionaryIsMinusOne) {
    EXPECT_EQ(Convert(Y_BASES, nullptr, false), -1);
    EXPECT_TRUE(log_.empty());
    DatasetBuilder data(kDir);
    data.Table(Y_BASES);
    ASSERT_TRUE(data.Write());
    // ZO_APPDIR is pointed at a directory that does not exist, and the set below is made only
    // after the variable is set.
    testing_support::ScopedEnv appdir("ZO_APPDIR", Host("C:\\NOWHERE\\"));
    CZotableEx tables;
    tables.SetDataDir(kDir);
    EXPECT_EQ(tables.Convert(Y_BASES, nullptr, log_, false), -1);
    // The failed conversion does not leave the table open.
    EXPECT_FALSE(tables.Handle(Y_BASES)->IsOpen());
}

}  // namespace
