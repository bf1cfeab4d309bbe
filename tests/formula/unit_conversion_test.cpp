/*
 * Exercises ZO_UnitConversion, which converts colorant amounts, with or without a base, between
 * volume, weight, their small units, volume and weight shares, and pigment content. It does this
 * with a specific weight and a loading per id. LoadedConversion sets those factors through AddBase
 * and AddColorant, so every case works from the same seven ids. SingleConvert sums converted
 * amounts into one value. The two Convert forms rewrite their arrays in place; on a bad id, type
 * or factor they return false and leave their outputs untouched. Results are rounded to nine
 * decimals.
 */
#include "formula/unit_conversion.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

// The factors as Initialize would load them from the tables.
class LoadedConversion : public ZO_UnitConversion {
  public:
    LoadedConversion() {
        // Specific weights are passed as the table value divided by 1000, so 1300 becomes 1.3.
        AddBase(1, 1.3);             // SPEC_W 1300
        AddBase(2, 0.0);             // SPEC_W 0
        // The third argument is the loading as a fraction, so 50 becomes 0.5.
        AddColorant(10, 1.25, 0.5);  // SPEC_W 1250, LOADING 50
        AddColorant(11, 2.0, 0.25);  // SPEC_W 2000, LOADING 25
        AddColorant(12, 0.0, 0.5);   // SPEC_W 0
        AddColorant(13, 1.0, 0.0);   // LOADING 0
        AddColorant(14, -3.0, 1.0);  // a negative specific weight is kept as 0
    }
};

TEST(UnitConversionTest, SpecificWeightsByKind) {
    LoadedConversion c;
    EXPECT_DOUBLE_EQ(c.GetPS(true, 1), 1.3);
    EXPECT_DOUBLE_EQ(c.GetPS(false, 10), 1.25);
    // Colorant 14 was added with -3.0, so it reads back as 0.
    EXPECT_EQ(c.GetPS(false, 14), 0.0);
    EXPECT_EQ(c.GetPS(false, 1), 0.0);  // a base id is no colorant
    // An unknown id reads as 0 rather than failing.
    EXPECT_EQ(c.GetPS(true, 99), 0.0);
}

TEST(UnitConversionTest, SingleConvertBetweenAbsoluteTypes) {
    LoadedConversion c;
    const int32_t ids[] = {10, 11};
    const double two[] = {2.0, 0.0};
    const double hundred[] = {100.0, 0.0};
    // Volume 2 at 1.25 weighs 2.5, and weight 2 is 2/1.25 = 1.6 in volume. Small units are 1000
    // times the large ones, so 1.6 becomes 1600 and 2.5 becomes 2500.
    EXPECT_DOUBLE_EQ(c.SingleConvert(ids, two, 1, 1.0, ZO_VOLUME, ZO_WEIGHT), 2.5);
    EXPECT_DOUBLE_EQ(c.SingleConvert(ids, hundred, 1, 1.0, ZO_VOLUME_SMALL, ZO_WEIGHT_SMALL), 125.0);
    EXPECT_DOUBLE_EQ(c.SingleConvert(ids, two, 1, 1.0, ZO_WEIGHT, ZO_VOLUME), 1.6);
    EXPECT_DOUBLE_EQ(c.SingleConvert(ids, two, 1, 1.0, ZO_WEIGHT, ZO_VOLUME_SMALL), 1600.0);
    EXPECT_DOUBLE_EQ(c.SingleConvert(ids, two, 1, 1.0, ZO_VOLUME, ZO_WEIGHT_SMALL), 2500.0);
    EXPECT_DOUBLE_EQ(c.SingleConvert(ids, two, 1, 3.0, ZO_VOLUME, ZO_WEIGHT), 7.5);  // factor
    const double both[] = {2.0, 1.0};
    // Only the first count entries are read; with count 2 the second colorant adds 1.0 × 2.0.
    EXPECT_DOUBLE_EQ(c.SingleConvert(ids, both, 2, 1.0, ZO_VOLUME, ZO_WEIGHT), 2.5 + 2.0);
    // Within one kind only the unit size changes.
    EXPECT_DOUBLE_EQ(c.SingleConvert(ids, two, 1, 1.0, ZO_VOLUME, ZO_VOLUME_SMALL), 2000.0);
    EXPECT_DOUBLE_EQ(c.SingleConvert(ids, hundred, 1, 1.0, ZO_WEIGHT_SMALL, ZO_WEIGHT), 0.1);
}

TEST(UnitConversionTest, SingleConvertRefusals) {
    LoadedConversion c;
    const int32_t known[] = {10};
    const int32_t unknown[] = {99};
    const int32_t weightless[] = {12};
    const double two[] = {2.0};
    // Each refusal yields 0.0: an unknown id, equal types, a shares type, a type outside the enum,
    // a zero specific weight that would be divided by, and null arrays.
    EXPECT_EQ(c.SingleConvert(unknown, two, 1, 1.0, ZO_VOLUME, ZO_WEIGHT), 0.0);
    EXPECT_EQ(c.SingleConvert(known, two, 1, 1.0, ZO_VOLUME, ZO_VOLUME), 0.0);
    EXPECT_EQ(c.SingleConvert(known, two, 1, 1.0, ZO_VOLUME_SHARES, ZO_WEIGHT), 0.0);
    EXPECT_EQ(c.SingleConvert(known, two, 1, 1.0, ZO_VOLUME, static_cast<ZO_UnitType>(7)), 0.0);
    EXPECT_EQ(c.SingleConvert(weightless, two, 1, 1.0, ZO_WEIGHT, ZO_VOLUME), 0.0);  // no division by 0
    EXPECT_EQ(c.SingleConvert(nullptr, nullptr, 1, 1.0, ZO_WEIGHT, ZO_VOLUME), 0.0);
}

TEST(UnitConversionTest, ConvertWithBaseFromVolumeToWeightSharesKeepsTheSum) {
    LoadedConversion c;
    const int32_t ids[] = {10, 11};
    double base = 0.9;
    double q[] = {0.06, 0.04};
    ASSERT_TRUE(c.Convert(1, base, ids, q, 2, ZO_VOLUME_SHARES, ZO_WEIGHT_SHARES, 0.0));
    // Base and colorants are shares of one total, so they still sum to 1 after the change of kind.
    EXPECT_NEAR(base + q[0] + q[1], 1.0, 1e-12);
    // Weights are volume x specific weight, scaled back to the same total.
    const double t = 0.9 * 1.3 + 0.06 * 1.25 + 0.04 * 2.0;
    EXPECT_NEAR(base, 0.9 * 1.3 / t, 1e-12);
    EXPECT_NEAR(q[0], 0.06 * 1.25 / t, 1e-12);
    EXPECT_NEAR(q[1], 0.04 * 2.0 / t, 1e-12);
}

TEST(UnitConversionTest, ConvertWithBaseBetweenAbsoluteTypes) {
    LoadedConversion c;
    const int32_t ids[] = {10};
    double base = 950.0;
    double q[] = {50.0};
    // Equal absolute types leave base and colorant as they are, even when a target is given.
    ASSERT_TRUE(c.Convert(1, base, ids, q, 1, ZO_VOLUME_SMALL, ZO_VOLUME_SMALL, 1000.0));
    EXPECT_EQ(base, 950.0);
    EXPECT_EQ(q[0], 50.0);

    ASSERT_TRUE(c.Convert(1, base, ids, q, 1, ZO_VOLUME_SMALL, ZO_WEIGHT_SMALL, 1000.0));
    // The target 1000 becomes the base amount in the new type.
    EXPECT_EQ(base, 1000.0);
    // The colorant keeps its weight ratio to the base.
    EXPECT_NEAR(q[0], 1000.0 * (50.0 * 1.25) / (950.0 * 1.3), 1e-9);
}

TEST(UnitConversionTest, ConvertWithBaseThroughPigmentContent) {
    LoadedConversion c;
    const int32_t ids[] = {10};
    double base = 0.5;
    double q[] = {0.5};
    ASSERT_TRUE(c.Convert(1, base, ids, q, 1, ZO_VOLUME_SHARES, ZO_PIGMENT, 0.0));
    // Pigment = volume x specific weight x loading; the base loads 1.
    const double t = 0.5 * 1.3 + 0.5 * 1.25 * 0.5;
    EXPECT_NEAR(base, 0.5 * 1.3 / t, 1e-12);
    EXPECT_NEAR(q[0], 0.5 * 1.25 * 0.5 / t, 1e-12);
    // Converting back undoes the pigment weighting, restoring the original 0.5 and 0.5.
    ASSERT_TRUE(c.Convert(1, base, ids, q, 1, ZO_PIGMENT, ZO_VOLUME_SHARES, 0.0));
    EXPECT_NEAR(base, 0.5, 1e-12);
    EXPECT_NEAR(q[0], 0.5, 1e-12);
}

struct RefusalCase {
    const char* what;
    int32_t base_id;
    int32_t colorant;
    ZO_UnitType from;
    ZO_UnitType to;
};

class ConvertRefusalTest : public testing::TestWithParam<RefusalCase> {};

TEST_P(ConvertRefusalTest, BothFormsFailAndLeaveTheirOutputs) {
    const RefusalCase& r = GetParam();
    LoadedConversion c;
    const int32_t ids[] = {10, r.colorant};
    double base = 900.0;
    double q[] = {60.0, 40.0};
    // Both Convert forms must refuse without writing base, quantities or total.
    EXPECT_FALSE(c.Convert(r.base_id, base, ids, q, 2, r.from, r.to, 1000.0)) << r.what;
    EXPECT_EQ(base, 900.0);
    EXPECT_EQ(q[0], 60.0);
    EXPECT_EQ(q[1], 40.0);

    if (r.base_id != 1) return;  // the second form has no base
    double total = 7.0;
    EXPECT_FALSE(c.Convert(ids, q, 2, r.from, r.to, total, 0.0)) << r.what;
    EXPECT_EQ(q[0], 60.0);
    EXPECT_EQ(q[1], 40.0);
    EXPECT_EQ(total, 7.0);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, ConvertRefusalTest,
    testing::Values(RefusalCase{"unknown colorant", 1, 99, ZO_VOLUME, ZO_WEIGHT},
                    RefusalCase{"unknown base", 98, 11, ZO_VOLUME, ZO_WEIGHT},
                    RefusalCase{"invalid type", 1, 11, ZO_VOLUME, static_cast<ZO_UnitType>(7)},
                    RefusalCase{"negative type", 1, 11, static_cast<ZO_UnitType>(-1), ZO_VOLUME},
                    RefusalCase{"zero specific weight", 1, 12, ZO_WEIGHT, ZO_VOLUME},
                    RefusalCase{"zero loading", 1, 13, ZO_PIGMENT, ZO_VOLUME_SHARES},
                    RefusalCase{"weightless base", 2, 11, ZO_WEIGHT, ZO_VOLUME}));

// Colorants 10 (SPEC_W 1250) and 11 (SPEC_W 2000) converted without a base.
struct NoBaseCase {
    const char* what;
    double q0, q1;
    ZO_UnitType from, to;
    double total, target;
    double expected0, expected1, expected_total;
};

class ConvertWithoutBaseTest : public testing::TestWithParam<NoBaseCase> {};

TEST_P(ConvertWithoutBaseTest, ConvertsAndRoundsToNineDecimals) {
    const NoBaseCase& c = GetParam();
    LoadedConversion conversion;
    const int32_t ids[] = {10, 11};
    double q[] = {c.q0, c.q1};
    double total = c.total;
    // Depending on the case, total is either the amount the shares refer to or is rewritten with
    // the amount in the target kind.
    ASSERT_TRUE(conversion.Convert(ids, q, 2, c.from, c.to, total, c.target)) << c.what;
    EXPECT_DOUBLE_EQ(q[0], c.expected0) << c.what;
    EXPECT_DOUBLE_EQ(q[1], c.expected1) << c.what;
    EXPECT_DOUBLE_EQ(total, c.expected_total) << c.what;
}

// In the second case 0.6/1.25 = 0.48 and 0.4/2 = 0.2 sum to 0.68, so 500 × 0.48/0.68 and 500 ×
// 0.2/0.68 round to 352.941176471 and 147.058823529. In the last case, weights 1 and 2 as shares
// of the target 3 are 1/3 and 2/3, rounded at the ninth decimal.
INSTANTIATE_TEST_SUITE_P(
    Cases, ConvertWithoutBaseTest,
    testing::Values(
        // Shares times the incoming total, which stays.
        NoBaseCase{"weight shares to weights", 0.6, 0.4, ZO_WEIGHT_SHARES, ZO_WEIGHT, 500, 0, 300, 200, 500},
        // Volume shares 0.6/1.25 and 0.4/2 scaled to sum 1, times the total.
        NoBaseCase{"weight shares to volumes", 0.6, 0.4, ZO_WEIGHT_SHARES, ZO_VOLUME, 500, 0, 352.941176471,
                   147.058823529, 500},
        // Volumes 100 and 100; the total becomes the amount in the target kind.
        NoBaseCase{"weights to volume shares", 125, 200, ZO_WEIGHT, ZO_VOLUME_SHARES, 0, 0, 0.5, 0.5, 200},
        // With a target the shares are shares of it: 325 of 1000 in all.
        NoBaseCase{"weights to shares of a target", 125, 200, ZO_WEIGHT, ZO_VOLUME_SHARES, 0, 1000, 0.1625,
                   0.1625, 1000},
        NoBaseCase{"volumes to weights", 1, 1, ZO_VOLUME, ZO_WEIGHT, 3, 0, 1.25, 2, 3},
        NoBaseCase{"thirds", 1, 2, ZO_WEIGHT, ZO_WEIGHT_SHARES, 0, 3, 0.333333333, 0.666666667, 3}));

TEST(UnitConversionTest, ZeroTotalsAreNeverDividedBy) {
    LoadedConversion c;
    const int32_t ids[] = {10, 11};
    double q[] = {0.0, 0.0};
    double total = 5.0;
    // Zero amounts leave nothing to take shares of, and zero shares leave nothing to scale, so
    // both calls fail.
    EXPECT_FALSE(c.Convert(ids, q, 2, ZO_WEIGHT, ZO_VOLUME_SHARES, total, 0.0));
    EXPECT_FALSE(c.Convert(ids, q, 2, ZO_WEIGHT_SHARES, ZO_VOLUME, total, 0.0));
    double base = 0.0;
    EXPECT_FALSE(c.Convert(1, base, ids, q, 2, ZO_WEIGHT, ZO_VOLUME, 1000.0));
    double opposite[] = {1.0, -1.0};
    // Base 0 and amounts 1 and -1 sum to zero, so no shares can be formed and the array is left as
    // it was.
    EXPECT_FALSE(c.Convert(1, base, ids, opposite, 2, ZO_WEIGHT, ZO_WEIGHT_SHARES, 0.0));
    EXPECT_EQ(opposite[0], 1.0);
}

TEST(UnitConversionTest, NineDecimalsAreKeptAtEveryMagnitude) {
    LoadedConversion c;
    const int32_t ids[] = {10};
    struct Case {
        double total;
        double expected;
    } cases[] = {
        {1234567.1234567891234, 1234567.123456789},  // digits below the ninth decimal are rounded away
        {1e300, 1e300},                              // scaling would overflow: a whole number, kept
    };
    for (const Case& k : cases) {
        double q[] = {1.0};
        double total = k.total;
        // One volume share of the total is the total itself, so q[0] shows the rounding alone.
        ASSERT_TRUE(c.Convert(ids, q, 1, ZO_VOLUME_SHARES, ZO_VOLUME, total, 0.0)) << k.total;
        EXPECT_EQ(q[0], k.expected) << k.total;
    }
}

TEST(UnitConversionTest, AnEmptyColorantListConvertsToNothing) {
    LoadedConversion c;
    // Null arrays with a count of 0 are accepted, and only total can change.
    const int32_t* no_ids = nullptr;
    double* no_quantities = nullptr;
    const struct {
        ZO_UnitType from, to;
        double target;
        double total;  // afterwards, from 7
    } cases[] = {
        {ZO_WEIGHT, ZO_VOLUME_SHARES, 0.0, 0.0},        // amounts of nothing add up to nothing
        {ZO_WEIGHT, ZO_VOLUME_SHARES, 1000.0, 1000.0},  // shares of the target
        {ZO_VOLUME_SHARES, ZO_WEIGHT, 1000.0, 7.0},     // shares of the incoming total, which stays
        {ZO_WEIGHT, ZO_VOLUME, 0.0, 7.0},               // amounts to amounts: no total involved
    };
    // total is rewritten only when converting into shares: it becomes the target if one is given,
    // and otherwise 0.
    for (const auto& k : cases) {
        double total = 7.0;
        EXPECT_TRUE(c.Convert(no_ids, no_quantities, 0, k.from, k.to, total, k.target))
            << k.from << "->" << k.to;
        EXPECT_EQ(total, k.total) << k.from << "->" << k.to;
    }
}

TEST(UnitConversionTest, EqualTypesChangeNothing) {
    LoadedConversion c;
    const int32_t ids[] = {99};  // not even known
    double q[] = {3.0};
    double total = 1.0;
    // Equal types succeed and leave the values unchanged even for an unknown id, which unequal
    // types would refuse.
    EXPECT_TRUE(c.Convert(ids, q, 1, ZO_WEIGHT, ZO_WEIGHT, total, 0.0));
    EXPECT_EQ(q[0], 3.0);
}

TEST(UnitConversionTest, WithoutTablesInitializeFailsAndLeavesNothing) {
    LoadedConversion c;
    // A failed Initialize also drops what AddColorant loaded, so colorant 10 reads as 0
    // afterwards.
    EXPECT_FALSE(c.Initialize(nullptr));
    EXPECT_EQ(c.GetPS(false, 10), 0.0);
}

}  // namespace
