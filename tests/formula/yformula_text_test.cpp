/*
 * Checks yformula, which stores a text of id and quantity pairs, through its public calls. set()
 * stores the trimmed text. count() and parse() read pairs split by commas, semicolons, spaces or
 * newlines, and return -1 when a pair is incomplete or a number overflows. add() appends one pair
 * and resize() rescales every quantity. Each test starts from a fresh object and calls set()
 * first, since every other call reads the stored text.
 */
#include <gtest/gtest.h>

#include <limits>
#include <string>
#include <vector>

#include "formula/ne_yformula.h"
#include "formula/yformula.h"

namespace {

// One count() case: the text given to set() and the number of pairs expected, with -1 for text
// that does not read as whole pairs.
struct CountCase {
    const char* text;
    int expected;
};

class FormulaCountTest : public testing::TestWithParam<CountCase> {};

// The text is streamed into the failure message, so a failing row names itself.
TEST_P(FormulaCountTest, CountsPairsOrReportsMalformedText) {
    yformula f;
    f.set(GetParam().text);
    EXPECT_EQ(f.count(), GetParam().expected) << "text: " << GetParam().text;
}

// Runs of separators collapse, so ",,12,,,0.5,, ;7;;1.25,," still gives 2 pairs, while "12,0.5,7"
// leaves 7 without a quantity and gives -1. Ids must fit a signed 32-bit value: 2147483647 reads
// but 2147483648 does not. A quantity of 1e400 overflows a double and fails, while 1e-400 reads as
// 0.
INSTANTIATE_TEST_SUITE_P(
    Cases, FormulaCountTest,
    testing::Values(CountCase{"12,0.5;7 1.25\n", 2}, CountCase{"12,0.5,7", -1}, CountCase{"", 0},
                    CountCase{",,, ;\n", 0}, CountCase{",,12,,,0.5,, ;7;;1.25,,", 2},
                    CountCase{"abc,1", 1},          // no number reads as id 0
                    CountCase{"12,abc", 1},         // and as quantity 0
                    CountCase{"12,1.5E-3", 1},      // exponent form
                    CountCase{"12\t,0.5", 1},       // a tab is no separator, the number still leads
                    CountCase{"2147483647,1", 1},   // largest id
                    CountCase{"2147483648,1", -1},  // beyond 32 bits
                    CountCase{"-2147483649,1", -1}, CountCase{"99999999999999999999,1", -1},
                    CountCase{"12,1e400", -1},  // overflowing quantity
                    CountCase{"12,1e-400", 1},  // underflow is simply 0
                    CountCase{"12,nan", 1}, CountCase{"12,inf", 1}, CountCase{"12,0x10", 1}));

// parse() fills both outputs in text order. '2E+2' reads as 200 and 'nan' as a quantity of 0.
TEST(FormulaTextTest, ParseFillsBothArraysInTextOrder) {
    yformula f;
    f.set("12,0.5;7 1.25,3,2E+2,9,nan");
    std::vector<int32_t> ids;
    std::vector<double> quantities;
    ASSERT_EQ(f.parse(&ids, &quantities), 4);
    EXPECT_EQ(ids, (std::vector<int32_t>{12, 7, 3, 9}));
    EXPECT_EQ(quantities, (std::vector<double>{0.5, 1.25, 200.0, 0.0}));

    // The plain-array form writes into caller storage, so the array must have room for every pair,
    // four here. A null quantity array fills the ids alone and still returns the count.
    int32_t only_ids[4] = {};
    ASSERT_EQ(f.parse(only_ids, nullptr), 4);
    EXPECT_EQ(only_ids[3], 9);
}

// A malformed text is rejected before anything is written, so the -5 values survive.
TEST(FormulaTextTest, ParseOfMalformedTextWritesNothing) {
    yformula f;
    f.set("12,0.5,7");
    int32_t ids[2] = {-5, -5};
    double quantities[2] = {-5.0, -5.0};
    EXPECT_EQ(f.parse(ids, quantities), -1);
    EXPECT_EQ(ids[0], -5);
    EXPECT_EQ(quantities[0], -5.0);
}

// Spaces, tabs, CR and LF are stripped only at the ends, and the inner space is kept. A null
// pointer stores an empty text, which has 0 pairs. set() returns 1 in both cases.
TEST(FormulaTextTest, SetTrimsBlanksAtBothEndsOnly) {
    yformula f;
    EXPECT_EQ(f.set(" \t\r\n12, 0.5 \r\n"), 1);
    EXPECT_STREQ(f.get(), "12, 0.5");
    EXPECT_EQ(f.set(static_cast<const char*>(nullptr)), 1);
    EXPECT_STREQ(f.get(), "");
    EXPECT_EQ(f.count(), 0);
}

// add() puts a comma before the pair unless the text is empty or already ends in a comma or
// semicolon. The quantity 2.0 written with 4 decimals comes out as "2", with no trailing zeros.
TEST(FormulaTextTest, AddJoinsPairsWithSingleCommas) {
    const struct {
        const char* start;
        const char* expected;
    } cases[] = {{"12,0.5", "12,0.5,3,2"},
                 {"12,0.5,", "12,0.5,3,2"},
                 {"12,0.5;", "12,0.5;3,2"},
                 {"", "3,2"},
                 {"12 0.5\n", "12 0.5,3,2"}};  // set() trims the newline
    for (const auto& c : cases) {
        yformula f;
        f.set(c.start);
        ASSERT_EQ(f.add(3, 2.0, 4, false), 1);
        EXPECT_STREQ(f.get(), c.expected) << c.start;
    }
}

// Every refusal returns 0 and leaves the text unchanged. Quantity text is refused over 64
// characters: 65 ones fail and 64 pass. Fixed form of 1e100 needs 101 digits and is refused,
// infinity and NaN are refused even in exponent form, and 1e100 in exponent form becomes 1E+100.
// The string overload accepts a negative id.
TEST(FormulaTextTest, AddRefusesLongQuantityTextsAndNonNumbers) {
    yformula f;
    f.set("12,0.5");
    EXPECT_EQ(f.add(3, std::string(65, '1')), 0);
    EXPECT_EQ(f.add(3, 1e100, 7, false), 0);  // 101 digits in fixed form
    EXPECT_EQ(f.add(3, std::numeric_limits<double>::infinity(), 4, false), 0);
    EXPECT_EQ(f.add(3, std::numeric_limits<double>::quiet_NaN(), 4, true), 0);
    EXPECT_STREQ(f.get(), "12,0.5");
    EXPECT_EQ(f.add(-4, std::string(64, '1')), 1);
    EXPECT_EQ(f.get(), "12,0.5,-4," + std::string(64, '1'));
    EXPECT_EQ(f.add(5, 1e100, 3, true), 1);
    EXPECT_TRUE(std::string(f.get()).ends_with(",5,1E+100")) << f.get();
}

// One resize() case: start text, the from and to amounts, decimals, exponent form, the expected
// return and the text afterwards.
struct ResizeCase {
    const char* text;
    double from;
    double to;
    int decimals;
    bool exponent_form;
    int result;
    const char* expected;
};

class FormulaResizeTest : public testing::TestWithParam<ResizeCase> {};

// On a refusal (result 0) the stored text must be exactly what set() stored.
TEST_P(FormulaResizeTest, ScalesAndRewritesEveryQuantity) {
    const ResizeCase& c = GetParam();
    yformula f;
    f.set(c.text);
    EXPECT_EQ(f.resize(c.from, c.to, c.decimals, c.exponent_form), c.result);
    EXPECT_STREQ(f.get(), c.expected);
}

// Each quantity is multiplied by to/from: 1000 to 500 turns 0.5 into 0.25, and 3 to 1 turns 1 into
// 0.3333 with 4 decimals. In the first row both (7,0) and (0,3) are gone from the result. A from
// of 0, a negative to, malformed text, an infinite product and a result over 64 characters are all
// refused. Empty text succeeds and stays empty.
INSTANTIATE_TEST_SUITE_P(
    Cases, FormulaResizeTest,
    testing::Values(ResizeCase{"12,0.5,7,0,0,3", 1000, 500, 7, false, 1, "12,0.25"},
                    ResizeCase{"12,1;7 2", 3, 1, 4, false, 1, "12,0.3333,7,0.6667"},
                    ResizeCase{"12,1", 1, 1000, 2, true, 1, "12,1E+3"},
                    ResizeCase{"12,1e-20,7,1", 1, 1, 7, false, 1, "7,1"},  // not above 1e-16: dropped
                    ResizeCase{"12,1e-10", 1, 1, 7, false, 1, "12,0"},     // kept, written with 7 decimals
                    ResizeCase{"12,-1,7,1", 1, 2, 7, false, 1, "7,2"},     // negative quantities go
                    ResizeCase{"", 1000, 500, 7, false, 1, ""},
                    ResizeCase{"12,0.5", 0, 500, 7, false, 0, "12,0.5"},
                    ResizeCase{"12,0.5", 1000, -1, 7, false, 0, "12,0.5"},
                    ResizeCase{"12,0.5,7", 1000, 500, 7, false, 0, "12,0.5,7"},
                    ResizeCase{"12,1e300", 1e-300, 1, 7, false, 0, "12,1e300"},  // would be infinite
                    ResizeCase{"12,1e70", 1, 1, 7, false, 0, "12,1e70"}));       // text over 64 characters

// The text is 100000 pairs "i,0.5,". Resizing by 2/1 gives 1, written "1" with 3 decimals, so the
// result starts "1,1,2,1,". Appending a bare 7 at the very end makes count() return -1, which
// shows the whole text is read.
TEST(FormulaTextTest, EnormousFormulaIsReadAndRescaledWhole) {
    std::string text;
    for (int i = 1; i <= 100000; ++i) text += std::to_string(i) + ",0.5,";
    yformula f;
    f.set(text);
    ASSERT_EQ(f.count(), 100000);
    ASSERT_EQ(f.resize(1, 2, 3, false), 1);
    EXPECT_EQ(f.count(), 100000);
    const std::string resized = f.get();
    EXPECT_EQ(resized.substr(0, 8), "1,1,2,1,");
    EXPECT_EQ(resized.substr(resized.size() - 8), "100000,1");
    text += "7";
    f.set(text);
    EXPECT_EQ(f.count(), -1);
}

// Copy construction and assignment give each object its own text, so later changes to one leave
// the other as it was.
TEST(FormulaTextTest, CopiesAreIndependent) {
    yformula a;
    a.set("1,2");
    yformula b = a;
    b.add(3, "4");
    EXPECT_STREQ(a.get(), "1,2");
    EXPECT_STREQ(b.get(), "1,2,3,4");
    a = b;
    b.set("9,9");
    EXPECT_STREQ(a.get(), "1,2,3,4");
}

// NEyformula answers the same calls with the same results; a null id array fills the quantities
// alone.
TEST(FormulaTextTest, HeapWrapperForwards) {
    NEyformula f;
    EXPECT_EQ(f.set("12,0.5;7 1.25"), 1);
    EXPECT_EQ(f.count(), 2);
    double quantities[2] = {};
    EXPECT_EQ(f.parse(nullptr, quantities), 2);
    EXPECT_EQ(quantities[1], 1.25);
}

}  // namespace
