/*
 * Tests the colorant macros of the form @CNT_ plus a kind letter plus five digits plus @: how they
 * are written, how the first one outside literals is found, how one is converted into a CX(...)
 * comparison, and how all of them are expanded up to kMaxCntExpansions. The macro tests call
 * static Zo_GDataChild members and never touch the disk. CntFilterTest writes a FRM table to a
 * temporary directory, registers the CX function, and runs expanded filters through Wdbase,
 * listing the ids that pass. A lookup callback with a context pointer supplies the texts placed
 * inside CX, and it can refuse a colorant.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "datasets/cnt_function.h"
#include "datasets/gdata_child.h"
#include "store/wdbase.h"
#include "support/table_builder.h"
#include "support/temp_dir.h"

namespace {

using testing_support::TempDir;

// Ids from 0 to 99999 are written zero-padded, and the kind defaults to F. Each call replaces the
// text rather than adding to it. An out-of-range id returns false and leaves the text as it was.
TEST(CntMacroTest, MakeWritesFiveDigitsAndRefusesOtherIds) {
    std::string text = "kept";
    EXPECT_TRUE(Zo_GDataChild::MakeCntFunctionMacro(text, 12));
    EXPECT_EQ(text, "@CNT_F00012@");
    EXPECT_TRUE(Zo_GDataChild::MakeCntFunctionMacro(text, 99999, CntFunctionKind::kSole));
    EXPECT_EQ(text, "@CNT_S99999@");
    EXPECT_TRUE(Zo_GDataChild::MakeCntFunctionMacro(text, 0));
    EXPECT_EQ(text, "@CNT_F00000@");
    text = "kept";
    EXPECT_FALSE(Zo_GDataChild::MakeCntFunctionMacro(text, -1));
    EXPECT_FALSE(Zo_GDataChild::MakeCntFunctionMacro(text, 100000));
    EXPECT_EQ(text, "kept");
}

TEST(CntMacroTest, RequiredFindsTheFirstWellFormedMacroOutsideLiterals) {
    struct Case {
        const char* text;
        int32_t id;  // -1: none
    };
    // A macro counts only in upper case, with five digits and a closing @, and outside "...",
    // '...' and [...]. In the next-to-last case, the first two macros sit inside literals, so 3 is
    // found. An unterminated literal hides everything after it. When no macro is found, id keeps
    // its -7.
    const Case cases[] = {
        {"(VAL(ID)=1).AND.@CNT_S00345@.AND.@CNT_F00012@", 345},
        {"@CNT_F00012@", 12},
        {"(VAL(ID)=1)", -1},
        {"@CNT_X00012@", -1},
        {"@CNT_F0012@", -1},
        {"@CNT_F00012", -1},
        {"@cnt_f00012@", -1},
        {"(COMMENT=\"@CNT_F00012@\")", -1},
        {"(COMMENT='@CNT_F00012@').OR.(KEY1=[@CNT_F00001@]).OR.@CNT_S00003@", 3},
        {"(COMMENT=\"unterminated @CNT_F00012@", -1},
    };
    for (const Case& c : cases) {
        int32_t id = -7;
        EXPECT_EQ(Zo_GDataChild::IsCntFunctionRequired(c.text, id), c.id >= 0) << c.text;
        EXPECT_EQ(id, c.id >= 0 ? c.id : -7) << c.text;
    }
}

TEST(CntMacroTest, ConvertReplacesTheFirstMacroOfThatColorant) {
    std::string text = "(A).AND.@CNT_F00012@.OR.@CNT_S00007@.OR.@CNT_F00007@";
    ASSERT_TRUE(Zo_GDataChild::ConvertCntFunctionMacro(text, 7, nullptr, nullptr));
    // Only the first macro with id 7 is replaced, whatever its kind. Without a lookup, the call
    // carries the kind letter and the id without leading zeros.
    EXPECT_EQ(text, "(A).AND.@CNT_F00012@.OR.(CX(1,\"S\",\"7\")=\"1\").OR.@CNT_F00007@");
    const std::string before = text;
    // With no macro for id 99, the call fails and the text stays the same.
    EXPECT_FALSE(Zo_GDataChild::ConvertCntFunctionMacro(text, 99, nullptr, nullptr));
    EXPECT_EQ(text, before);
}

// A lookup that answers from a table of texts, so tests can hand it awkward ones.
struct LookupTexts {
    bool known = true;
    std::string first, second;
    int calls = 0;
};

// Ignores the id and kind, counts every call, and hands back the stored texts; known decides
// whether the colorant is found.
bool LookupFromTexts(void* context, int32_t, CntFunctionKind, std::string* first, std::string* second) {
    auto* texts = static_cast<LookupTexts*>(context);
    ++texts->calls;
    *first = texts->first;
    *second = texts->second;
    return texts->known;
}

TEST(CntMacroTest, LookupTextsAreQuotedSoTheyCannotLeaveTheirLiteral) {
    LookupTexts texts{true, "A\"B", "X\"Y'Z"};
    std::string text = "@CNT_F00012@";
    ASSERT_TRUE(Zo_GDataChild::ConvertCntFunctionMacro(text, 12, LookupFromTexts, &texts));
    // Each text goes into a delimiter it does not contain: double quotes first, then single
    // quotes, then brackets. A"B fits in single quotes; X"Y'Z needs brackets.
    EXPECT_EQ(text, "(CX(1,'A\"B',[X\"Y'Z])=\"1\")");

    // A text no literal can carry, or an unknown colorant, leaves the macro in place.
    for (LookupTexts refused : {LookupTexts{true, "a\"b'c]d", "1"}, LookupTexts{false, "F", "12"}}) {
        text = "@CNT_F00012@";
        EXPECT_FALSE(Zo_GDataChild::ConvertCntFunctionMacro(text, 12, LookupFromTexts, &refused));
        EXPECT_EQ(text, "@CNT_F00012@");
        std::string filter = "(VAL(ID)=1).AND.@CNT_F00012@";
        // A refused macro fails the whole expansion, and the filter is left exactly as it was.
        EXPECT_FALSE(Zo_GDataChild::ExpandCntFunctionMacros(filter, LookupFromTexts, &refused));
        EXPECT_EQ(filter, "(VAL(ID)=1).AND.@CNT_F00012@");
    }
}

TEST(CntMacroTest, ExpandStopsAfterTwentyAndNeverRereadsALookupText) {
    std::string filter;
    for (int i = 0; i < Zo_GDataChild::kMaxCntExpansions; ++i)
        filter += (i ? ".OR." : "") + std::string("@CNT_F00001@");
    std::string expanded = filter;
    // Exactly kMaxCntExpansions macros expand completely, and no macro is left afterwards.
    ASSERT_TRUE(Zo_GDataChild::ExpandCntFunctionMacros(expanded, nullptr, nullptr));
    int32_t id = 0;
    EXPECT_FALSE(Zo_GDataChild::IsCntFunctionRequired(expanded, id));
    EXPECT_EQ(expanded.find("@"), std::string::npos);

    std::string too_many = filter + ".OR.@CNT_S00002@";
    // One macro more than the limit fails the whole expansion and leaves the filter untouched.
    EXPECT_FALSE(Zo_GDataChild::ExpandCntFunctionMacros(too_many, nullptr, nullptr));
    EXPECT_EQ(too_many, filter + ".OR.@CNT_S00002@");

    // A lookup text that reads as a macro stays the value it is.
    LookupTexts texts{true, "F", "@CNT_F00003@"};
    std::string text = "@CNT_F00012@.AND.@CNT_S00004@";
    ASSERT_TRUE(Zo_GDataChild::ExpandCntFunctionMacros(text, LookupFromTexts, &texts));
    // Two macros make two lookups. The returned "@CNT_F00003@" sits inside a literal, so it is not
    // looked up or expanded again.
    EXPECT_EQ(texts.calls, 2);
    EXPECT_EQ(text, "(CX(1,\"F\",\"@CNT_F00003@\")=\"1\").AND.(CX(1,\"F\",\"@CNT_F00003@\")=\"1\")");
}

// A formula table on disk, filtered through the record store as a child's rule would be.
class CntFilterTest : public ::testing::Test {
  protected:
    void SetUp() override {
        RegisterCntFunction();
        // FORMULA holds pairs of colorant and amount; row 8 separates them with ';'.
        testing_support::TableBuilder("ID C5, FORMULA C250")
            .Row({"    1", "12,1.5"})
            .Row({"    2", "12,1.0,7,2.0"})
            .Row({"    3", "7,2.0"})
            .Row({"    4", "12,0,7,1"})
            .Row({"    5", ""})
            .Row({"    6", "12"})  // malformed: a colorant without amount
            .Row({"    7", "112,1"})
            .Row({"    8", "7,0;12,3"})
            .Row({"    9", "12,0.5,12,0.5"})
            .Write(dir_.File("FRM.DBF"));
        ASSERT_TRUE(db_.SetFiles(dir_.path().c_str(), "FRM", 0, nullptr, nullptr));
        ASSERT_TRUE(db_.Open());
    }

    // The ids passing `filter` after its macros are expanded; "!" when it does not compile.
    std::string Passing(std::string filter) {
        // Returns "expand failed" or "!" as markers; an empty string means the filter compiled but
        // no record passed.
        if (!Zo_GDataChild::ExpandCntFunctionMacros(filter, nullptr, nullptr)) return "expand failed";
        auto compiled = db_.StringToPtr(filter.c_str());
        if (!compiled) return "!";
        db_.SpecialFilterInit(compiled);
        std::string ids;
        for (db_.Top(); !db_.Eof(); db_.Next()) {
            char id[16] = "";
            // The id is written trimmed, into a 16-byte buffer.
            db_.GetExprResult("ALLTRIM(ID)", id, sizeof id);
            ids += (ids.empty() ? "" : ",") + std::string(id);
        }
        db_.SpecialFilterQuit();
        return ids;
    }

    // dir_ is declared first, so db_ is destroyed while the directory still exists.
    TempDir dir_;
    Wdbase db_;
};

TEST_F(CntFilterTest, MacrosPassTheRecordsWhoseFormulaHoldsTheColorant) {
    // F passes a record whose formula holds the colorant with a non-zero amount. Row 4's "12,0"
    // and row 8's "7,0" do not count. S also needs the colorant to be the only one with a non-zero
    // amount: row 8 passes S12, row 4 passes S7, and row 9, which lists 12 twice, passes S12. Row
    // 6 (no amount) and row 7 (112) never match 12.
    EXPECT_EQ(Passing("@CNT_F00012@"), "1,2,8,9");
    EXPECT_EQ(Passing("@CNT_S00012@"), "1,8,9");
    EXPECT_EQ(Passing("@CNT_F00007@"), "2,3,4");
    EXPECT_EQ(Passing("@CNT_S00007@"), "3,4");
    EXPECT_EQ(Passing("@CNT_F00012@.AND.@CNT_F00007@"), "2");
    EXPECT_EQ(Passing("(VAL(ID)>1).AND.(@CNT_S00012@)"), "8,9");
    EXPECT_EQ(Passing("@CNT_F00099@"), "");
}

TEST_F(CntFilterTest, CallsWithOtherArgumentsPassNothing) {
    for (const char* filter :
         {"(CX(2,\"F\",\"12\")=\"1\")", "(CX(1,\"X\",\"12\")=\"1\")", "(CX(1,\"F\",\"12x\")=\"1\")",
          "(CX(1,\"F\",\"\")=\"1\")", "(CX(1,\"F\")=\"1\")", "(CX(1,\"F\",12)=\"1\")"}) {
        // A first argument other than 1, an unknown kind, a non-numeric or empty id, a missing
        // argument, or a numeric id each pass nothing.
        EXPECT_EQ(Passing(filter), "") << filter;
    }
    // Blanks around the id are accepted.
    EXPECT_EQ(Passing("(CX(1,\"F\",\" 12 \")=\"1\")"), "1,2,8,9");
}

TEST(CntFunctionTest, ARecordWithoutFormulaPassesNothing) {
    RegisterCntFunction();
    TempDir dir;
    // The table has no FORMULA field; the filter still compiles.
    testing_support::TableBuilder("ID C5, NAME C10").Row({"    1", "12,1"}).Write(dir.File("CNTS.DBF"));
    Wdbase db;
    ASSERT_TRUE(db.SetFiles(dir.path().c_str(), "CNTS", 0, nullptr, nullptr));
    ASSERT_TRUE(db.Open());
    std::string filter = "@CNT_F00012@";
    ASSERT_TRUE(Zo_GDataChild::ExpandCntFunctionMacros(filter, nullptr, nullptr));
    auto compiled = db.StringToPtr(filter.c_str());
    ASSERT_TRUE(compiled);
    ASSERT_TRUE(db.SpecialFilterInit(compiled));
    db.Top();
    // With no formula to read, no record passes, so Top lands straight on the end.
    EXPECT_TRUE(db.Eof());
}

}  // namespace
