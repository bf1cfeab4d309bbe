// Sum and difference of two formula frames, colorant by colorant.
#include <gtest/gtest.h>

#include <string>

#include "formula/zo_frm.h"

namespace {

// Builds a frame from text plus a reference quantity and can-weight flag. Merges compare these two
// fields, so frames built with the defaults can always be merged with each other.
Zo_Frm Frame(const char* text, double nomQ0 = 1000.0, int canWeight0 = 0) {
    Zo_Frm frame;
    frame.set(text);
    frame.m_Nom_Q0 = nomQ0;
    frame.m_CanWeight0 = canWeight0;
    return frame;
}

// One merge case: a label, the two texts, and the expected texts after += and after -=.
struct MergeCase {
    const char* what;
    const char* mine;
    const char* other;
    const char* sum;
    const char* difference;
};

class FrameMergeTest : public testing::TestWithParam<MergeCase> {};

// Both operators must return the left-hand frame itself, checked by address. Each half starts from
// a fresh frame built from mine, so the sum never feeds the difference.
TEST_P(FrameMergeTest, SumsAndSubtractsByColorant) {
    const MergeCase& c = GetParam();
    Zo_Frm sum = Frame(c.mine);
    Zo_Frm& returned = (sum += Frame(c.other));
    EXPECT_EQ(&returned, &sum);
    EXPECT_STREQ(sum.get(), c.sum) << c.what;

    Zo_Frm difference = Frame(c.mine);
    Zo_Frm& returned_difference = (difference -= Frame(c.other));
    EXPECT_EQ(&returned_difference, &difference);
    EXPECT_STREQ(difference.get(), c.difference) << c.what;
}

// For example, "1,10,2,3" minus "1,3,2,3,3,1" gives 1 → 7, drops colorant 2 at 0, and ignores
// colorant 3, which mine lacks: "1,7". -= drops any of mine's entries left at 0.0001 or less, even
// untouched ones, while += keeps them. Duplicates in the other text are summed into one new entry,
// and -= subtracts from every duplicate in mine. Malformed text on either side leaves mine
// unchanged.
INSTANTIATE_TEST_SUITE_P(
    Cases, FrameMergeTest,
    testing::Values(
        MergeCase{"new colorants go to the end", "1,10", "1,5,2,3", "1,15,2,3", "1,5"},
        MergeCase{"a colorant falling to 0 goes, one absent from mine is ignored", "1,10,2,3", "1,3,2,3,3,1",
                  "1,13,2,6,3,1", "1,7"},
        MergeCase{"amounts written with the decimals they need", "1,0.1,2,2.5", "1,0.2,2,0.25",
                  "1,0.3,2,2.75", "2,2.25"},
        MergeCase{"a ten-thousandth is dropped, two are kept", "1,0.0002,2,0.0001,3,5", "3,1",
                  "1,0.0002,2,0.0001,3,6", "1,0.0002,3,4"},
        MergeCase{"a difference just above the floor stays", "1,0.0003", "1,0.0001", "1,0.0004", "1,0.0002"},
        MergeCase{"a colorant of the other text added twice", "2,1", "1,1,1,2", "2,1,1,3", "2,1"},
        MergeCase{"every entry of mine with that colorant loses it", "1,5,1,2", "1,1", "1,6,1,2", "1,4,1,1"},
        MergeCase{"an empty other changes nothing", "1,10", "", "1,10", "1,10"},
        MergeCase{"nothing is taken from an empty formula", "", "1,10", "1,10", ""},
        MergeCase{"a text that does not read is not merged", "1,10,2", "1,5", "1,10,2", "1,10,2"},
        MergeCase{"nor is one merged from it", "1,10", "1,5,2", "1,10", "1,10"}));

// Besides the pairs, the empty frame takes the slave id, both can-size fields and every units
// field of the other.
TEST(FrameMerge, SumIntoAnEmptyFrameCopiesTheOtherWhole) {
    Zo_Frm other = Frame("4,1.5", 2500.0, 1);
    other.m_SlaveId = 9;
    other.m_Units.m_sName = "g";
    other.m_Units.m_dUnit = 2.0;
    other.m_Units.m_dFraction = 3.0;
    other.m_Units.m_dFraction2 = 4.0;
    other.m_Units.m_bWeightMode = 1;
    Zo_Frm empty;  // no can size of its own: the other's is taken as it stands

    empty += other;
    EXPECT_STREQ(empty.get(), "4,1.5");
    EXPECT_EQ(empty.m_SlaveId, 9);
    EXPECT_EQ(empty.m_CanWeight0, 1);
    EXPECT_EQ(empty.m_Nom_Q0, 2500.0);
    EXPECT_EQ(empty.m_Units.m_sName, "g");
    EXPECT_EQ(empty.m_Units.m_dUnit, 2.0);
    EXPECT_EQ(empty.m_Units.m_dFraction, 3.0);
    EXPECT_EQ(empty.m_Units.m_dFraction2, 4.0);
    EXPECT_EQ(empty.m_Units.m_bWeightMode, 1);
}

// Once mine has pairs, += merges amounts only; the units and slave id stay those of the left-hand
// frame.
TEST(FrameMerge, SumKeepsTheUnitsOfTheFrameAddedTo) {
    Zo_Frm mine = Frame("1,1");
    mine.m_Units.m_dUnit = 5.0;
    mine.m_SlaveId = 2;
    Zo_Frm other = Frame("1,2");
    other.m_Units.m_dUnit = 7.0;
    other.m_SlaveId = 3;
    mine += other;
    EXPECT_STREQ(mine.get(), "1,3");
    EXPECT_EQ(mine.m_Units.m_dUnit, 5.0);
    EXPECT_EQ(mine.m_SlaveId, 2);
}

// A reference quantity off by 0.0001 or a differing can-weight flag turns both operators into
// no-ops, and -= does not copy the other frame's can fields either.
TEST(FrameMerge, FramesForAnotherCanSizeAreNotMerged) {
    struct Other {
        const char* what;
        double nomQ0;
        int canWeight0;
    };
    for (const Other& o :
         {Other{"another reference quantity", 999.9999, 0}, Other{"a weighed can size", 1000, 1}}) {
        Zo_Frm sum = Frame("1,10,2,3");
        sum += Frame("1,3", o.nomQ0, o.canWeight0);
        EXPECT_STREQ(sum.get(), "1,10,2,3") << o.what;
        Zo_Frm difference = Frame("1,10,2,3");
        difference -= Frame("1,3", o.nomQ0, o.canWeight0);
        EXPECT_STREQ(difference.get(), "1,10,2,3") << o.what;
        EXPECT_EQ(difference.m_Nom_Q0, 1000.0) << o.what;
        EXPECT_EQ(difference.m_CanWeight0, 0) << o.what;
    }
}

// 1e308 plus 1e308 overflows a double, so the frame keeps its text exactly as it was set.
TEST(FrameMerge, ASumTooLargeToWriteLeavesTheFrame) {
    Zo_Frm sum = Frame("1,1e308");
    sum += Frame("1,1e308");
    EXPECT_STREQ(sum.get(), "1,1e308");
}

}  // namespace
