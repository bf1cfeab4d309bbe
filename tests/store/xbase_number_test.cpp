/*
 * Checks the xBase number conversions against worked cases. FormatNumber and FormatNumberTo print
 * a double right-aligned in a fixed width with a set count of decimals, and fill the width with
 * asterisks when the whole part cannot fit. ParseNumber reads the leading number of a field's text
 * and reports how many decimals it had. The last test formats values, reads them back and formats
 * them again to show that the two directions agree.
 */
#include "store/dbf/xbase_number.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace store {
namespace {

// One expectation: printing value in width columns with decimals places gives exactly text.
struct FormatCase {
    double value;
    int width;
    int decimals;
    const char* text;
};

class FormatNumberTest : public ::testing::TestWithParam<FormatCase> {};

TEST_P(FormatNumberTest, PrintsAsStr) {
    const FormatCase& c = GetParam();
    EXPECT_EQ(FormatNumber(c.value, c.width, c.decimals), c.text)
        << c.value << " in (" << c.width << "," << c.decimals << ")";
    // The buffer is sized to the width (10 when the width is below 1) and filled with '?'. Any
    // byte FormatNumberTo leaves unwritten therefore fails the comparison; the 42 in width 0 case
    // checks all ten bytes.
    std::string buffer(c.width < 1 ? 10 : c.width, '?');
    FormatNumberTo(c.value, c.width, c.decimals, buffer.data());
    EXPECT_EQ(buffer, c.text);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, FormatNumberTest,
    ::testing::Values(
        FormatCase{12.5, 6, 2, " 12.50"}, FormatCase{-3.25, 6, 2, " -3.25"}, FormatCase{0, 6, 2, "  0.00"},
        FormatCase{-3.256, 7, 2, "  -3.26"}, FormatCase{123456, 5, 0, "*****"}, FormatCase{7, 5, 0, "    7"},
        FormatCase{2.5, 3, 0, "  3"}, FormatCase{-2.5, 3, 0, " -3"}, FormatCase{0.5, 5, 0, "    1"},
        FormatCase{0.49, 5, 0, "    0"},
        // Half away from zero on the digits the value reads as, not its binary expansion.
        FormatCase{8.995, 5, 2, " 9.00"}, FormatCase{1.005, 5, 2, " 1.01"},
        FormatCase{-8.995, 6, 2, " -9.00"},
        // A value that rounds to zero has no sign.
        FormatCase{-0.001, 5, 2, " 0.00"}, FormatCase{-0.0, 3, 0, "  0"}, FormatCase{-0.4, 3, 0, "  0"},
        FormatCase{-0.5, 8, 2, "   -0.50"}, FormatCase{0.05, 4, 2, "0.05"},
        // The sign counts against the width.
        FormatCase{-12345, 5, 0, "*****"}, FormatCase{-1234, 5, 0, "-1234"},
        FormatCase{99999.5, 5, 0, "*****"}, FormatCase{99.996, 6, 2, "100.00"},
        // When only the decimals do not fit, fewer of them are printed.
        FormatCase{999.996, 6, 2, "1000.0"}, FormatCase{12.345, 4, 2, "12.3"}, FormatCase{12.5, 2, 2, "13"},
        // Width below 1 means 10; negative decimals mean none.
        FormatCase{42, 0, 0, "        42"}, FormatCase{42.7, 4, -1, "  43"},
        FormatCase{1.5, 6, 1000000000, "1.5000"}, FormatCase{1e15, 20, 0, "    1000000000000000"},
        FormatCase{1234567.891, 12, 3, " 1234567.891"},
        // Far from everyday magnitudes the digits come the long way; the result is the same kind.
        FormatCase{1.5e17, 20, 0, "  150000000000000000"}, FormatCase{-1.234e-9, 16, 12, " -0.000000001234"},
        FormatCase{123456789.123456789, 20, 5, "     123456789.12346"},
        FormatCase{0.000000004, 12, 8, "  0.00000000"}, FormatCase{0.000000005, 12, 8, "  0.00000001"},
        FormatCase{1e300, 10, 0, "**********"}, FormatCase{std::nan(""), 4, 0, "****"},
        FormatCase{std::numeric_limits<double>::infinity(), 3, 0, "***"}));

// One expectation: text parses to value and reports decimals digits after the point.
struct ParseCase {
    const char* text;
    double value;
    int decimals;
};

class ParseNumberTest : public ::testing::TestWithParam<ParseCase> {};

TEST_P(ParseNumberTest, ReadsAsVal) {
    const ParseCase& c = GetParam();
    // Starts at -1 so that a case passes only if ParseNumber writes the count, even when that
    // count is 0.
    int decimals = -1;
    EXPECT_DOUBLE_EQ(ParseNumber(c.text, &decimals), c.value) << '"' << c.text << '"';
    EXPECT_EQ(decimals, c.decimals) << '"' << c.text << '"';
}

INSTANTIATE_TEST_SUITE_P(
    Cases, ParseNumberTest,
    ::testing::Values(ParseCase{"  12abc", 12, 0}, ParseCase{"1,5", 1, 0}, ParseCase{"-.5", -0.5, 1},
                      ParseCase{"- 5", 0, 0}, ParseCase{"", 0, 0}, ParseCase{"     ", 0, 0},
                      ParseCase{"*****", 0, 0}, ParseCase{" 12.50", 12.5, 2}, ParseCase{" -3.25", -3.25, 2},
                      ParseCase{"+7", 7, 0}, ParseCase{"0012.50", 12.5, 2}, ParseCase{"5.", 5, 0},
                      ParseCase{"\t3", 3, 0}, ParseCase{"1e5", 1, 0}, ParseCase{"-", 0, 0},
                      ParseCase{".", 0, 0}, ParseCase{"123456789012345", 123456789012345.0, 0}));

// The decimals pointer can be left out.
TEST(ParseNumberTest, DecimalsOutIsOptional) { EXPECT_DOUBLE_EQ(ParseNumber("  -42.125"), -42.125); }

TEST(NumberTextTest, FieldTextReadsBackToTheRoundedValue) {
    for (double value : {0.0, 1.0, -1.0, 3.14159, -2718.2818, 123456.7894, -0.0005, 99999.9994}) {
        const std::string text = FormatNumber(value, 11, 3);
        ASSERT_EQ(text.size(), 11u);
        // The tolerance 0.0005 is half a unit of the third decimal, the most that rounding can
        // move a value. The extra 1e-12 allows for the binary form of the parsed result.
        EXPECT_NEAR(ParseNumber(text), value, 0.0005 + 1e-12) << text;
        // Once a value is rounded to field text, formatting its parsed value yields the same text,
        // so rewriting a field does not drift.
        EXPECT_EQ(FormatNumber(ParseNumber(text), 11, 3), text);
    }
}

}  // namespace
}  // namespace store
