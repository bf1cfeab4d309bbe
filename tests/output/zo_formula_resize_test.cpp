// A job's formulas resized to its base and can, the colorants its base brings, the quantity it
// puts into the can, and the job moved to another can size.
#include <gtest/gtest.h>

#include <string>

#include "job/job_access.h"
#include "output/formula_job_fixture.h"
#include "tables/table_set.h"

namespace {

using output_test::Fill;
using output_test::FormulaJobTest;
using output_test::FormulaOf;
using output_test::kDataId;
using output_test::PlainBase;
using output_test::ReadText;

// Uses the formula fixture unchanged for the base-and-can record tests.
class JobBaseAndCanTest : public FormulaJobTest {};

// GetBaseAndCan returns 0 for a negative can size, yet it copies the fields out. H_min and H_max
// come back as preset, so it leaves them alone.
TEST_F(JobBaseAndCanTest, ANegativeCanSizeIsReportedButCopied) {
    Zo_Formula job;
    Zo_BaseAndCan bc = PlainBase(1, -5.0);
    job.SetBaseAndCan(bc);
    Zo_BaseAndCan out;
    out.H_min = 3;
    out.H_max = 9;
    EXPECT_EQ(job.GetBaseAndCan(out), 0);
    EXPECT_EQ(out.Nom_Q, -5.0);
    EXPECT_EQ(out.CanId, 2);
    EXPECT_EQ(out.BasId, 1);
    EXPECT_EQ(out.Fill_Q, 950.0);
    EXPECT_EQ(out.BaseCode, "Base 1");
    EXPECT_EQ(out.H_min, 3);
    EXPECT_EQ(out.H_max, 9);
}

// A record that brings its own custom fill is accepted (returns 1) and stored whole: base 2, can
// 2500 and the custom fill.
TEST_F(JobBaseAndCanTest, ARecordWithItsOwnCustomFillIsStoredWhole) {
    Zo_Formula job;
    Fill(job, "1,10", 1000.0, PlainBase(1, 1000.0));
    Zo_BaseAndCan bc = PlainBase(2, 2500.0);
    bc.Fill_QC = 880.0;
    EXPECT_EQ(job.SetBaseAndCan(bc), 1);
    Zo_BaseAndCan out;
    job.GetBaseAndCan(out);
    EXPECT_EQ(out.BasId, 2);
    EXPECT_EQ(out.Fill_QC, 880.0);
    EXPECT_EQ(out.Nom_Q, 2500.0);
}

// When the job already has a custom fill, both setters return 0 and the serialized job is
// unchanged.
TEST_F(JobBaseAndCanTest, ACanIsRefusedUnderACustomFill) {
    Zo_Formula job;
    Zo_BaseAndCan bc = PlainBase(1, 1000.0);
    bc.Fill_QC = 900.0;
    Fill(job, "1,10", 1000.0, bc);
    const std::string before = job_test::Written(job);
    EXPECT_EQ(job.SetBaseAndCan(PlainBase(2, 2500.0)), 0);
    EXPECT_EQ(job.SetYCan(PlainBase(2, 2500.0)), 0);
    EXPECT_EQ(job_test::Written(job), before);
}

struct ResizeCase {
    const char* what;
    double refQty;
    Zo_BaseAndCan bc;
    int result;
    const char* text;
    double nomQ0;
    int canWeight0;
};

// Sets the weighed-can flag and the custom fill on a copy of the record.
Zo_BaseAndCan WithCan(Zo_BaseAndCan bc, int canWeight, double fillQC = 0.0) {
    bc.CanWeight = canWeight;
    bc.Fill_QC = fillQC;
    return bc;
}

class JobResizeTest : public FormulaJobTest, public testing::WithParamInterface<ResizeCase> {};

// GetResizedFrm writes the formula resized to the job's can into the frame, together with the can
// size and weighed-can flag it was resized for.
TEST_P(JobResizeTest, TheFormulaFollowsTheJobsCan) {
    const ResizeCase& c = GetParam();
    Zo_Formula job;
    Fill(job, "1,10,2,3", c.refQty, c.bc);
    Zo_Frm frame;
    EXPECT_EQ(job.GetResizedFrm(frame), c.result) << c.what;
    EXPECT_STREQ(frame.get(), c.text) << c.what;
    EXPECT_EQ(frame.m_Nom_Q0, c.nomQ0) << c.what;
    EXPECT_EQ(frame.m_CanWeight0, c.canWeight0) << c.what;
}

// 2500/1000 scales 10 to 25. A weighed can goes through the fills, 10×1200/950 = 12.6315789. A
// custom fill gives 10×950/475 = 20. A can of no size returns 1 with the formula as it is. With no
// reference the result is 0, and so are the size and the flag.
INSTANTIATE_TEST_SUITE_P(
    Cases, JobResizeTest,
    testing::Values(
        ResizeCase{"a larger can", 1000.0, output_test::PlainBase(1, 2500.0), 1, "1,25,2,7.5", 2500.0, 0},
        ResizeCase{"a weighed can, through the fills", 1000.0, WithCan(output_test::PlainBase(1, 1000.0), 1),
                   1, "1,12.6315789,2,3.7894737", 1000.0, 1},
        ResizeCase{"a custom fill", 1000.0, WithCan(output_test::PlainBase(1, 1000.0), 0, 475.0), 1,
                   "1,20,2,6", 1000.0, 0},
        ResizeCase{"a can of no size: nothing to do", 1000.0, output_test::PlainBase(1, 0.0), 1, "1,10,2,3",
                   1000.0, 0},
        ResizeCase{"no reference quantity: the job frame unchanged", 0.0,
                   WithCan(output_test::PlainBase(1, 2500.0), 1), 0, "1,10,2,3", 0.0, 0}));

// The frame takes all four unit values set on the job.
TEST_F(FormulaJobTest, TheResizedFrameCarriesTheJobsUnitsInForce) {
    Zo_Formula job;
    Fill(job, "1,10", 1000.0, PlainBase(1, 1000.0));
    job.SetUnit(1, 1000.0, 2.0, 3.0);
    Zo_Frm frame;
    ASSERT_EQ(job.GetResizedFrm(frame), 1);
    EXPECT_EQ(frame.m_Units.m_bWeightMode, 1);
    EXPECT_EQ(frame.m_Units.m_dUnit, 1000.0);
    EXPECT_EQ(frame.m_Units.m_dFraction, 2.0);
    EXPECT_EQ(frame.m_Units.m_dFraction2, 3.0);
}

TEST_F(FormulaJobTest, TheOtherFormulasOfAJobAreResizedAlike) {
    Zo_Formula job;
    HFormula::AcceptExtAdditive = 1;  // external additives are read only when asked for
    // Reads job text with a formula on reference 1000 and @CNX, @CNC and @FRA records.
    const int read = ReadText(job,
                              "@UNT   1.0000  1.0000  \n@FRM   #0   \"1,10\" 1000.0000  \n@CNX   \"2,4\" \n"
                              "@CNC   \"3,8\" \n@FRA   #5 \"Hardener\" \"0.5\" \n");
    // Reset before the ASSERT, so a failed read cannot leave the global flag set for later tests.
    HFormula::AcceptExtAdditive = 0;
    ASSERT_EQ(read, 1);
    // A 500 can halves every formula: 4 to 2, 8 to 4 and 0.5 to 0.25.
    ASSERT_EQ(job.SetBaseAndCan(PlainBase(1, 500.0)), 1);

    Zo_Frm frame;
    EXPECT_EQ(job.GetResizedCnx(frame), 1);
    EXPECT_STREQ(frame.get(), "2,2");
    EXPECT_EQ(frame.m_Nom_Q0, 500.0);
    EXPECT_EQ(job.GetResizedCnc(frame), 1);
    EXPECT_STREQ(frame.get(), "3,4");
    EXPECT_EQ(job.GetResizedFrmExternalAdditive(frame), 1);
    EXPECT_STREQ(frame.get(), "5,0.25");
}

// With no @CNX, @CNC or @FRA record, each getter returns 0 and the frame keeps what it held.
TEST_F(FormulaJobTest, AbsentFormulasLeaveTheFrameAlone) {
    Zo_Formula job;
    Fill(job, "1,10", 1000.0, PlainBase(1, 500.0));
    Zo_Frm frame;
    frame.set("9,9");
    EXPECT_EQ(job.GetResizedCnx(frame), 0);
    EXPECT_EQ(job.GetResizedCnc(frame), 0);
    EXPECT_EQ(job.GetResizedFrmExternalAdditive(frame), 0);
    EXPECT_STREQ(frame.get(), "9,9");
}

struct BaseFrameCase {
    const char* what;
    Zo_BaseAndCan bc;
    int weightUnits;
    double unit, fraction;
    int result;
    const char* text;
    double nomQ0, fillQ, fillW;
};

class BaseFrameTest : public FormulaJobTest, public testing::WithParamInterface<BaseFrameCase> {};

// GetBaseYFrm writes the blend components as colorants for the can, copies the blend text, and
// returns the fill and weight fill through the pointers.
TEST_P(BaseFrameTest, TheColorantsTheBaseBringsIntoTheCan) {
    const BaseFrameCase& c = GetParam();
    Zo_Formula job;
    Fill(job, "2,1", 1000.0, c.bc);
    job.SetUnit(c.weightUnits, c.unit, c.fraction, 1.0);
    Zo_Frm frame;
    frame.set("9,9");
    yformula blend;
    double fillQ = -1.0, fillW = -1.0;
    EXPECT_EQ(job.GetBaseYFrm(frame, &blend, &fillQ, &fillW), c.result) << c.what;
    EXPECT_STREQ(frame.get(), c.text) << c.what;
    EXPECT_EQ(frame.m_Nom_Q0, c.nomQ0) << c.what;
    EXPECT_DOUBLE_EQ(fillQ, c.fillQ) << c.what;
    EXPECT_DOUBLE_EQ(fillW, c.fillW) << c.what;
    if (c.result == 1) {
        EXPECT_EQ(frame.m_Units.m_bWeightMode, c.weightUnits) << c.what;
        EXPECT_EQ(frame.m_Units.m_dUnit, c.unit) << c.what;
        EXPECT_EQ(frame.m_Units.m_dFraction, c.fraction) << c.what;
        EXPECT_STREQ(blend.get(), c.bc.BaseFrm.c_str()) << c.what;
    }
}

// Builds a blended base with the third argument of BlendedBase fixed at 5 and the can at 1000
// unless given.
Zo_BaseAndCan Blend(const char* text, int weightShares, double fillQ, double nomQ = 1000.0) {
    return output_test::BlendedBase(text, weightShares, 5, nomQ, fillQ);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, BaseFrameTest,
    testing::Values(
        BaseFrameCase{"volume shares in volume units", Blend("1,0.6,3,0.4", 0, 900), 0, 1, 1, 1,
                      "1,540,3,360", 900, 900, 1170},
        BaseFrameCase{"volume shares shown as weights", Blend("1,0.6,3,0.4", 0, 900), 1, 1, 1, 1,
                      "1,999,3,360", 900, 900, 1170},
        BaseFrameCase{"display units of a thousand", Blend("1,0.6,3,0.4", 0, 900), 0, 1000, 1, 1,
                      "1,0.54,3,0.36", 900, 900, 1170},
        BaseFrameCase{"weight shares shown as volumes", Blend("1,0.5,2,0.5", 1, 1000), 0, 1, 1, 1,
                      "1,351.351351351,2,520", 1000, 1000, 1300},
        BaseFrameCase{"a plain base brings nothing", output_test::PlainBase(1, 1000), 0, 1, 1, 0, "", 0, 0,
                      0},
        BaseFrameCase{"a blend that does not read", Blend("1,0.5,3", 0, 900), 0, 1, 1, 0, "", 0, 0, 0},
        BaseFrameCase{"a can of no size", Blend("1,0.6,3,0.4", 0, 900, 0.0), 0, 1, 1, 0, "", 0, 0, 0},
        BaseFrameCase{"a component the tables do not know", Blend("1,0.6,99,0.4", 0, 900), 0, 1, 1, 0, "", 0,
                      0, 0},
        BaseFrameCase{"weight units never set", Blend("1,0.6,3,0.4", 0, 900), 1, -1, -1, 0, "", 0, 0, 0}));

// A formula, the units it is shown in, the weighed-can flag, whether the total is a weight,
// whether the base is left out, and the total expected.
struct TotalCase {
    const char* what;
    const char* frm;
    int weightUnits;
    double unit, fraction;
    int canWeight;
    bool toWeight, colorantsOnly;
    double total;
};

class TotalQuantityTest : public FormulaJobTest, public testing::WithParamInterface<TotalCase> {};

TEST_P(TotalQuantityTest, WhatTheJobPutsIntoTheCan) {
    const TotalCase& c = GetParam();
    Zo_Formula job;
    Zo_BaseAndCan bc = PlainBase(1, 1000.0);
    bc.CanWeight = c.canWeight;
    Fill(job, c.frm, 1000.0, bc);
    job.SetUnit(c.weightUnits, c.unit, c.fraction, 1.0);
    CZotable tables;
    // The tables behind kDataId supply the specific weights used to convert.
    tables.SetDataId(kDataId);
    EXPECT_NEAR(job.CalcolateTotalQuantity(&tables, c.toWeight, c.colorantsOnly), c.total, 1e-9) << c.what;
}

// 2+3 = 5. Adding the base fill gives 5+950 = 955. By weight, 2×1.85+3×1.25 = 7.45, and
// 7.45+950×1.3 = 1242.45 with the base. Tenths give 5/10. Shown weights make volumes 1.85/1.85 +
// 2.5/1.25 = 3. A weighed can adds the 1200 weight fill. Any colorant that cannot be converted
// makes the whole total 0.
INSTANTIATE_TEST_SUITE_P(
    Cases, TotalQuantityTest,
    testing::Values(TotalCase{"colorants by volume", "1,2,2,3", 0, 1, 1, 0, false, true, 5},
                    TotalCase{"with the base", "1,2,2,3", 0, 1, 1, 0, false, false, 955},
                    TotalCase{"colorants by weight", "1,2,2,3", 0, 1, 1, 0, true, true, 7.45},
                    TotalCase{"with the base by weight", "1,2,2,3", 0, 1, 1, 0, true, false, 1242.45},
                    TotalCase{"tenths shown", "1,2,2,3", 0, 1, 10, 0, false, true, 0.5},
                    TotalCase{"weights shown", "1,1.85,2,2.5", 1, 1, 1, 0, false, true, 3},
                    TotalCase{"weights shown, weight asked", "1,1.85,2,2.5", 1, 1, 1, 0, true, true, 4.35},
                    TotalCase{"a weighed can takes the weight fill", "1,2,2,3", 0, 1, 1, 1, false, false,
                              1205},
                    TotalCase{"an unknown colorant has no weight", "1,2,99,3", 0, 1, 1, 0, true, false, 0},
                    TotalCase{"nor a colorant of no specific weight", "1,2,4,3", 0, 1, 1, 0, true, true, 0},
                    TotalCase{"nor a volume from a shown weight", "99,1", 1, 1, 1, 0, false, true, 0}));

// With no tables a volume total still adds up, but a weight total is 0.
TEST_F(FormulaJobTest, WithoutTablesOnlyVolumesAreTotalled) {
    Zo_Formula job;
    Fill(job, "1,2,2,3", 1000.0, PlainBase(1, 1000.0));
    EXPECT_EQ(job.CalcolateTotalQuantity(nullptr, false, true), 5.0);
    EXPECT_EQ(job.CalcolateTotalQuantity(nullptr, true, true), 0.0);
}

class ResizeToCanTest : public FormulaJobTest {
  protected:
    // Reads the can size alone, passing null for the outputs it does not need. RefQty reads the
    // reference quantity the same way.
    static double NomQ(const Zo_Formula& job) {
        double nomQ = 0.0;
        job.GetCan(nullptr, &nomQ, nullptr);
        return nomQ;
    }
    static double RefQty(const Zo_Formula& job) {
        double refQty = 0.0;
        job.GetFrm(nullptr, &refQty);
        return refQty;
    }
};

TEST_F(ResizeToCanTest, TheJobMovesToAnotherCanSize) {
    Zo_Formula job;
    Fill(job, "1,10,2,3", 1000.0, PlainBase(1, 1000.0));
    // The new can is 2.5 times the old, so every amount and the reference scale by 2.5.
    EXPECT_EQ(ResizeFormulaToCan(&job, nullptr, 2500.0, false), 1);
    EXPECT_EQ(job.GetCan(nullptr, nullptr, nullptr), 2);  // the can id stays
    EXPECT_EQ(NomQ(job), 2500.0);
    EXPECT_EQ(FormulaOf(job), "1,25,2,7.5");
    EXPECT_EQ(RefQty(job), 2500.0);
    EXPECT_EQ(job.GetClr(nullptr), 0);  // no longer the colour's own formula
}

TEST_F(ResizeToCanTest, AWeighedCanTakesTheFormulaByWeight) {
    Zo_Formula job;
    Fill(job, "1,9.5", 1000.0, PlainBase(1, 1000.0));
    EXPECT_EQ(ResizeFormulaToCan(&job, nullptr, 2000.0, true), 1);
    int canWeight = 0;
    job.GetCan(nullptr, nullptr, &canWeight);
    EXPECT_EQ(canWeight, 1);
    EXPECT_EQ(FormulaOf(job), "1,24");  // 9.5 * 1200 / 950, then 1000 -> 2000
    std::string frm;
    double nomQ0 = 0, unit = 0, fraction = 0, fraction2 = 0;
    int canWeight0 = 0, weightMode = 0, lqnt = 0;
    // The dosed data records that the formula was resized for a weighed can.
    job.GetActualDosedFormulaData(&frm, &nomQ0, &canWeight0, &unit, &fraction, &fraction2, &weightMode,
                                  &lqnt);
    EXPECT_EQ(canWeight0, 1);
}

// Under a custom fill the can size is refused and stays 1000, yet the call returns 1 and leaves
// the formula resized to that can, 10×950/475.
TEST_F(ResizeToCanTest, ARefusedCanStillResizesTheFormulaToTheCanItKeeps) {
    Zo_Formula job;
    Zo_BaseAndCan bc = PlainBase(1, 1000.0);
    bc.Fill_QC = 475.0;
    Fill(job, "1,10", 1000.0, bc);
    Zo_Frm expected;
    ASSERT_EQ(job.GetResizedFrm(expected), 1);
    EXPECT_EQ(ResizeFormulaToCan(&job, nullptr, 2500.0, false), 1);
    EXPECT_EQ(NomQ(job), 1000.0);
    EXPECT_EQ(FormulaOf(job), expected.get());
}

// Each call returns 1 and stores the can size given, even zero or negative, but the formula and
// its reference are left as they were.
TEST_F(ResizeToCanTest, BadSizesLeaveTheFormula) {
    struct Case {
        const char* what;
        double refQty, nomQ, expectedRef;
    };
    for (const Case& c :
         {Case{"a can of no size", 1000.0, 0.0, 1000.0}, Case{"a negative size", 1000.0, -1.0, 1000.0},
          Case{"a formula of no reference", 0.0, 2500.0, 0.0}}) {
        Zo_Formula job;
        Fill(job, "1,10,2,3", c.refQty, PlainBase(1, 1000.0));
        EXPECT_EQ(ResizeFormulaToCan(&job, nullptr, c.nomQ, false), 1) << c.what;
        EXPECT_EQ(NomQ(job), c.nomQ) << c.what;
        EXPECT_EQ(FormulaOf(job), "1,10,2,3") << c.what;
        EXPECT_EQ(RefQty(job), c.expectedRef) << c.what;
    }
}

// A null job is the only case here that returns 0.
TEST(ResizeFormulaToCan, NoJobNothingDone) {
    EXPECT_EQ(ResizeFormulaToCan(nullptr, nullptr, 1000.0, false), 0);
}

}  // namespace
