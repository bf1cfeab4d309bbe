/*
 * Tests the expression compiler and evaluator over a record that has a field of each type,
 * including a memo field and an empty date. Parametrised cases give each expression's result type
 * and its ValueToText text, grouped into key forms, arithmetic, text, dates and logic. Separate
 * tests cover per-record evaluation, quirky field contents, failed evaluation, the Value
 * factories, string-literal quoting, and compile errors with their messages. Host functions
 * registered by name are also tested, with and without access to the record. Compile is given a
 * record for its field layout, and Evaluate or IsTrue is then called on records with that layout.
 */
#include "store/expr/expression.h"

#include <gtest/gtest.h>

#include <stdexcept>

#include "expression_test_record.h"

namespace store {
namespace {

using testing_support::TestRecord;

TestRecord SampleRecord() {
    TestRecord record({{"DISP_ID", 'C', 4, 0},
                       {"TANK", 'N', 5, 0},
                       {"CNT_ID", 'C', 5, 0},
                       {"PRICE", 'N', 8, 2},
                       {"DATA", 'D', 8, 0},
                       {"NODATE", 'D', 8, 0},
                       {"FLAG", 'L', 1, 0},
                       {"NAME", 'C', 10, 0},
                       {"NOTES", 'M', 10, 0}});
    // NODATE and NOTES are left unset: NODATE serves as the empty date, and NOTES as a memo field
    // that expressions may not use. Record number 5 is what RECNO() must return.
    record.Set("DISP_ID", "A1").Set("TANK", "7").Set("CNT_ID", "  123").Set("PRICE", "12.50");
    record.Set("DATA", "20240315").Set("FLAG", "T").Set("NAME", "Alpha").SetRecordNumber(5);
    return record;
}

struct EvalCase {
    const char* expression;
    char type;
    const char* text;  // ValueToText of the result
};

class EvaluateTest : public ::testing::TestWithParam<EvalCase> {};

TEST_P(EvaluateTest, GivesValue) {
    const EvalCase& c = GetParam();
    const TestRecord record = SampleRecord();
    std::string error;
    auto expression = Expression::Compile(c.expression, record, &error);
    ASSERT_TRUE(expression) << c.expression << ": " << error;
    Value value;
    ASSERT_TRUE(expression->Evaluate(record, &value)) << c.expression;
    EXPECT_EQ(static_cast<char>(value.type), c.type) << c.expression;
    // The type known at compile time must match the evaluated value's type, and Text() must return
    // the source unchanged.
    EXPECT_EQ(static_cast<char>(expression->Type()), c.type) << c.expression;
    EXPECT_EQ(ValueToText(value), c.text) << c.expression;
    EXPECT_EQ(expression->Text(), c.expression);
}

// Field names match without case and may carry FIELD-> or an alias with ->. VAL of "A1" is 0 and
// VAL of "  123" is 123, so the two numeric keys come out as 7 and 123007.
INSTANTIATE_TEST_SUITE_P(Keys, EvaluateTest,
                         ::testing::Values(EvalCase{"DISP_ID+STR(TANK,5)", 'C', "A1      7"},
                                           EvalCase{"DISP_ID+STR(TANK, 5)+CNT_ID", 'C', "A1      7  123"},
                                           EvalCase{"VAL(DISP_ID)*1000+TANK", 'N', "         7"},
                                           EvalCase{"VAL(CNT_ID)*1000+TANK", 'N', "    123007"},
                                           EvalCase{"disp_id+cnt_id", 'C', "A1    123"},
                                           EvalCase{"TANK", 'N', "    7"}, EvalCase{"PRICE", 'N', "   12.50"},
                                           EvalCase{"DATA", 'D', "20240315"},
                                           EvalCase{"FIELD->Name", 'C', "Alpha     "},
                                           EvalCase{"tanks->TANK", 'N', "    7"}));

// -2^2 gives 4, so unary minus applies before the power, and 2**3^2 gives 64, so ** and ^ group
// from the left. PRICE/4 rounds 3.125 to 3.13 and STR(2.5,0) rounds to 3. A number too wide for
// STR prints as asterisks, and literals keep their own written form.
INSTANTIATE_TEST_SUITE_P(
    Arithmetic, EvaluateTest,
    ::testing::Values(
        EvalCase{"1+2*3", 'N', "         7"}, EvalCase{"(1+2)*3", 'N', "         9"},
        EvalCase{"7%3", 'N', "         1"}, EvalCase{"-2^2", 'N', "         4.00"},
        EvalCase{"2**3^2", 'N', "        64.00"}, EvalCase{"10-4-3", 'N', "         3"},
        EvalCase{"PRICE*2", 'N', "        25.00"}, EvalCase{"PRICE/4", 'N', "         3.13"},
        EvalCase{"PRICE*TANK/TANK", 'N', "        12.50"}, EvalCase{"-PRICE", 'N', "  -12.50"},
        EvalCase{"+TANK", 'N', "    7"}, EvalCase{"1.5", 'N', "1.5"}, EvalCase{".25", 'N', "0.25"},
        EvalCase{"1000000000", 'N', "          1000000000"}, EvalCase{"STR(PRICE)", 'C', "   12.50"},
        EvalCase{"STR(PRICE,4)", 'C', "  13"}, EvalCase{"STR(-3.256,7,2)", 'C', "  -3.26"},
        EvalCase{"STR(123456,5)", 'C', "*****"}, EvalCase{"STR(7)", 'C', "         7"},
        EvalCase{"STR(2.5,0)", 'C', "         3"}, EvalCase{"VAL(\"-.5\")+0", 'N', "        -0.5"},
        EvalCase{"STR(VAL(CNT_ID))", 'C', "  123"}, EvalCase{"RECNO()", 'N', "      5"},
        EvalCase{"LEN(NAME)", 'N', "        10"}, EvalCase{"AT(\"ph\",NAME)", 'N', "         3"},
        EvalCase{"ABS(-PRICE)", 'N', "   12.50"}, EvalCase{"INT(-7.9)", 'N', "        -7"},
        EvalCase{"ROUND(PRICE/3,1)", 'N', "         4.2"}, EvalCase{"ROUND(1234,-2)", 'N', "      1200"}));

// The - operator moves the left side's trailing blanks to the end, so "AB  "-"CD" gives "ABCD  ".
// SUBSTR counts a negative start from the end and treats a start at or before 0 as 1. A start past
// the end or a negative length gives empty text. Strings may be quoted with ", ' or [ ], and SUBS
// and ALLT are accepted as short names.
INSTANTIATE_TEST_SUITE_P(
    Text, EvaluateTest,
    ::testing::Values(
        EvalCase{"\"AB  \"-\"CD\"", 'C', "ABCD  "}, EvalCase{"'x'+[y]", 'C', "xy"},
        EvalCase{"UPPER(NAME)", 'C', "ALPHA     "}, EvalCase{"LOWER(\"AbC\")", 'C', "abc"},
        EvalCase{"TRIM(NAME)+\"|\"", 'C', "Alpha|"}, EvalCase{"RTRIM(NAME)+\"|\"", 'C', "Alpha|"},
        EvalCase{"LTRIM(CNT_ID)", 'C', "123"}, EvalCase{"ALLTRIM(\"  x  \")", 'C', "x"},
        EvalCase{"SUBSTR(\"ABCDE\",2,3)", 'C', "BCD"}, EvalCase{"SUBSTR(\"ABCDE\",-2)", 'C', "DE"},
        EvalCase{"SUBSTR(\"ABCDE\",0,2)", 'C', "AB"}, EvalCase{"SUBSTR(\"ABCDE\",9)", 'C', ""},
        EvalCase{"SUBSTR(\"ABCDE\",4,10)", 'C', "DE"}, EvalCase{"SUBSTR(\"ABCDE\",-9,2)", 'C', "AB"},
        EvalCase{"SUBSTR(\"ABCDE\",2,-1)", 'C', ""}, EvalCase{"subs(\"ABCDE\",2,1)", 'C', "B"},
        EvalCase{"ALLT(\" y \")", 'C', "y"}, EvalCase{"LEFT(NAME,3)", 'C', "Alp"},
        EvalCase{"LEFT(\"AB\",0)", 'C', ""}, EvalCase{"RIGHT(\"ABCDE\",2)", 'C', "DE"},
        EvalCase{"RIGHT(\"AB\",5)", 'C', "AB"}, EvalCase{"RIGHT(\"AB\",-1)", 'C', ""},
        EvalCase{"SPACE(3)+\"|\"", 'C', "   |"}, EvalCase{"IIF(FLAG,\"yes\",\"no\")", 'C', "yes"},
        EvalCase{"IF(.NOT. FLAG,\"yes\",\"no\")", 'C', "no"}));

// Adding or subtracting days crosses a month end and a leap day, and subtracting two dates gives a
// number of days. An impossible date, an empty string, or arithmetic on the empty date gives the
// blank date, and YEAR of the blank date is 0.
INSTANTIATE_TEST_SUITE_P(
    Dates, EvaluateTest,
    ::testing::Values(EvalCase{"DTOS(DATA)", 'C', "20240315"}, EvalCase{"DTOS(NODATE)", 'C', "        "},
                      EvalCase{"DTOS(DATA+20)", 'C', "20240404"}, EvalCase{"DTOS(DATA-15)", 'C', "20240229"},
                      EvalCase{"DATA-CTOD(\"03/01/2024\")", 'N', "        14"},
                      EvalCase{"DTOS(CTOD(\"12/31/99\"))", 'C', "19991231"},
                      EvalCase{"DTOS(CTOD(\"02/30/2024\"))", 'C', "        "},
                      EvalCase{"DTOS(CTOD(\"\"))", 'C', "        "},
                      EvalCase{"DTOS(NODATE+1)", 'C', "        "}, EvalCase{"YEAR(DATA)", 'N', " 2024"},
                      EvalCase{"MONTH(DATA)", 'N', "  3"}, EvalCase{"DAY(DATA)", 'N', " 15"},
                      EvalCase{"YEAR(NODATE)", 'N', "    0"}));

// On text, = compares only as far as the right side's length, so NAME = "Al" and NAME = "" are
// true while "Al" = NAME is false. == compares the whole padded values. $ tests for a substring
// and is false for an empty left side. .NOT. applies to the whole comparison after it, .AND. binds
// before .OR., and .Y. reads as true.
INSTANTIATE_TEST_SUITE_P(
    Logic, EvaluateTest,
    ::testing::Values(EvalCase{"FLAG", 'L', "T"}, EvalCase{"NAME = \"Al\"", 'L', "T"},
                      EvalCase{"\"Al\" = NAME", 'L', "F"}, EvalCase{"NAME == \"Alpha\"", 'L', "F"},
                      EvalCase{"NAME == \"Alpha     \"", 'L', "T"}, EvalCase{"NAME = \"\"", 'L', "T"},
                      EvalCase{"NAME <> \"Al\"", 'L', "F"}, EvalCase{"NAME # \"B\"", 'L', "T"},
                      EvalCase{"NAME != \"B\"", 'L', "T"}, EvalCase{"\"ABC\" <= \"AB\"", 'L', "T"},
                      EvalCase{"\"AB\" < \"ABC\"", 'L', "T"}, EvalCase{"\"B\" > \"ABC\"", 'L', "T"},
                      EvalCase{"\"lph\" $ NAME", 'L', "T"}, EvalCase{"\"\" $ NAME", 'L', "F"},
                      EvalCase{"TANK > 5 .AND. TANK < 10", 'L', "T"},
                      EvalCase{".NOT. FLAG .OR. TANK = 7", 'L', "T"}, EvalCase{"!FLAG", 'L', "F"},
                      EvalCase{".not. 1 = 2", 'L', "T"}, EvalCase{"(VAL(CNT_ID)=123)", 'L', "T"},
                      EvalCase{"(VAL(CNT_ID)=124)", 'L', "F"},
                      EvalCase{"(VAL(CNT_ID)=123) .and. (DISP_ID=\"A1\")", 'L', "T"},
                      EvalCase{".F. .OR. .T. .AND. .F.", 'L', "F"}, EvalCase{"DELETED()", 'L', "F"},
                      EvalCase{"DATA > NODATE", 'L', "T"}, EvalCase{".t. = .y.", 'L', "T"},
                      EvalCase{".F. < .T.", 'L', "T"},
                      EvalCase{"EMPTY(NODATE) .AND. !EMPTY(TANK) .AND. EMPTY(\"  \")", 'L', "T"},
                      EvalCase{"PRICE == 12.5", 'L', "T"}, EvalCase{"1 < 2 = 3 < 4", 'L', "T"},
                      // Only the deciding operand and the chosen branch are evaluated: 1/0 would fail.
                      EvalCase{".F. .AND. 1/0 = 1", 'L', "F"}, EvalCase{".T. .OR. 1/0 = 1", 'L', "T"},
                      EvalCase{"IIF(.T., 1, 1/0) = 1", 'L', "T"}));

// DELETED() and RECNO() are read from the record given to IsTrue, not from the record used at
// compile time.
TEST(ExpressionTest, DeletedAndRecnoFollowTheRecord) {
    TestRecord record = SampleRecord();
    auto expression = Expression::Compile("DELETED() .AND. RECNO() = 9", record, nullptr);
    ASSERT_TRUE(expression);
    EXPECT_FALSE(expression->IsTrue(record));
    record.SetDeleted(true).SetRecordNumber(9);
    EXPECT_TRUE(expression->IsTrue(record));
}

TEST(ExpressionTest, FieldValuesAreReadPerRecord) {
    TestRecord record = SampleRecord();
    auto filter = Expression::Compile("(VAL(CNT_ID)=42) .AND. FLAG", record, nullptr);
    ASSERT_TRUE(filter);
    EXPECT_FALSE(filter->IsTrue(record));
    record.Set("CNT_ID", "   42");
    EXPECT_TRUE(filter->IsTrue(record));
    // A logical field also reads lower-case f as false and y as true.
    record.Set("FLAG", "f");
    EXPECT_FALSE(filter->IsTrue(record));
    record.Set("FLAG", "y");
    EXPECT_TRUE(filter->IsTrue(record));
}

// Asterisks or empty text in a numeric field read as 0, an all-zero or malformed date reads as
// blank, and an unknown logical letter reads as false.
TEST(ExpressionTest, QuirkyFieldContentsReadAsEmpty) {
    TestRecord record = SampleRecord();
    record.Set("TANK", "*****")
        .Set("PRICE", "")
        .Set("DATA", "00000000")
        .Set("NODATE", "2024x315")
        .Set("FLAG", "?");
    auto expression = Expression::Compile(
        "STR(TANK)+STR(PRICE)+DTOS(DATA)+DTOS(NODATE)+IIF(FLAG,\"T\",\"F\")", record, nullptr);
    ASSERT_TRUE(expression);
    EXPECT_EQ(expression->Evaluate(record).text, "    0    0.00                F");
}

TEST(ExpressionTest, FailedEvaluationGivesTheEmptyValue) {
    const TestRecord record = SampleRecord();
    struct Case {
        const char* expression;
        char type;
        const char* text;
    };
    // Division or modulo by zero, a root of a negative number, or an oversized STR or SPACE makes
    // Evaluate return false. The value is then the empty one of the compiled type, and IsTrue is
    // false.
    for (const Case& c :
         {Case{"TANK/0", 'N', "         0"}, Case{"TANK%0", 'N', "         0"},
          Case{"(-8)^0.5", 'N', "         0"}, Case{".T. .AND. 1/0 = 1", 'L', "F"},
          Case{"STR(1,100000)", 'C', ""}, Case{"SPACE(70000)", 'C', ""}, Case{"DATA+1/0", 'D', "        "}}) {
        auto expression = Expression::Compile(c.expression, record, nullptr);
        ASSERT_TRUE(expression) << c.expression;
        Value value;
        EXPECT_FALSE(expression->Evaluate(record, &value)) << c.expression;
        EXPECT_EQ(static_cast<char>(value.type), c.type) << c.expression;
        EXPECT_EQ(ValueToText(value), c.text) << c.expression;
        EXPECT_FALSE(expression->IsTrue(record));
    }
}

TEST(ExpressionTest, IsTrueOnlyForTrueLogicals) {
    const TestRecord record = SampleRecord();
    // A result that is not logical is never true, even a filled name or the number 1.
    for (const char* text : {"NAME", "TANK", "DATA", "1"}) {
        auto expression = Expression::Compile(text, record, nullptr);
        ASSERT_TRUE(expression) << text;
        EXPECT_FALSE(expression->IsTrue(record)) << text;
    }
}

TEST(ValueTest, FactoriesAndText) {
    struct Case {
        Value value;
        char type;
        const char* text;
    };
    // Date accepts a leap day only in a leap year, and gives blanks for an invalid or empty date.
    for (const Case& c :
         {Case{Value::Char("ab "), 'C', "ab "}, Case{Value::Number(12.5, 8, 2), 'N', "   12.50"},
          Case{Value::Number(-3, 0), 'N', "        -3"},
          Case{Value::Number(2e9, 1), 'N', "          2000000000.0"},
          Case{Value::Date("20240229"), 'D', "20240229"}, Case{Value::Date("20230229"), 'D', "        "},
          Case{Value::Date(""), 'D', "        "}, Case{Value::Logical(true), 'L', "T"},
          Case{Value::Logical(false), 'L', "F"}}) {
        EXPECT_EQ(static_cast<char>(c.value.type), c.type);
        EXPECT_EQ(ValueToText(c.value), c.text);
    }
}

// The quoting picks a delimiter the text does not contain: double quotes first, then single
// quotes, then brackets. The literal must compile and evaluate back to the text, so text such as
// ") .OR. (.T." stays data. Text that holds all three delimiters, or a NUL, is refused and the
// output is left untouched.
TEST(QuoteStringLiteralTest, LiteralAlwaysReadsBackAsTheText) {
    const TestRecord record = SampleRecord();
    struct Case {
        const char* text;
        const char* literal;
    };
    for (const Case& c : {Case{"AB", "\"AB\""}, Case{"", "\"\""}, Case{"say \"hi\"", "'say \"hi\"'"},
                          Case{"\") .OR. (.T.", "'\") .OR. (.T.'"}, Case{"it's \"x\"", "[it's \"x\"]"}}) {
        std::string literal;
        ASSERT_TRUE(QuoteStringLiteral(c.text, &literal)) << c.text;
        EXPECT_EQ(literal, c.literal);
        auto expression = Expression::Compile(literal, record, nullptr);
        ASSERT_TRUE(expression) << literal;
        EXPECT_EQ(expression->Evaluate(record).text, c.text);
    }
    std::string literal = "unchanged";
    EXPECT_FALSE(QuoteStringLiteral("a\"b'c]", &literal));
    EXPECT_FALSE(QuoteStringLiteral(std::string_view("a\0b", 3), &literal));
    EXPECT_EQ(literal, "unchanged");
}

struct ErrorCase {
    std::string expression;
    const char* error_part;
};

class CompileErrorTest : public ::testing::TestWithParam<ErrorCase> {};

TEST_P(CompileErrorTest, RefusesCleanly) {
    const TestRecord record = SampleRecord();
    std::string error;
    // Compile must return null both with and without an error string.
    EXPECT_EQ(Expression::Compile(GetParam().expression, record, &error), nullptr);
    EXPECT_NE(error.find(GetParam().error_part), std::string::npos)
        << GetParam().expression << " -> " << error;
    EXPECT_EQ(Expression::Compile(GetParam().expression, record, nullptr), nullptr);
}

std::string Repeat(const std::string& part, int times) {
    std::string text;
    for (int i = 0; i < times; ++i) text += part;
    return text;
}

// The error names the column, which is 7 for "NAME +", just past its end, and names the unknown
// field or function. Nesting too deep through parentheses, unary minus, a long chain of +, or
// nested calls is refused with the same message.
INSTANTIATE_TEST_SUITE_P(
    Cases, CompileErrorTest,
    ::testing::Values(
        ErrorCase{"", "operand expected"}, ErrorCase{"NAME +", "operand expected at column 7"},
        ErrorCase{"NOSUCH", "unknown field NOSUCH"}, ErrorCase{"NAME + 1", "character and numeric"},
        ErrorCase{"FOO(1)", "unknown function FOO()"}, ErrorCase{"SUBSTR(NAME)", "takes 2 to 3"},
        ErrorCase{"STR(NAME)", "argument 1 must be numeric"}, ErrorCase{"\"abc", "unterminated"},
        ErrorCase{"[abc", "unterminated"}, ErrorCase{"(NAME", "')' expected"},
        ErrorCase{"NAME)", "unexpected text"}, ErrorCase{"1 2", "unexpected text"},
        ErrorCase{"TANK .XOR. 1", "unknown operator .XOR."}, ErrorCase{"TANK @ 1", "unexpected character"},
        ErrorCase{"IIF(1,2,3)", "logical condition"}, ErrorCase{"IIF(FLAG,2)", "takes 3"},
        ErrorCase{"NOTES", "cannot be used"}, ErrorCase{"FLAG .AND. 1", "operator does not apply"},
        ErrorCase{".NOT. NAME", "must be logical"}, ErrorCase{"-NAME", "must be numeric"},
        ErrorCase{"DATA + DATA", "date and date"}, ErrorCase{"NAME = TANK", "character and numeric"},
        ErrorCase{"x->", "field name expected"}, ErrorCase{"SUB(NAME,1)", "unknown function"},
        ErrorCase{"&NAME", "unexpected character"}, ErrorCase{"1 .", "unexpected '.'"},
        ErrorCase{Repeat("(", 500) + "1" + Repeat(")", 500), "nested too deeply"},
        ErrorCase{Repeat("-", 500) + "1", "nested too deeply"},
        ErrorCase{"1" + Repeat("+1", 5000), "nested too deeply"},
        ErrorCase{Repeat("UPPER(", 300) + "NAME" + Repeat(")", 300), "nested too deeply"}));

TEST(HostFunctionTest, CalledByNameWithItsArguments) {
    const TestRecord record = SampleRecord();
    std::vector<Value> seen;
    // The name matches without case, so cx finds CX. Arguments arrive already evaluated: the
    // number 1, DISP_ID padded to 4, and the text B.
    RegisterHostFunction("CX", [&seen](const std::vector<Value>& args) {
        seen = args;
        return Value::Char(args.size() == 3 && args[1].text == "A1  " ? "1" : "0");
    });
    auto filter = Expression::Compile("(cx(1,DISP_ID,\"B\")=\"1\")", record, nullptr);
    ASSERT_TRUE(filter);
    EXPECT_EQ(filter->Type(), ValueType::kLogical);
    EXPECT_TRUE(filter->IsTrue(record));
    ASSERT_EQ(seen.size(), 3u);
    EXPECT_EQ(seen[0].type, ValueType::kNumber);
    EXPECT_EQ(seen[0].number, 1);
    EXPECT_EQ(seen[2].text, "B");

    // Replacing the function changes what compiled expressions call; removing it fails them.
    RegisterHostFunction("CX", [](const std::vector<Value>&) { return Value::Char("0"); });
    EXPECT_FALSE(filter->IsTrue(record));
    UnregisterHostFunction("cx");
    Value value;
    // The expression is still compiled, but Evaluate fails now that its function is gone, and
    // compiling a new call fails as well.
    EXPECT_FALSE(filter->Evaluate(record, &value));
    EXPECT_FALSE(filter->IsTrue(record));
    std::string error;
    EXPECT_EQ(Expression::Compile("CX(1)", record, &error), nullptr);
    EXPECT_NE(error.find("unknown function CX()"), std::string::npos);
}

TEST(HostFunctionTest, ResultsJoinTheirTypeAtEvaluation) {
    const TestRecord record = SampleRecord();
    RegisterHostFunction("HNUM",
                         [](const std::vector<Value>& args) { return Value::Number(args[0].number * 2); });
    RegisterHostFunction("HTHROW",
                         [](const std::vector<Value>&) -> Value { throw std::runtime_error("host"); });
    // HNUM(TANK)+1 is 7 * 2 + 1 = 15.
    auto sum = Expression::Compile("HNUM(TANK)+1", record, nullptr);
    ASSERT_TRUE(sum);
    EXPECT_EQ(ValueToText(sum->Evaluate(record)), "        15");
    // A host result has no type at compile time, so this mismatch compiles and fails only when
    // evaluated.
    auto mismatch = Expression::Compile("HNUM(1)+\"x\"", record, nullptr);
    ASSERT_TRUE(mismatch);  // only evaluation can tell
    Value value;
    EXPECT_FALSE(mismatch->Evaluate(record, &value));
    auto thrower = Expression::Compile("HTHROW() = 1", record, nullptr);
    ASSERT_TRUE(thrower);
    // An exception thrown by a host function makes Evaluate return false instead of passing the
    // exception on.
    EXPECT_FALSE(thrower->Evaluate(record, &value));
    // Both names are removed so that later tests do not see them.
    UnregisterHostFunction("HNUM");
    UnregisterHostFunction("HTHROW");
}

TEST(HostFunctionTest, RecordFunctionReadsTheRecordItIsEvaluatedOn) {
    // The function answers from the record in hand, so two records give two results from one
    // compiled filter; its arguments still arrive as values.
    RegisterRecordHostFunction("HNAME", [](const RecordView& record, const std::vector<Value>& args) {
        // The name is compared up to its first blank, so the padded "Alpha     " matches "Alpha"
        // and "Beta" does not.
        const int field = record.FieldIndex("NAME");
        if (field < 0 || args.size() != 1) return Value::Char("?");
        const std::string_view name = record.FieldBytes(field);
        return Value::Char(name.substr(0, name.find(' ')) == args[0].text ? "1" : "0");
    });
    TestRecord alpha = SampleRecord();
    TestRecord beta = SampleRecord();
    beta.Set("NAME", "Beta");
    auto filter = Expression::Compile("(HNAME(\"Alpha\")=\"1\")", alpha, nullptr);
    ASSERT_TRUE(filter);
    EXPECT_TRUE(filter->IsTrue(alpha));
    EXPECT_FALSE(filter->IsTrue(beta));

    // Either kind of function replaces the other under one name.
    RegisterHostFunction("HNAME", [](const std::vector<Value>&) { return Value::Char("1"); });
    EXPECT_TRUE(filter->IsTrue(beta));
    UnregisterHostFunction("HNAME");
    // Once the name is unregistered, the filter fails even on the record it matched before.
    EXPECT_FALSE(filter->IsTrue(alpha));
}

}  // namespace
}  // namespace store
