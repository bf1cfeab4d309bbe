// The formula model on real tables: a small data set with one product and sub-product, its
// formula table and ruler at the sub-product level, and a local archive.
#include <gtest/gtest.h>

#include <string>

#include "formula/unit_conversion.h"
#include "formula/zo_base_and_can.h"
#include "formula/zo_frm.h"
#include "store/wdbase.h"
#include "support/dataset_builder.h"
#include "tables/table_set.h"

namespace {

using testing_support::DatasetBuilder;
using testing_support::FieldDef;
using testing_support::ScopedWorkstation;

// SetUp registers the data set under this id and hands it to tables_ through SetDataId.
constexpr uint32_t kDataId = 1;
const char kDataDir[] = "C:\\GDATA\\01\\";
// Colorant 14's code, 23 characters, which needs CODE widened to 24.
const std::string kLongCode(23, 'Q');

class FormulaTablesTest : public testing::Test {
  protected:
    void SetUp() override {
        // Builds one data set with product P1, sub-product S1 and a local archive, plus colorants,
        // bases and cans whose values the traces in the tests below use.
        DatasetBuilder data(kDataDir);
        data.Table(Y_PRODUCTS)
            .Row({{"ID", 1},
                  {"PATH", "P1"},
                  {"UNIT", 1.0},
                  {"FRACTION", 1000.0},
                  {"FRACTION2", 0.5},
                  {"WEIGHTMODE", true},
                  {"UNIT_NAME", "ml"}});
        data.ProductTable(Y_SUBPRODS, "P1").Row({{"ID", 1}, {"PATH", "S1"}});
        data.Table(Y_CNTS)
            .Row({{"ID", 10}, {"CODE", "W01"}, {"SPEC_W", 1250.0}, {"LOADING", 50.0}})
            .Row({{"ID", 11}, {"CODE", "K02"}, {"SPEC_W", 2000.0}, {"LOADING", 25.0}})
            .Row({{"ID", 12}, {"CODE", "Z03"}, {"SPEC_W", 0.0}, {"LOADING", 10.0}})
            .Row({{"ID", 13}, {"CODE", "P04"}, {"SPEC_W", 900.0}, {"PROD_KEY", 2}})  // another product's
            .Row({{"ID", 14}, {"CODE", kLongCode}, {"SPEC_W", 1000.0}})
            .Fields(WithWideCode(testing_support::DefaultFields(Y_CNTS)));
        data.Table(Y_BASES)
            .Row({{"ID", 3},
                  {"CODE", "B3"},
                  {"DESCR", "Deep"},
                  {"SPEC_W", 1300.0},
                  {"FILL_Q", 950.0},
                  {"FILL_W", 1235.0}})
            .Row({{"ID", 4}, {"CODE", "B4"}, {"DESCR", "Clear"}, {"SPEC_W", 1100.0}, {"FILL_Q", 900.0}});
        // Base 3's own formula, read into Zo_Base along with its weight mode.
        data.Table(Y_BASESFRM).Row({{"ID", 3}, {"FORMULA", "10,0.5,11,0.5"}, {"WEIGHTMODE", true}});
        data.Table(Y_CANS)
            .Row({{"ID", 7},
                  {"DESCR", "2.5 L"},
                  {"NOM_Q", 2500.0},
                  {"CAN_WEIGHT", 0.0},
                  {"H_MIN", 10.0},
                  {"H_MAX", 30.0}})
            .Row({{"ID", 8}, {"DESCR", "1 kg"}, {"NOM_Q", 1000.0}, {"CAN_WEIGHT", 1.0}});
        // The formula table at the sub-product level; record 2's formula has spaces around it and
        // no can.
        data.SubProductTable(Y_FRM, "P1", "S1")
            .Row({{"ID", 1}, {"BASE_ID", 3}, {"CAN_ID", 7}, {"FORMULA", "10,1,11,2"}})
            .Row({{"ID", 2}, {"BASE_ID", 4}, {"CAN_ID", 0}, {"FORMULA", "  10,1  "}});
        // Ruler rule "2" for base 3 (BA) and "1.5" for colorant 10 (CO), used as factors by the
        // traces below.
        data.SubProductTable(Y_RULER, "P1", "S1")
            .Row({{"ID", 1}, {"RTYPE", "BA"}, {"PTR_ID", 3}, {"RULE", "2"}})
            .Row({{"ID", 2}, {"RTYPE", "CO"}, {"PTR_ID", 10}, {"RULE", "1.5"}});
        // The archive gets the unit and can fields Zo_Frm reads from archive records; record 2
        // uses can 8 from the can table.
        data.LocalTable(Y_ARCHIVE)
            .AddField({"FORMULA", 'C', 254, 0})
            .AddField({"CAN_ID", 'C', 5, 0})
            .AddField({"CAN_WEIGHT", 'N', 1, 0})
            .AddField({"NOM_Q0", 'N', 10, 3})
            .AddField({"UNIT", 'N', 10, 4})
            .AddField({"FRACTION", 'N', 10, 4})
            .AddField({"WEIGHTMODE", 'L', 1, 0})
            .Row({{"ID", 1},
                  {"FORMULA", "10,4"},
                  {"CAN_ID", 0},
                  {"CAN_WEIGHT", 1.0},
                  {"NOM_Q0", 1500.0},
                  {"UNIT", 2.0},
                  {"FRACTION", 3.0},
                  {"WEIGHTMODE", true}})
            .Row({{"ID", 2}, {"FORMULA", "11,1"}, {"CAN_ID", 8}});
        data.Table(Y_SPECPROC)
            .Fields({{"ID", 'C', 5, 0}, {"FRM", 'C', 100, 0}})
            .Row({{"ID", 1}, {"FRM", "10,1"}});
        ASSERT_TRUE(data.Write());
        // Registering maps kDataId to kDataDir, which lets tables_ find the tables.
        ASSERT_TRUE(data.Register(kDataId));
        tables_.SetDataId(kDataId);
    }

    static std::vector<FieldDef> WithWideCode(std::vector<FieldDef> fields) {
        for (FieldDef& field : fields) {
            if (field.name == "CODE") field.length = 24;
        }
        return fields;
    }

    // Product 1, sub-product 1 and the formula table (with its ruler) open.
    void OpenFormulas() {
        ASSERT_TRUE(tables_.Open(tables_.Handle(Y_PRODUCTS)));
        ASSERT_TRUE(tables_.Select(tables_.Handle(Y_PRODUCTS), 1));
        ASSERT_TRUE(tables_.Open(tables_.Handle(Y_SUBPRODS)));
        ASSERT_TRUE(tables_.Select(tables_.Handle(Y_SUBPRODS), 1));
        ASSERT_TRUE(tables_.Open(tables_.Handle(Y_FRM)));
        // Opening the formula table also opens its ruler, which the tests below use.
        ASSERT_TRUE(tables_.Handle(Y_RULER)->IsOpen());
    }

    Wdbase* Frm() { return tables_.Handle(Y_FRM); }
    Wdbase* Ruler() { return tables_.Handle(Y_RULER); }

    ScopedWorkstation workstation_;
    CZotable tables_;
};

TEST_F(FormulaTablesTest, ReadAppliesTheRulerOfFormulaTables) {
    OpenFormulas();
    ASSERT_TRUE(tables_.Select(Frm(), 1));
    yformula f;
    // Ruler applied to 10,1,11,2 with base 3: 1 × 2 × 1.5 = 3 for colorant 10 and 2 × 2 = 4 for
    // colorant 11.
    EXPECT_NE(f.read(Frm(), Ruler()), 0);
    // Base 3 doubles everything, colorant 10 gets 1.5 on top.
    EXPECT_STREQ(f.get(), "10,3,11,4");
    // The ruler is left with its index 2 selected.
    EXPECT_EQ(Ruler()->SelectedIdx(), 2);

    EXPECT_NE(f.read(Frm(), nullptr), 0);
    EXPECT_STREQ(f.get(), "10,1,11,2");

    ASSERT_TRUE(tables_.Select(Frm(), 2));  // base 4 has no rule, colorant 10 has
    EXPECT_NE(f.read(Frm(), Ruler()), 0);
    // Record 2 has base 4 with no rule, so only colorant 10's factor acts: 1 × 1.5 = 1.5.
    EXPECT_STREQ(f.get(), "10,1.5");
}

TEST_F(FormulaTablesTest, ReadTakesFieldFrmAndRulesOnlyFormulaTables) {
    OpenFormulas();
    Wdbase* other = tables_.Handle(Y_SPECPROC);
    ASSERT_TRUE(tables_.Open(other));
    yformula f;
    // FRM serves when FORMULA is missing, and the ruler is not applied to a table other than the
    // formula table.
    EXPECT_NE(f.read(other, Ruler()), 0);
    EXPECT_STREQ(f.get(), "10,1");  // the ruler is open, but this is no formula table

    Wdbase* cans = tables_.Handle(Y_CANS);
    ASSERT_TRUE(tables_.Open(cans));
    // A table with neither field, or no table, returns 0 and the text from the last read stays.
    EXPECT_EQ(f.read(cans, nullptr), 0);  // neither FORMULA nor FRM
    EXPECT_STREQ(f.get(), "10,1");
    EXPECT_EQ(f.read(nullptr, nullptr), 0);
}

TEST_F(FormulaTablesTest, RulerInvertedAndScaled) {
    OpenFormulas();
    yformula f;
    // Inverted, the factors divide: 1 / (2 × 1.5) gives 0.333333 at six digits; colorant 11
    // without inversion gets 1 × 2 = 2.
    EXPECT_EQ(f.set_and_ruler("10,1", 3, Ruler(), true), 1);
    EXPECT_STREQ(f.get(), "10,0.333333");
    EXPECT_EQ(f.set_and_ruler("11,1", 3, Ruler(), false), 1);
    EXPECT_STREQ(f.get(), "11,2");
    // An odd count of numbers is malformed, and only with a ruler is it emptied.
    EXPECT_EQ(f.set_and_ruler("11,1,7", 3, Ruler(), false), 0);  // malformed: emptied
    EXPECT_STREQ(f.get(), "");
    EXPECT_EQ(f.set_and_ruler_ex("11,1,7", 3, Ruler(), false, 2.0), 0);
    EXPECT_STREQ(f.get(), "");
    EXPECT_EQ(f.set_and_ruler("11,1,7", 3, nullptr, false), 1);  // no ruler: kept as given
    EXPECT_STREQ(f.get(), "11,1,7");
    // 1e308 × 2 overflows, so the formula is refused and emptied.
    EXPECT_EQ(f.set_and_ruler("10,1e308", 3, Ruler(), false), 0);  // no infinite quantities
    EXPECT_STREQ(f.get(), "");

    // The scale multiplies after the ruler: 1 × 2 × 1.5 × 2 = 6 and 2 × 2 × 2 = 8; inverted with
    // 0.5 it comes back to 1 and 2.
    EXPECT_EQ(f.set_and_ruler_ex("10,1,11,2", 3, Ruler(), false, 2.0), 1);
    EXPECT_STREQ(f.get(), "10,6,11,8");
    EXPECT_EQ(f.set_and_ruler_ex("10,6,11,8", 3, Ruler(), true, 0.5), 1);
    EXPECT_STREQ(f.get(), "10,1,11,2");
    EXPECT_EQ(f.set_and_ruler_ex("10,1,11,2", 0, Ruler(), false, 2.0), 1);  // no base: no ruler
    EXPECT_STREQ(f.get(), "10,2,11,4");
    // With scale 0 the text is only set, trimmed of its blanks.
    EXPECT_EQ(f.set_and_ruler_ex(" 10,1,11,2 ", 3, Ruler(), false, 0.0), 1);  // scale 0: only set
    EXPECT_STREQ(f.get(), "10,1,11,2");
}

TEST_F(FormulaTablesTest, VolumeAndWeightThroughSpecificWeights) {
    yformula f;
    f.set("10,1.25,11,2");
    // Volume divides by SPEC_W / 1000: 1.25 / 1.25 = 1 and 2 / 2 = 1; weight multiplies back with
    // factor 2, giving 2.5 and 4.
    EXPECT_EQ(f.to_volume(&tables_, 1.0), 1);
    EXPECT_STREQ(f.get(), "10,1,11,1");
    EXPECT_EQ(f.to_weight(&tables_, 2.0, 4, true), 1);
    EXPECT_STREQ(f.get(), "10,2.5,11,4");
    EXPECT_FALSE(tables_.Handle(Y_CNTS)->IsOpen());  // borrowed and given back closed

    // A zero SPEC_W, an unknown id or another product's colorant refuses the whole conversion and
    // leaves the text as it was.
    const char* refused[] = {"10,1,12,1", "10,1,99,1", "10,1,13,1"};  // SPEC_W 0, unknown, other product
    for (const char* text : refused) {
        f.set(text);
        EXPECT_EQ(f.to_volume(&tables_, 1.0), 0) << text;
        EXPECT_STREQ(f.get(), text);
    }
    f.set("10,1");
    // A factor this small is refused, as is a missing table set; an empty formula converts to
    // itself.
    EXPECT_EQ(f.to_volume(&tables_, 1e-8), 0);
    EXPECT_EQ(f.to_volume(nullptr, 1.0), 0);
    f.set("");
    EXPECT_EQ(f.to_weight(&tables_, 1.0), 1);
    EXPECT_STREQ(f.get(), "");
}

TEST_F(FormulaTablesTest, VolumeAndWeightMultiplyLeftToRight) {
    // Colorant 10 has SPEC_W 1250. Grouping factor and ratio first would give 1.2879999999999998
    // and 1.2375: the printed digits show which order was taken.
    struct Case {
        bool to_volume;
        const char* text;
        double factor;
        const char* expected;
    } cases[] = {{true, "10,2.3", 0.7, "10,1.288"}, {false, "10,0.3", 3.3, "10,1.2374999999999998"}};
    for (const Case& c : cases) {
        yformula f;
        f.set(c.text);
        const int result =
            c.to_volume ? f.to_volume(&tables_, c.factor, 16) : f.to_weight(&tables_, c.factor, 16);
        EXPECT_EQ(result, 1) << c.text;
        EXPECT_STREQ(f.get(), c.expected) << c.text;
    }
}

// A colorant table already open keeps its record and selected index after a conversion that used
// it.
TEST_F(FormulaTablesTest, ConversionLeavesAnOpenColorantTableWhereItStood) {
    Wdbase* colorants = tables_.Handle(Y_CNTS);
    ASSERT_TRUE(tables_.Open(colorants));
    ASSERT_TRUE(tables_.Select(colorants, 12));
    const int32_t recno = colorants->RecNo();
    const int index = colorants->SelectedIdx();
    yformula f;
    f.set("11,2");
    EXPECT_EQ(f.to_volume(&tables_, 1.0), 1);
    EXPECT_EQ(colorants->RecNo(), recno);
    EXPECT_EQ(colorants->SelectedIdx(), index);
}

TEST_F(FormulaTablesTest, SpecificWeightsText) {
    yformula f;
    f.set("10,1,11,2");
    ASSERT_NE(f.get_spec_weights(kDataId), nullptr);
    // Each piece is the code with SPEC_W / 1000 to three decimals: 1250 gives 1.250 and 2000 gives
    // 2.000.
    EXPECT_STREQ(f.get_spec_weights(kDataId), "(W01:1.250)(K02:2.000)");

    // A zero SPEC_W, an unknown id, an empty text or an odd count of numbers gives nullptr.
    const char* missing[] = {"10,1,12,1", "10,1,99,1", "", "10,1,11"};
    for (const char* text : missing) {
        f.set(text);
        EXPECT_EQ(f.get_spec_weights(kDataId), nullptr) << text;
    }
    // A piece must fit into 20 characters per colorant.
    f.set("14,1");
    // Colorant 14 alone gives nullptr, while with two more colorants after it the text is made;
    // the test keeps both results as they are.
    EXPECT_EQ(f.get_spec_weights(kDataId), nullptr);
    f.set("14,1,10,1,11,1");
    EXPECT_STREQ(f.get_spec_weights(kDataId), ("(" + kLongCode + ":1.000)(W01:1.250)(K02:2.000)").c_str());
}

TEST_F(FormulaTablesTest, FrameFromAFormulaRecord) {
    OpenFormulas();
    ASSERT_TRUE(tables_.Select(Frm(), 1));
    Zo_Frm frm;
    frm.m_Nom_Q0 = 99;
    // The frame reads the formula with the ruler, takes the unit values from product 1 and takes
    // the can size from can 7, replacing the 99.
    EXPECT_NE(frm.read(tables_, Y_FRM), 0);
    EXPECT_STREQ(frm.get(), "10,3,11,4");
    EXPECT_EQ(frm.m_Units.m_dUnit, 1.0);
    EXPECT_EQ(frm.m_Units.m_dFraction, 1000.0);
    EXPECT_EQ(frm.m_Units.m_dFraction2, 1.0);  // 0.5 is raised to 1
    EXPECT_EQ(frm.m_Units.m_bWeightMode, 1);
    EXPECT_EQ(frm.m_Units.m_sName, "ml");
    EXPECT_EQ(frm.m_Nom_Q0, 2500.0);
    EXPECT_EQ(frm.m_CanWeight0, 0);
    EXPECT_FALSE(tables_.Handle(Y_CANS)->IsOpen());

    // Record 2 has CAN_ID 0 and the formula table holds no can size of its own, so the nominal
    // quantity becomes 0.
    ASSERT_TRUE(tables_.Select(Frm(), 2));  // no can
    EXPECT_NE(frm.read(tables_, Y_FRM), 0);
    EXPECT_STREQ(frm.get(), "10,1.5");
    EXPECT_EQ(frm.m_Nom_Q0, 0.0);

    // Reading as Y_CANS returns 0 and keeps the last formula.
    EXPECT_EQ(frm.read(tables_, Y_CANS), 0);
    EXPECT_STREQ(frm.get(), "10,1.5");
}

TEST_F(FormulaTablesTest, FrameFromAnArchiveRecord) {
    Wdbase* archive = tables_.Handle(Y_ARCHIVE);
    ASSERT_TRUE(tables_.Open(archive));
    ASSERT_TRUE(tables_.Select(archive, 1));
    Zo_Frm frm;
    frm.m_Units.m_dFraction2 = 7.0;
    // The archive has no FRACTION2 field, so the 7 set before is replaced by 1.
    EXPECT_NE(frm.read(tables_, Y_ARCHIVE), 0);
    EXPECT_STREQ(frm.get(), "10,4");  // archives carry no ruler
    EXPECT_EQ(frm.m_Units.m_dUnit, 2.0);
    EXPECT_EQ(frm.m_Units.m_dFraction, 3.0);
    EXPECT_EQ(frm.m_Units.m_dFraction2, 1.0);
    EXPECT_EQ(frm.m_Units.m_bWeightMode, 1);
    // CAN_ID 0 makes the record's own CAN_WEIGHT and NOM_Q0 count; record 2 names can 8 and takes
    // its 1000 and weight flag.
    EXPECT_EQ(frm.m_CanWeight0, 1);  // custom can stored on the record
    EXPECT_EQ(frm.m_Nom_Q0, 1500.0);

    ASSERT_TRUE(tables_.Select(archive, 2));  // a table can
    EXPECT_NE(frm.read(tables_, Y_ARCHIVE), 0);
    EXPECT_STREQ(frm.get(), "11,1");
    EXPECT_EQ(frm.m_CanWeight0, 1);
    EXPECT_EQ(frm.m_Nom_Q0, 1000.0);

    Zo_Frm closed;
    archive->Close();
    // A closed archive table gives 0.
    EXPECT_EQ(closed.read(tables_, Y_ARCHIVE), 0);
}

TEST_F(FormulaTablesTest, BaseWithAndWithoutItsFormula) {
    Zo_Base base;
    // Set loads the base and, where BASESFRM has the same id, its formula and weight mode.
    EXPECT_EQ(base.Set(3, tables_), 1);
    EXPECT_EQ(base.BasId, 3);
    EXPECT_EQ(base.BaseCode, "B3");
    EXPECT_EQ(base.BaseDescr, "Deep");
    EXPECT_EQ(base.Spec_W, 1300.0);
    EXPECT_EQ(base.Fill_Q, 950.0);
    EXPECT_EQ(base.Fill_W, 1235.0);
    EXPECT_EQ(base.BaseFrm, "10,0.5,11,0.5");
    EXPECT_EQ(base.BaseWeightMode, 1);
    EXPECT_EQ(base.BaseFrmId, 3);

    base.Fill_QC = 800;
    // Base 4 has no formula, so BaseFrm is cleared and BaseFrmId is 0.
    EXPECT_EQ(base.Set(4, tables_), 1);
    EXPECT_EQ(base.BasId, 4);
    EXPECT_EQ(base.BaseFrm, "");
    EXPECT_EQ(base.BaseFrmId, 0);
    EXPECT_EQ(base.Fill_QC, 0.0);  // a new base starts clear

    base.Fill_QC = 800;
    // An unknown base returns 0 and leaves every member as it was, and the tables it opened are
    // closed again.
    EXPECT_EQ(base.Set(99, tables_), 0);
    EXPECT_EQ(base.BasId, 4);
    EXPECT_EQ(base.Fill_QC, 800.0);
    EXPECT_FALSE(tables_.Handle(Y_BASES)->IsOpen());
    EXPECT_FALSE(tables_.Handle(Y_BASESFRM)->IsOpen());
}

TEST_F(FormulaTablesTest, CanAndBaseAndCan) {
    Zo_Can can;
    EXPECT_EQ(can.Set(7, tables_), 1);
    EXPECT_EQ(can.CanId, 7);
    EXPECT_EQ(can.CanDescr, "2.5 L");
    EXPECT_EQ(can.Nom_Q, 2500.0);
    EXPECT_EQ(can.CanWeight, 0);
    EXPECT_EQ(can.H_min, 10);
    EXPECT_EQ(can.H_max, 30);
    // An unknown can returns 0 and keeps the last can.
    EXPECT_EQ(can.Set(99, tables_), 0);
    EXPECT_EQ(can.CanId, 7);

    Zo_BaseAndCan bc;
    bc.BasId = 5;
    // With base 0 only the can is loaded, and BasId keeps its 5; an unknown can, or no ids at all,
    // gives 0.
    EXPECT_EQ(bc.Set(0, 8, tables_), 1);  // only the can
    EXPECT_EQ(bc.CanId, 8);
    EXPECT_EQ(bc.CanWeight, 1);
    EXPECT_EQ(bc.BasId, 5);
    EXPECT_EQ(bc.Set(0, 99, tables_), 0);
    EXPECT_EQ(bc.Set(0, 0, tables_), 0);
    // With a valid base the result is 1 even though can 99 is unknown, and the earlier can 8
    // stays.
    EXPECT_EQ(bc.Set(3, 99, tables_), 1);  // the base decides
    EXPECT_EQ(bc.BasId, 3);
    EXPECT_EQ(bc.CanId, 8);
}

TEST_F(FormulaTablesTest, FormulaResizedToItsBaseAndAnotherCan) {
    OpenFormulas();
    ASSERT_TRUE(tables_.Select(Frm(), 1));
    Zo_Frm frm;
    ASSERT_NE(frm.read(tables_, Y_FRM), 0);  // 10,3,11,4 for a 2500 volume can
    Zo_BaseAndCan bc;
    ASSERT_EQ(bc.Set(3, 8, tables_), 1);  // into a 1000 weight can
    EXPECT_EQ(frm.resize(bc), 1);
    // Volume to weight through the fills (1235 / 950), then 2500 -> 1000.
    EXPECT_STREQ(frm.get(), "10,1.56,11,2.08");
    EXPECT_EQ(frm.m_CanWeight0, 1);
    EXPECT_EQ(frm.m_Nom_Q0, 1000.0);
}

TEST_F(FormulaTablesTest, UnitFactorsOfTheCurrentProduct) {
    OpenFormulas();
    ZO_UnitConversion conversion;
    ASSERT_TRUE(conversion.Initialize(&tables_));
    // Specific weights are SPEC_W / 1000: 1300 gives 1.3 for base 3 and 1250 gives 1.25 for
    // colorant 10.
    EXPECT_DOUBLE_EQ(conversion.GetPS(true, 3), 1.3);
    EXPECT_DOUBLE_EQ(conversion.GetPS(false, 10), 1.25);
    EXPECT_EQ(conversion.GetPS(false, 13), 0.0);  // valid for another product only
    const int32_t ids[] = {10, 13};
    const double quantities[] = {2.0, 1.0};
    // One item: 2 × 1.25 = 2.5; with colorant 13, which has no weight for this product, the result
    // is 0.
    EXPECT_DOUBLE_EQ(conversion.SingleConvert(ids, quantities, 1, 1.0, ZO_VOLUME, ZO_WEIGHT), 2.5);
    EXPECT_EQ(conversion.SingleConvert(ids, quantities, 2, 1.0, ZO_VOLUME, ZO_WEIGHT), 0.0);

    // Loadings: pigment content of 1 volume unit of colorant 10 is 1.25 x 0.5 of the total.
    const int32_t one[] = {10};
    double base = 1.0;
    double q[] = {1.0};
    ASSERT_TRUE(conversion.Convert(3, base, one, q, 1, ZO_VOLUME_SHARES, ZO_PIGMENT, 0.0));
    EXPECT_NEAR(q[0] / base, (1.25 * 0.5) / 1.3, 1e-12);
}

}  // namespace
