/*
 * Checks the plain record types of the formula layer. It covers how Zo_BaseAndCan derives the
 * current fill of a can, what Clear resets in each record, how Zo_Base becomes a manual base and
 * how Zo_Substrate guards its custom background colour. It also checks how Zo_Frm::resize rescales
 * a formula text from its reference can to another can. Each resize case passes a frame text, its
 * reference weight mode and nominal quantity, and a target can, then compares the result flag, the
 * rewritten text and the updated reference.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <limits>
#include <string>

#include "formula/zo_base_and_can.h"
#include "formula/zo_frm.h"
#include "formula/zo_substrate.h"
#include "formula/zo_units.h"

namespace {

Zo_BaseAndCan VolumeCan(double nom_q, double fill_q, double spec_w) {
    Zo_BaseAndCan bc;
    bc.Nom_Q = nom_q;
    bc.Fill_Q = fill_q;
    bc.Spec_W = spec_w;
    return bc;
}

TEST(BaseAndCanTest, CurrentFillQuantityUsesCustomFillWhenSet) {
    Zo_BaseAndCan bc = VolumeCan(2500, 950, 1300);
    double quantity = 0, weight = 0;
    // The expected quantity 2375 is Nom_Q 2500 × 950 / 1000, and the weight 3087.5 is 2375 × 1300
    // / 1000. Once Fill_QC 900 is set it takes the place of Fill_Q, giving 2250.
    EXPECT_EQ(bc.GetCurrentFillQuantity(quantity, weight), 1);
    EXPECT_DOUBLE_EQ(quantity, 2375.0);
    EXPECT_DOUBLE_EQ(weight, 3087.5);
    EXPECT_EQ(bc.HasCustomQuantities(), 0);

    bc.Fill_QC = 900;
    EXPECT_EQ(bc.GetCurrentFillQuantity(quantity, weight), 1);
    EXPECT_DOUBLE_EQ(quantity, 2250.0);
    EXPECT_EQ(bc.HasCustomQuantities(), 1);
}

TEST(BaseAndCanTest, CurrentFillQuantityOfAWeightCan) {
    Zo_BaseAndCan bc = VolumeCan(1000, 950, 0);
    bc.CanWeight = 1;
    bc.Fill_W = 1200;
    double quantity = 0, weight = -1;
    // In a weight can Fill_W is used, so 1000 × 1200 / 1000 gives 1200; setting Fill_WC to 1100
    // then gives 1100.
    EXPECT_EQ(bc.GetCurrentFillQuantity(quantity, weight), 1);
    EXPECT_DOUBLE_EQ(quantity, 1200.0);
    EXPECT_EQ(weight, 0.0);  // no specific weight, no weight
    bc.Fill_WC = 1100;
    bc.GetCurrentFillQuantity(quantity, weight);
    EXPECT_DOUBLE_EQ(quantity, 1100.0);
    EXPECT_EQ(bc.HasCustomQuantities(), 1);

    Zo_BaseAndCan empty;
    // A default record has no can size, so the call reports 0.
    EXPECT_EQ(empty.GetCurrentFillQuantity(quantity, weight), 0);
}

TEST(BaseAndCanTest, ClearRestoresDefaultsInBothParts) {
    Zo_BaseAndCan bc = VolumeCan(2500, 950, 1300);
    bc.BasId = 4;
    bc.BaseIsDispensable = 0;
    bc.BaseFrm = "1,2";
    bc.CanId = 7;
    bc.CanDescr = "2.5 L";
    bc.H_max = 30;
    bc.Clear();
    EXPECT_EQ(bc.BasId, 0);
    // BaseIsDispensable returns to 1, not 0, so Clear is not a plain zero fill.
    EXPECT_EQ(bc.BaseIsDispensable, 1);
    EXPECT_EQ(bc.BaseFrm, "");
    EXPECT_EQ(bc.Spec_W, 0.0);
    EXPECT_EQ(bc.CanId, 0);
    EXPECT_EQ(bc.Nom_Q, 0.0);
    EXPECT_EQ(bc.CanDescr, "");
    EXPECT_EQ(bc.H_max, 0);
}

TEST(BaseTest, ManualBaseTakesWhicheverArgumentIsGiven) {
    Zo_Base base;
    base.BasId = 3;
    base.BaseCode = "B3";
    base.BaseDescr = "white";
    base.BaseFrm = "1,1";
    base.BaseWeightMode = 1;
    base.Fill_Q = 950;
    // A frame text with a null mode pointer clears id, code and description and takes the frame.
    // BaseWeightMode and Fill_Q are left alone.
    base.SetAsManualBase("5,0.5,6,0.5", nullptr);
    EXPECT_EQ(base.BasId, 0);
    EXPECT_EQ(base.BaseCode, "");
    EXPECT_EQ(base.BaseDescr, "");
    EXPECT_EQ(base.BaseFrm, "5,0.5,6,0.5");
    EXPECT_EQ(base.BaseWeightMode, 1);
    EXPECT_EQ(base.Fill_Q, 950.0);
    const int volume = 0;
    // With only the mode pointer the frame is kept, and the mode is taken from the pointed-to
    // value.
    base.SetAsManualBase(nullptr, &volume);
    EXPECT_EQ(base.BaseFrm, "5,0.5,6,0.5");
    EXPECT_EQ(base.BaseWeightMode, 0);
}

TEST(SubstrateTest, CustomColourNeedsAnIdAndValidValues) {
    double curve[16];
    std::fill(curve, curve + 16, 0.5);
    Zo_Substrate s;
    EXPECT_FALSE(s.SetCustomBackColor("ivory", curve));  // no id yet
    double out[16] = {};
    std::string name = "stale";
    // A failed read empties the name and sets all 16 values to -1.
    EXPECT_FALSE(s.GetCustomBackColor(&name, out));
    EXPECT_EQ(name, "");
    EXPECT_TRUE(std::all_of(out, out + 16, [](double v) { return v == -1.0; }));

    // Zero is refused as an id.
    EXPECT_FALSE(s.SetID(0));
    EXPECT_TRUE(s.SetID(12));
    EXPECT_EQ(s.GetID(), 12);
    // A negative value or a NaN anywhere in the curve refuses the whole colour, and no colour is
    // left set.
    curve[5] = -0.1;
    EXPECT_FALSE(s.SetCustomBackColor("ivory", curve));
    curve[5] = std::numeric_limits<double>::quiet_NaN();
    EXPECT_FALSE(s.SetCustomBackColor("ivory", curve));
    EXPECT_FALSE(s.HasCustomColor());

    curve[5] = 0.0;
    EXPECT_TRUE(s.SetCustomBackColor("ivory", curve));
    EXPECT_TRUE(s.HasCustomColor());
    // A null name pointer is accepted, and only the values are read.
    EXPECT_TRUE(s.GetCustomBackColor(nullptr, out));
    EXPECT_EQ(out[5], 0.0);
    EXPECT_EQ(out[0], 0.5);

    // The copy keeps its own colour after the original is reset. ResetCustomBackColor keeps the
    // id, while Clear drops it back to 0.
    Zo_Substrate copy = s;
    s.ResetCustomBackColor();
    EXPECT_FALSE(s.HasCustomColor());
    EXPECT_EQ(s.GetID(), 12);
    EXPECT_TRUE(copy.GetCustomBackColor(&name, nullptr));
    EXPECT_EQ(name, "ivory");
    copy.Clear();
    EXPECT_EQ(copy.GetID(), 0);
    EXPECT_FALSE(copy.HasCustomColor());
}

TEST(UnitsTest, ClearKeepsTheName) {
    Zo_Units units;
    units.m_sName = "oz";
    units.m_dUnit = 28.0;
    units.m_dFraction = 48.0;
    units.m_dFraction2 = 2.0;
    units.m_bWeightMode = 1;
    // Clear resets the three factors to 1 and the weight mode to 0, but keeps m_sName.
    units.Clear();
    EXPECT_EQ(units.m_sName, "oz");
    EXPECT_EQ(units.m_dUnit, 1.0);
    EXPECT_EQ(units.m_dFraction, 1.0);
    EXPECT_EQ(units.m_dFraction2, 1.0);
    EXPECT_EQ(units.m_bWeightMode, 0);
}

TEST(FrameTest, ClearAndIsEmpty) {
    Zo_Frm frm;
    EXPECT_EQ(frm.IsEmpty(), 1);
    frm.set("1,2");
    frm.m_SlaveId = 5;
    frm.m_CanWeight0 = 1;
    frm.m_Nom_Q0 = 1000;
    frm.m_Units.m_sName = "L";
    frm.m_Units.m_dUnit = 3;
    EXPECT_EQ(frm.IsEmpty(), 0);
    // After Clear the units name survives, while the slave id, the reference mode and the nominal
    // quantity return to 0 and the unit to 1.
    frm.Clear();
    EXPECT_EQ(frm.IsEmpty(), 1);
    EXPECT_EQ(frm.m_SlaveId, 0);
    EXPECT_EQ(frm.m_CanWeight0, 0);
    EXPECT_EQ(frm.m_Nom_Q0, 0.0);
    EXPECT_EQ(frm.GetUnits().m_dUnit, 1.0);
    EXPECT_EQ(frm.GetUnits().m_sName, "L");
}

struct FrameResizeCase {
    const char* what;
    const char* text;
    int frame_weight;
    double frame_nom_q;
    // The can the frame is resized into, built by Can below.
    Zo_BaseAndCan bc;
    int result;
    const char* expected_text;
    int expected_weight;
    double expected_nom_q;
};

// Fill_QC and Fill_WC default to 0, which the cases without a custom fill rely on.
Zo_BaseAndCan Can(int32_t can_id, double nom_q, int can_weight, double fill_q, double fill_w,
                  double fill_qc = 0, double fill_wc = 0) {
    Zo_BaseAndCan bc;
    bc.CanId = can_id;
    bc.Nom_Q = nom_q;
    bc.CanWeight = can_weight;
    bc.Fill_Q = fill_q;
    bc.Fill_W = fill_w;
    bc.Fill_QC = fill_qc;
    bc.Fill_WC = fill_wc;
    return bc;
}

class FrameResizeTest : public testing::TestWithParam<FrameResizeCase> {};

TEST_P(FrameResizeTest, ResizesToTheBaseAndCan) {
    const FrameResizeCase& c = GetParam();
    Zo_Frm frm;
    frm.set(c.text);
    frm.m_CanWeight0 = c.frame_weight;
    frm.m_Nom_Q0 = c.frame_nom_q;
    EXPECT_EQ(frm.resize(c.bc), c.result) << c.what;
    EXPECT_STREQ(frm.get(), c.expected_text) << c.what;
    EXPECT_EQ(frm.m_CanWeight0, c.expected_weight) << c.what;
    EXPECT_EQ(frm.m_Nom_Q0, c.expected_nom_q) << c.what;
}

INSTANTIATE_TEST_SUITE_P(
    Cases, FrameResizeTest,
    testing::Values(
        FrameResizeCase{"same mode, half the can", "1,10,2,4", 0, 1000, Can(7, 500, 0, 950, 1200), 1,
                        "1,5,2,2", 0, 500},
        FrameResizeCase{"no can size: nothing to do", "1,10", 0, 1000, Can(7, 0, 0, 950, 1200), 1, "1,10", 0,
                        1000},
        FrameResizeCase{"volume frame into a weight can", "1,10", 0, 1000, Can(7, 1000, 1, 950, 1140), 1,
                        "1,12", 1, 1000},
        FrameResizeCase{"weight frame into a volume can", "1,12", 1, 1000, Can(7, 1000, 0, 950, 1140), 1,
                        "1,10", 0, 1000},
        FrameResizeCase{"mode change needs both fills", "1,10", 0, 1000, Can(7, 1000, 1, 950, 0), 0, "1,10",
                        0, 1000},
        FrameResizeCase{"custom volume fill", "1,9", 0, 1000, Can(7, 1000, 0, 950, 1200, 900), 1, "1,9.5", 0,
                        1000},
        FrameResizeCase{"custom fill ignored without a can id", "1,9", 0, 1000,
                        Can(0, 1000, 0, 950, 1200, 900), 1, "1,9", 0, 1000},
        FrameResizeCase{"custom weight fill", "1,11", 1, 2000, Can(7, 1000, 1, 950, 1200, 0, 1100), 1, "1,6",
                        1, 1000},
        FrameResizeCase{"no reference size", "1,10", 0, 0, Can(7, 500, 0, 950, 1200), 0, "1,10", 0, 0},
        FrameResizeCase{"no reference size, weight can: not half converted", "1,10", 0, 0,
                        Can(7, 500, 1, 950, 1140), 0, "1,10", 0, 0},
        FrameResizeCase{"seven decimals", "1,1", 0, 3, Can(7, 1, 0, 950, 1200), 1, "1,0.3333333", 0, 1}));

}  // namespace
