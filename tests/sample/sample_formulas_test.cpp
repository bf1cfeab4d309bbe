/*
 * Checks the sample formula generator against one small fixed plan of three colorants, two colour
 * families and three bases. Each test builds generators from copies of that plan with one field
 * changed, calls Make by index, and reads the formula text back into id and quantity pairs. The
 * tests check that equal plans give equal formulas and that families and bases are used as the
 * plan says. They also check weight scaling, that colorant fits within its base's room, and how
 * finish and base change quantities. Weight quantities are turned back into ml with each
 * colorant's specific weight, so volume checks hold in both modes.
 */
#include "sample/sample_formulas.h"

#include <gtest/gtest.h>

#include <map>
#include <set>
#include <vector>

namespace {

using sample::FormulaGenerator;
using sample::FormulaPlan;
using sample::SampleFormula;

// Tests copy this plan and change single fields (seed, finish, bases, can_size), so any difference
// between two generators comes from that one field. Families name their colorants by code, and the
// entries come back as the colorant ids: Brick gives 4 then 2, and Grey gives 2 then 1.
FormulaPlan Plan(bool weight_mode) {
    FormulaPlan plan;
    plan.colorants = {{1, "WH", 1850, {0.95, 0.95, 0.94}, 62},
                      {2, "BK", 1250, {0.1, 0.1, 0.1}, 28},
                      {4, "RO", 1900, {0.56, 0.23, 0.16}, 60}};
    plan.families = {{"Brick", "ZT 220", "Zotone Heritage", {"RO", "BK"}, {"Rosewood Dust", "Old Rose"}},
                     {"Grey", "ZT 160", "Zotone Classic", {"BK", "WH"}, {}}};
    plan.bases = {{1, 50, 1}, {2, 80, 0.6}, {3, 120, 0.3}};
    plan.can_id = 2;
    plan.weight_mode = weight_mode;
    plan.finish = 11;
    plan.seed = 7;
    return plan;
}

struct Entry {
    int32_t id;
    double quantity;
};

// Parses the text as comma-separated id,quantity pairs. After each pair the pointer moves just
// past the second comma, so the next sscanf starts at the next id. The loop stops when sscanf no
// longer reads both numbers, at the end of the text or on an empty formula, which gives no
// entries. Example: "4,1.5,2,0.25" gives {4, 1.5} and then {2, 0.25}.
std::vector<Entry> Entries(const SampleFormula& f) {
    std::vector<Entry> entries;
    Entry e{};
    for (const char* p = f.formula.c_str(); std::sscanf(p, "%d,%lf", &e.id, &e.quantity) == 2;) {
        entries.push_back(e);
        for (int commas = 0; *p != '\0' && commas < 2; ++p) commas += *p == ',';
    }
    return entries;
}

// ml of colorant in the formula: weights go back to volume with the colorants' specific weights.
double ColorantVolume(const FormulaPlan& plan, const SampleFormula& f) {
    double ml = 0;
    for (const Entry& e : Entries(f)) {
        // An id not found in the plan keeps 1000, and with 1000 the weight conversion below leaves
        // the quantity unchanged.
        double spec_w = 1000;
        for (const sample::SampleColorant& c : plan.colorants) {
            if (c.id == e.id) spec_w = c.spec_w;
        }
        // Weight entries are divided by spec_w and multiplied by 1000. For example, 12.5 of black
        // at 1250 gives 10 ml.
        ml += plan.weight_mode ? e.quantity / spec_w * 1000 : e.quantity;
    }
    return ml;
}

// Equal plans must give equal text, keys, base and a sampled reflectance at each index, from 0 up
// to a large index.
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
    // Changing only the seed must change the formula text at index 3.
    EXPECT_NE(FormulaGenerator(other).Make(3).formula, a.Make(3).formula);
}

// Families alternate with index parity, so even indexes are Brick and odd ones are Grey. Ids are
// the index plus one, and the can comes from the plan.
TEST(SampleFormulas, FormulasUseTheFamilysColorantsAndAllowedBases) {
    FormulaGenerator generator(Plan(false));
    std::set<int32_t> bases;
    for (int i = 0; i < 40; ++i) {
        SampleFormula f = generator.Make(i);
        EXPECT_EQ(f.id, i + 1);
        EXPECT_EQ(f.can_id, 2);
        bases.insert(f.base_id);
        // Family i % 2: Brick (4 then 2) or Grey (2 then 1), quantities above zero.
        const std::vector<Entry> entries = Entries(f);
        ASSERT_EQ(entries.size(), 2u) << f.formula;
        EXPECT_EQ(entries[0].id, i % 2 == 0 ? 4 : 2);
        EXPECT_EQ(entries[1].id, i % 2 == 0 ? 2 : 1);
        EXPECT_GT(entries[0].quantity, 0);
        EXPECT_GT(entries[1].quantity, 0);
        for (double r : f.reflectance) {
            EXPECT_GE(r, 0.5);
            EXPECT_LE(r, 99.0);
        }
    }
    // Across forty formulas, each of the three bases must be used at least once.
    EXPECT_EQ(bases, (std::set<int32_t>{1, 2, 3}));
    // key1 is the family code plus a running number within the family. Index 4 is the third Brick
    // formula (0, 2, 4), so it is ZT 220-3. key2 takes the family's named colours in turn, then
    // the family name with that number. Grey has no names, so its first formula is Grey 1.
    const struct {
        int index;
        const char *key1, *key2, *key3;
    } keys[] = {{0, "ZT 220-1", "Rosewood Dust", "Zotone Heritage"},
                {2, "ZT 220-2", "Old Rose", "Zotone Heritage"},
                {4, "ZT 220-3", "Brick 3", "Zotone Heritage"},
                {1, "ZT 160-1", "Grey 1", "Zotone Classic"}};
    for (const auto& k : keys) {
        SampleFormula f = generator.Make(k.index);
        EXPECT_EQ(f.key1, k.key1);
        EXPECT_EQ(f.key2, k.key2);
        EXPECT_EQ(f.key3, k.key3);
    }
}

// Index 5 is odd, so it is a Grey formula whose first entry is black. In the weight plan that
// quantity must be 1250 / 1000 = 1.25 times the volume quantity, within 0.002 for the rounding of
// the text.
TEST(SampleFormulas, WeightProductsGetQuantitiesTimesSpecificWeight) {
    SampleFormula volume = FormulaGenerator(Plan(false)).Make(5);
    SampleFormula weight = FormulaGenerator(Plan(true)).Make(5);
    ASSERT_FALSE(Entries(volume).empty());
    ASSERT_FALSE(Entries(weight).empty());
    EXPECT_EQ(Entries(volume)[0].id, 2);  // black, 1250 g/l
    EXPECT_NEAR(Entries(weight)[0].quantity, Entries(volume)[0].quantity * 1.25, 0.002);
}

// The colorant of every formula fits the room its base leaves in the can, with a margin for the
// ruler, and deeper bases carry more colorant on average.
TEST(SampleFormulas, ColorantFitsItsBaseAndGrowsWithTheBasesDepth) {
    for (bool weight_mode : {false, true}) {
        FormulaPlan plan = Plan(weight_mode);
        // A 5000 can makes the check below cover scaling: ml becomes colorant per 1000 of can, so
        // 20 ml in this can counts as 4.
        plan.can_size = 5000;
        FormulaGenerator generator(plan);
        std::map<int32_t, std::pair<double, int>> per_base;  // base -> colorant ml summed, formulas
        for (int i = 0; i < 600; ++i) {
            SampleFormula f = generator.Make(i);
            const double ml = ColorantVolume(plan, f) * 1000 / plan.can_size;
            double room = 0;
            for (const sample::SampleBase& b : plan.bases) {
                if (b.id == f.base_id) room = b.room;
            }
            // Only 85% of the base's room may be filled.
            EXPECT_LE(ml, 0.85 * room) << "weight " << weight_mode << ", " << f.key1 << ": " << f.formula;
            per_base[f.base_id].first += ml;
            ++per_base[f.base_id].second;
        }
        // The map orders bases by id, so the mean colorant must rise from base 1 through base 3.
        ASSERT_EQ(per_base.size(), 3u);
        double previous = 0;
        for (const auto& [base, sum] : per_base) {
            const double mean = sum.first / sum.second;
            EXPECT_GT(mean, previous) << "base " << base;
            previous = mean;
        }
    }
}

// The same card entry is the same colour everywhere: another finish changes each colorant by a
// few percent, a deeper base (less white to cover) takes less of it.
TEST(SampleFormulas, SameColourDiffersByFinishAndByBase) {
    // silk differs only in finish 12, and no_medium lacks base 2.
    FormulaPlan matt = Plan(false), silk = Plan(false), no_medium = Plan(false);
    silk.finish = 12;
    no_medium.bases = {{1, 50, 1}, {3, 120, 0.3}};
    FormulaGenerator in_matt(matt), in_silk(silk), without_medium(no_medium);
    int finish_differs = 0, moved_to_deep = 0;
    for (int i = 0; i < 40; ++i) {
        const SampleFormula m = in_matt.Make(i), s = in_silk.Make(i), d = without_medium.Make(i);
        EXPECT_EQ(m.key1, s.key1);
        EXPECT_EQ(m.base_id, s.base_id);
        // Equal reflectance shows the formula stands for the same colour whichever plan made it.
        EXPECT_EQ(m.reflectance[3], d.reflectance[3]);
        const std::vector<Entry> me = Entries(m), se = Entries(s), de = Entries(d);
        ASSERT_EQ(me.size(), se.size());
        ASSERT_EQ(me.size(), de.size());
        for (size_t k = 0; k < me.size(); ++k) {
            // Each quantity in silk must stay within 9% of the same quantity in matt.
            EXPECT_NEAR(se[k].quantity / me[k].quantity, 1.0, 0.09) << m.formula << " / " << s.formula;
            finish_differs += se[k].quantity != me[k].quantity;
        }
        // A matt formula on base 2 must fall back to base 3 when base 2 is missing, and it must
        // take less colorant there.
        if (m.base_id == 2) {
            EXPECT_EQ(d.base_id, 3);
            EXPECT_LT(ColorantVolume(no_medium, d), ColorantVolume(matt, m)) << m.key1;
            ++moved_to_deep;
        }
    }
    // At least one quantity must actually change, so the finish cannot be ignored.
    EXPECT_GT(finish_differs, 0);
    EXPECT_GT(moved_to_deep, 0);
}

// Without bases the generator reports itself unusable, and Make still returns a value, but with
// empty formula text.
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
