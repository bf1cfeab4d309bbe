/*
 * Checks that QuantityText writes a finite double with at most the given number of decimals,
 * dropping trailing zeros after the point and optionally using mantissa-and-exponent form. It must
 * refuse infinities and NaN, and it must use a point whatever the process locale is.
 * DecimalsNeeded is checked for the fewest decimals that reproduce a value, up to a cap of 7.
 */
#include "formula/quantity_text.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "formula/decimal_comma_locale.h"

namespace {

struct QuantityCase {
    double value;
    int decimals;
    bool exponent_form;
    const char* expected;
};

class QuantityTextTest : public testing::TestWithParam<QuantityCase> {};

TEST_P(QuantityTextTest, WritesTheShortestFaithfulForm) {
    const QuantityCase& c = GetParam();
    // Starts non-empty so each case also proves that the output is replaced rather than appended
    // to.
    std::string text = "stale";
    ASSERT_TRUE(QuantityText(c.value, c.decimals, c.exponent_form, &text));
    EXPECT_EQ(text, c.expected);
}

// 1234.5678 at 2 decimals rounds to 1234.57, and 1e-9 at 7 decimals rounds to a bare "0". A
// negative decimal count still gives "0" for 0.5, and 2000 decimals adds no trailing zeros. In
// exponent form an exponent of 0 is left out, as the 1.5 case shows.
INSTANTIATE_TEST_SUITE_P(
    Cases, QuantityTextTest,
    testing::Values(QuantityCase{2.5, 4, false, "2.5"}, QuantityCase{3.0, 3, false, "3"},
                    QuantityCase{2.0, 4, false, "2"}, QuantityCase{0.25, 7, false, "0.25"},
                    QuantityCase{1234.5678, 2, false, "1234.57"}, QuantityCase{10.0, 0, false, "10"},
                    QuantityCase{100.0, 2, false, "100"},  // zeros before the point stay
                    QuantityCase{1e-9, 7, false, "0"}, QuantityCase{-0.125, 7, false, "-0.125"},
                    QuantityCase{1.5, 3, true, "1.5"}, QuantityCase{0.0015, 3, true, "1.5E-3"},
                    QuantityCase{1500.0, 4, true, "1.5E+3"}, QuantityCase{1.5e-12, 2, true, "1.5E-12"},
                    QuantityCase{1e100, 2, true, "1E+100"}, QuantityCase{-2.0e5, 1, true, "-2E+5"},
                    QuantityCase{0.0, 3, true, "0"}, QuantityCase{0.5, -3, false, "0"},
                    QuantityCase{0.5, 2000, false, "0.5"}));

TEST(QuantityTextTest, RefusesValuesThatAreNotNumbers) {
    std::string text = "stale";
    for (const double value :
         {std::numeric_limits<double>::infinity(), -std::numeric_limits<double>::infinity(),
          std::numeric_limits<double>::quiet_NaN()}) {
        EXPECT_FALSE(QuantityText(value, 4, false, &text));
        // A refused value also empties the output, so no stale text survives a failed call.
        EXPECT_EQ(text, "");
        EXPECT_FALSE(QuantityText(value, 4, true, &text));
    }
}

TEST(QuantityTextTest, IgnoresTheProcessLocale) {
    formula_test::DecimalCommaLocale locale;
    if (!locale.active()) GTEST_SKIP() << "no locale with a decimal comma can be had";
    std::string text;
    ASSERT_TRUE(QuantityText(1.25, 3, false, &text));
    EXPECT_EQ(text, "1.25");
    ASSERT_TRUE(QuantityText(0.0015, 3, true, &text));
    EXPECT_EQ(text, "1.5E-3");
}

TEST(DecimalsNeededTest, FewestDecimalsThatKeepTheValue) {
    const struct {
        double x;
        int expected;
    } cases[] = {{0.25, 2},  {3.0, 0}, {0.123456789, 7},
                 {0.1, 1},   {1.5, 1}, {0.000001, 6},
                 {-0.25, 2}, {0.0, 0}, {std::numeric_limits<double>::quiet_NaN(), 7}};
    // 0.123456789 needs more than 7 decimals yet gets 7, which is also the count returned for NaN.
    for (const auto& c : cases) EXPECT_EQ(DecimalsNeeded(c.x), c.expected) << c.x;
}

}  // namespace
