// One job's formula and base added to another job or taken from it.
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "job/job_access.h"
#include "output/formula_job_fixture.h"

namespace {

using output_test::BlendedBase;
using output_test::Fill;
using output_test::FormulaJobTest;
using output_test::FormulaOf;
using output_test::kNoWeight;
using output_test::kUnknown;
using output_test::PlainBase;

// Copies the job's base and can record out through GetBaseAndCan.
Zo_BaseAndCan BaseOf(const Zo_Formula& job) {
    Zo_BaseAndCan bc;
    job.GetBaseAndCan(bc);
    return bc;
}

// The other job's formula, reference quantity and can size, whether it is resized to this job's
// can first, and the fill and custom fill expected afterwards.
struct PlainMergeCase {
    const char* what;
    const char* otherFrm;
    double otherRef, otherNomQ;
    bool resizeToThisCan;
    double fillQ, fillQC;
};

class PlainMergeTest : public FormulaJobTest, public testing::WithParamInterface<PlainMergeCase> {};

// This job holds "1,10,2,3" on reference 1000 in a plain 1000 can, whose fill is 950 and weight
// fill 1200.
TEST_P(PlainMergeTest, ColorantsAddUpAndTheBaseGrows) {
    const PlainMergeCase& c = GetParam();
    Zo_Formula job;
    Fill(job, "1,10,2,3", 1000.0, PlainBase(1, 1000.0));
    Zo_Formula other;
    Fill(other, c.otherFrm, c.otherRef, PlainBase(1, c.otherNomQ));

    EXPECT_TRUE(job.SumAformula(other, c.resizeToThisCan)) << c.what;
    // Formulas are id,amount pairs. Colorant 1 becomes 10+5, colorant 2 keeps 3, and colorant 3 is
    // appended with 2. The half-can "1,2.5,3,1" on reference 500 reaches the same sum because
    // resizing doubles it.
    EXPECT_EQ(FormulaOf(job), "1,15,2,3,3,2") << c.what;
    const Zo_BaseAndCan base = BaseOf(job);
    // The fill adds the two base fills, 950+950 = 1900 or 950+475 = 1425. The custom fill equals
    // the new fill squared over the old one: 1900×1900/950 = 3800 and 1425×1425/950 = 2137.5.
    EXPECT_DOUBLE_EQ(base.Fill_Q, c.fillQ) << c.what;
    EXPECT_DOUBLE_EQ(base.Fill_QC, c.fillQC) << c.what;
    EXPECT_EQ(base.Fill_W, 1200.0) << c.what;
    EXPECT_EQ(base.BasId, 1) << c.what;
    EXPECT_EQ(base.Nom_Q, 1000.0) << c.what;
    // GetClr returns 0 after the merge.
    EXPECT_EQ(job.GetClr(nullptr), 0) << c.what;  // the sum is no colour of the tables
    // Only this job changes. The other formula is read and left as it was.
    EXPECT_EQ(FormulaOf(other), c.otherFrm) << c.what;
}

INSTANTIATE_TEST_SUITE_P(
    Cases, PlainMergeTest,
    testing::Values(PlainMergeCase{"the same can: fill doubled, custom fill four times the old", "1,5,3,2",
                                   1000, 1000, false, 1900, 3800},
                    PlainMergeCase{"the same can, resized", "1,5,3,2", 1000, 1000, true, 1900, 3800},
                    PlainMergeCase{"half a can resized to this one", "1,2.5,3,1", 500, 500, true, 1900, 3800},
                    PlainMergeCase{"half a can as it stands", "1,5,3,2", 500, 500, false, 1425, 2137.5}));

// Taking the same can away removes colorant 1 entirely (10−10), leaves colorant 2 at 3−1 = 2 and
// brings both fills to zero.
TEST_F(FormulaJobTest, SubtractingTheSameCanEmptiesTheBase) {
    Zo_Formula job;
    Fill(job, "1,10,2,3", 1000.0, PlainBase(1, 1000.0));
    Zo_Formula other;
    Fill(other, "1,10,2,1", 1000.0, PlainBase(1, 1000.0));
    EXPECT_TRUE(job.SubtractAformula(other, true));
    EXPECT_EQ(FormulaOf(job), "2,2");
    EXPECT_EQ(BaseOf(job).Fill_Q, 0.0);
    EXPECT_EQ(BaseOf(job).Fill_QC, 0.0);
}

// Both merges add the same job, so the amounts go on growing (15+5 = 20 and 2+2 = 4) while the
// fills stay at the values from the first merge.
TEST_F(FormulaJobTest, ASecondMergeKeepsTheBaseOfTheFirst) {
    Zo_Formula job;
    Fill(job, "1,10,2,3", 1000.0, PlainBase(1, 1000.0));
    Zo_Formula other;
    Fill(other, "1,5,3,2", 1000.0, PlainBase(1, 1000.0));
    ASSERT_TRUE(job.SumAformula(other, false));
    // The first merge set a custom fill: the base and can no longer move under the formula.
    EXPECT_TRUE(job.SumAformula(other, false));
    EXPECT_EQ(FormulaOf(job), "1,20,2,3,3,4");
    EXPECT_EQ(BaseOf(job).Fill_Q, 1900.0);
    EXPECT_EQ(BaseOf(job).Fill_QC, 3800.0);
}

struct UnitsCase {
    const char* what;
    int mineWeightUnits;
    double mineFraction;
    const char* mineFrm;
    int otherWeightUnits;
    const char* otherFrm;
    const char* sum;
};

class MergeUnitsTest : public FormulaJobTest, public testing::WithParamInterface<UnitsCase> {};

// SetUnit takes the weight mode, unit, fraction and second fraction. The other formula is
// converted into this job's mode and scaled by its fraction before being added.
TEST_P(MergeUnitsTest, TheOtherFormulaIsTakenIntoThisJobsUnits) {
    const UnitsCase& c = GetParam();
    Zo_Formula job;
    Fill(job, c.mineFrm, 1000.0, PlainBase(1, 1000.0));
    job.SetUnit(c.mineWeightUnits, 1.0, c.mineFraction, 1.0);
    Zo_Formula other;
    Fill(other, c.otherFrm, 1000.0, PlainBase(1, 1000.0));
    other.SetUnit(c.otherWeightUnits, 1.0, 1.0, 1.0);
    EXPECT_TRUE(job.SumAformula(other, false)) << c.what;
    EXPECT_EQ(FormulaOf(job), c.sum) << c.what;
}

// Weights into volumes: 1.85 of colorant 1 becomes 1 and 2.5 of colorant 2 becomes 2, giving 10+1
// and 2. Volumes into weights: 18.5 + 1×1.85 = 20.35. Tenths shown: 1 is added as 10, giving 110.
INSTANTIATE_TEST_SUITE_P(
    Cases, MergeUnitsTest,
    testing::Values(UnitsCase{"weights into volumes", 0, 1, "1,10", 1, "1,1.85,2,2.5", "1,11,2,2"},
                    UnitsCase{"volumes into weights", 1, 1, "1,18.5", 0, "1,1", "1,20.35"},
                    UnitsCase{"into tenths shown", 0, 10, "1,100", 0, "1,1", "1,110"}));

// What is set up for a merge that cannot be made: this job and the other job.
struct RefusedCase {
    const char* what;
    // Changes either job after both are filled the same way, so each case differs from an accepted
    // merge in one respect only.
    std::function<void(Zo_Formula& mine, Zo_Formula& other)> setUp;
    bool resizeToThisCan;
};

class RefusedMergeTest : public FormulaJobTest, public testing::WithParamInterface<RefusedCase> {};

TEST_P(RefusedMergeTest, TheJobStaysAsItWas) {
    const RefusedCase& c = GetParam();
    // Both the sum and the difference are tried, each on freshly filled jobs.
    for (const bool add : {true, false}) {
        Zo_Formula job;
        Zo_Formula other;
        Fill(job, "1,10,2,3", 1000.0, PlainBase(1, 1000.0));
        Fill(other, "1,5", 1000.0, PlainBase(1, 1000.0));
        c.setUp(job, other);
        // Written serializes the whole job, so matching strings show a refused merge changed
        // nothing at all.
        const std::string before = job_test::Written(job);
        const bool merged =
            add ? job.SumAformula(other, c.resizeToThisCan) : job.SubtractAformula(other, c.resizeToThisCan);
        EXPECT_FALSE(merged) << c.what << (add ? " (sum)" : " (difference)");
        EXPECT_EQ(job_test::Written(job), before) << c.what << (add ? " (sum)" : " (difference)");
    }
}

// One colorant, kUnknown, with amount 1. kNoWeightFrm below is built the same way from kNoWeight.
const std::string kUnknownFrm = std::to_string(kUnknown) + ",1";
const std::string kNoWeightFrm = std::to_string(kNoWeight) + ",1";

INSTANTIATE_TEST_SUITE_P(
    Cases, RefusedMergeTest,
    testing::Values(
        RefusedCase{"another plain base",
                    [](Zo_Formula&, Zo_Formula& other) { other.SetBaseAndCan(PlainBase(2, 1000.0)); }, false},
        RefusedCase{
            "a blend into a plain base",
            [](Zo_Formula&, Zo_Formula& other) { other.SetYBas(BlendedBase("1,1", 0, 6, 1000.0, 900.0)); },
            false},
        RefusedCase{
            "a plain base into a blend",
            [](Zo_Formula& mine, Zo_Formula&) { mine.SetYBas(BlendedBase("1,1", 0, 6, 1000.0, 900.0)); },
            false},
        RefusedCase{"this can has no size",
                    [](Zo_Formula& mine, Zo_Formula&) { Fill(mine, "1,10", 1000.0, PlainBase(1, 0.0)); },
                    false},
        RefusedCase{
            "amounts for a weighed reference",
            [](Zo_Formula&, Zo_Formula& other) { Fill(other, "1,5", 1000.0, PlainBase(1, 1000.0), 1); },
            false},
        RefusedCase{"a weight of an unknown colorant",
                    [](Zo_Formula&, Zo_Formula& other) {
                        // The other formula is given in weight units, and its colorant cannot be
                        // converted to a volume.
                        Fill(other, kUnknownFrm.c_str(), 1000.0, PlainBase(1, 1000.0));
                        other.SetUnit(1, 1.0, 1.0, 1.0);
                    },
                    false},
        RefusedCase{"a volume of a colorant of no specific weight shown as weight",
                    [](Zo_Formula& mine, Zo_Formula& other) {
                        // This job shows weights, while the other gives a volume of a colorant
                        // that cannot be converted to one.
                        mine.SetUnit(1, 1.0, 1.0, 1.0);
                        Fill(other, kNoWeightFrm.c_str(), 1000.0, PlainBase(1, 1000.0));
                    },
                    false},
        RefusedCase{
            "the other formula does not read",
            [](Zo_Formula&, Zo_Formula& other) { Fill(other, "1,5,2", 1000.0, PlainBase(1, 1000.0)); },
            false},
        RefusedCase{"this formula does not read",
                    [](Zo_Formula& mine, Zo_Formula&) { Fill(mine, "1,10,2", 1000.0, PlainBase(1, 1000.0)); },
                    false},
        RefusedCase{"no reference to resize from",
                    [](Zo_Formula&, Zo_Formula& other) { Fill(other, "1,5", 0.0, PlainBase(1, 500.0)); },
                    true},
        RefusedCase{"a blend component the tables do not know",
                    [](Zo_Formula& mine, Zo_Formula& other) {
                        // Both jobs are blends, but one component of the other blend is not in the
                        // tables.
                        mine.SetYBas(BlendedBase("1,1", 0, 5, 1000.0, 900.0));
                        other.SetYBas(BlendedBase(kUnknownFrm.c_str(), 0, 6, 1000.0, 900.0));
                    },
                    false}));

// The two blended bases, whether to add or take away, and the blend text, fill and specific weight
// expected.
struct BlendCase {
    const char* what;
    Zo_BaseAndCan mine, other;
    bool add;
    const char* blend;
    double fillQ, specW;
};

class BlendMergeTest : public FormulaJobTest, public testing::WithParamInterface<BlendCase> {};

// Both formulas are "2,1", so a sum gives "2,2" and a difference leaves nothing. The base becomes
// a blend with no ids or description, weight fill 0, and this job's weight mode.
TEST_P(BlendMergeTest, TwoBlendsMakeAManualBlend) {
    const BlendCase& c = GetParam();
    Zo_Formula job;
    Fill(job, "2,1", 1000.0, c.mine);
    Zo_Formula other;
    Fill(other, "2,1", 1000.0, c.other);
    EXPECT_TRUE(c.add ? job.SumAformula(other, false) : job.SubtractAformula(other, false)) << c.what;
    EXPECT_EQ(FormulaOf(job), c.add ? "2,2" : "") << c.what;
    const Zo_BaseAndCan base = BaseOf(job);
    EXPECT_EQ(base.BaseFrm, c.blend) << c.what;
    EXPECT_EQ(base.BasId, 0) << c.what;
    EXPECT_EQ(base.BaseFrmId, 0) << c.what;
    EXPECT_EQ(base.BaseDescr, "") << c.what;
    EXPECT_NEAR(base.Fill_Q, c.fillQ, 1e-6) << c.what;
    EXPECT_EQ(base.Fill_W, 0.0) << c.what;
    EXPECT_NEAR(base.Spec_W, c.specW, 1e-5) << c.what;
    EXPECT_EQ(base.BaseWeightMode, c.mine.BaseWeightMode) << c.what;
}

// Volume shares: component 1 has 540+500 = 1040 and component 3 has 360, so the total is 1400 and
// the shares are 1040/1400 = 0.742857 and 360/1400. Taking 540 of component 1 away leaves
// component 3 alone at 360. The weight-share case expects 1000 divided by the sum of share over
// specific weight.
INSTANTIATE_TEST_SUITE_P(
    Cases, BlendMergeTest,
    testing::Values(BlendCase{"volume shares", BlendedBase("1,0.6,3,0.4", 0, 5, 1000, 900),
                              BlendedBase("1,1", 0, 6, 1000, 500), true, "1,0.742857,3,0.257143", 1400,
                              1631.4285716},
                    BlendCase{"a component taken out whole", BlendedBase("1,0.6,3,0.4", 0, 5, 1000, 900),
                              BlendedBase("1,1", 0, 6, 1000, 540), false, "3,1.000000", 360, 1000},
                    BlendCase{"weight shares and an empty blend",
                              BlendedBase("1,0.5,2,0.5", 1, 5, 1000, 1000), BlendedBase("", 0, 6, 1000, 500),
                              true, "1,0.500000,2,0.500000", 1000, 1000 / (0.5 / 1.85 + 0.5 / 1.25)},
                    BlendCase{"everything taken out", BlendedBase("1,1", 1, 5, 1000, 500),
                              BlendedBase("1,1", 0, 6, 1000, 500), false, "", 0, 0}));

}  // namespace
