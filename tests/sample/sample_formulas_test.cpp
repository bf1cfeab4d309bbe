#include "sample/sample_formulas.h"

#include <gtest/gtest.h>

#include <set>

namespace {

using sample::FormulaGenerator;
using sample::FormulaPlan;
using sample::SampleFormula;

FormulaPlan Plan(bool weight_mode) {
    FormulaPlan plan;
    plan.colorants = {{1, "WH", 1850, {0.95, 0.95, 0.94}},
                      {2, "BK", 1250, {0.1, 0.1, 0.1}},
                      {4, "RO", 1900, {0.56, 0.23, 0.16}}};
    plan.families = {{"Brick", "Heritage", {"RO", "BK"}}, {"Grey", "Classic", {"BK", "WH"}}};
    plan.bases = {1, 2, 3};
    plan.can_id = 2;
    plan.weight_mode = weight_mode;
    plan.seed = 7;
    return plan;
}

TEST(SampleFormulas, SameSeedAndIndexGiveTheSameFormula) {
    FormulaGenerator a(Plan(false)), b(Plan(false));
    for (int i : {0, 1, 17, 99999}) {
        SampleFormula x = a.Make(i), y = b.Make(i);
        EXPECT_EQ(x.formula, y.formula);
        EXPECT_EQ(x.key1, y.key1);
        EXPECT_EQ(x.base_id, y.base_id);
        EXPECT_EQ(x.reflectance[7], y.reflectance[7]);
    }
    FormulaPlan other = Plan(false);
    other.seed = 8;
    EXPECT_NE(FormulaGenerator(other).Make(3).formula, a.Make(3).formula);
}

TEST(SampleFormulas, FormulasUseTheFamilysColorantsAndAllowedBases) {
    FormulaGenerator generator(Plan(false));
    std::set<int32_t> bases;
    for (int i = 0; i < 40; ++i) {
        SampleFormula f = generator.Make(i);
        EXPECT_EQ(f.id, i + 1);
        EXPECT_EQ(f.can_id, 2);
        bases.insert(f.base_id);
        // Family i % 2: Brick (4 then 2) or Grey (2 then 1), quantities above zero.
        const std::string expected_ids = i % 2 == 0 ? "4,2" : "2,1";
        int32_t id1 = 0, id2 = 0;
        double q1 = 0, q2 = 0;
        ASSERT_EQ(std::sscanf(f.formula.c_str(), "%d,%lf,%d,%lf", &id1, &q1, &id2, &q2), 4) << f.formula;
        EXPECT_EQ(std::to_string(id1) + "," + std::to_string(id2), expected_ids);
        EXPECT_GT(q1, 0);
        EXPECT_GT(q2, 0);
        for (double r : f.reflectance) {
            EXPECT_GE(r, 0.5);
            EXPECT_LE(r, 99.0);
        }
    }
    EXPECT_EQ(bases, (std::set<int32_t>{1, 2, 3}));
    EXPECT_EQ(generator.Make(0).key1, "HER-0001");
    EXPECT_EQ(generator.Make(0).key2, "Brick 1");
    EXPECT_EQ(generator.Make(2).key2, "Brick 2");
    EXPECT_EQ(generator.Make(1).key3, "Classic");
}

TEST(SampleFormulas, WeightProductsGetQuantitiesTimesSpecificWeight) {
    SampleFormula volume = FormulaGenerator(Plan(false)).Make(5);
    SampleFormula weight = FormulaGenerator(Plan(true)).Make(5);
    int32_t id = 0;
    double qv = 0, qw = 0;
    ASSERT_EQ(std::sscanf(volume.formula.c_str(), "%d,%lf", &id, &qv), 2);
    ASSERT_EQ(std::sscanf(weight.formula.c_str(), "%d,%lf", &id, &qw), 2);
    EXPECT_EQ(id, 2);  // black, 1250 g/l
    EXPECT_NEAR(qw, qv * 1.25, 0.002);
}

TEST(SampleFormulas, PlanWithoutFamiliesOrBasesMakesNothing) {
    FormulaPlan plan = Plan(false);
    plan.bases.clear();
    FormulaGenerator generator(plan);
    EXPECT_FALSE(generator.usable());
    EXPECT_TRUE(generator.Make(0).formula.empty());
}

TEST(SampleFormulas, QuantityTextHasAtMostThreeDecimals) {
    EXPECT_EQ(sample::QuantityText(12.5), "12.5");
    EXPECT_EQ(sample::QuantityText(3.0), "3");
    EXPECT_EQ(sample::QuantityText(0.12345), "0.123");
    EXPECT_EQ(sample::QuantityText(0.0004), "0");
}

}  // namespace
