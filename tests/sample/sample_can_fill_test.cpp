// No sample formula overfills a can: for every sub-product, each formula in its base, resized
// to every can the sub-product allows (with the sub-product's ruler applied, as the shop doses
// it), takes no more room than the can has. A weight can holds the volume of its nominal weight
// of base; weights become volumes with the specific weights of the base and the colorants.
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <utility>
#include <vector>

#include "dictionary/dictionary_fixture.h"
#include "dictionary/table_set_ex.h"
#include "formula/unit_conversion.h"
#include "formula/zo_base_and_can.h"
#include "formula/zo_frm.h"
#include "sample/sample_csv.h"
#include "tables/ZO_TblCmask.h"

namespace {

using dictionary_test::SourceTreeSamples;

// Parses one source-tree CSV by name; a parse failure is reported, but the table is still
// returned, so later asserts fail as well.
sample::CsvTable Source(const std::string& name) {
    sample::CsvTable table;
    std::string error;
    EXPECT_TRUE(sample::ParseCsv(SourceTreeSamples()[name], &table, &error)) << name << ": " << error;
    return table;
}

// ml of colorant in a formula, its weights turned into volumes.
double ColorantVolume(const Zo_Frm& frm, const ZO_UnitConversion& conversion) {
    std::vector<int32_t> ids;
    std::vector<double> quantities;
    // Splits the formula into parallel lists of colorant ids and quantities.
    frm.parse(&ids, &quantities);
    double ml = 0;
    for (size_t i = 0; i < ids.size(); ++i) {
        // For a weight formula (m_CanWeight0 non-zero), each quantity is divided by its colorant's
        // GetPS(false, id); otherwise quantities are already volumes. For example, 19 with a GetPS
        // of 1.9 adds 10.
        ml += frm.m_CanWeight0 ? quantities[i] / conversion.GetPS(false, ids[i]) : quantities[i];
    }
    return ml;
}

void ExpectNoCanOverfills(const std::string& dir) {
    const sample::CsvTable subprods = Source("subprods.csv"), cans = Source("cans.csv");
    for (const sample::CsvRow& subproduct : subprods.rows) {
        const int32_t product_id = std::stoi(subproduct.at("PRODUCT")),
                      subproduct_id = std::stoi(subproduct.at("ID"));
        SCOPED_TRACE(dir + " sub-product " + subproduct.at("CODE"));
        CZotableEx tables;
        // AlignTable narrows the table set to this product and sub-product, so the masks and
        // formulas below are that sub-product's own.
        ASSERT_TRUE(tables.AlignTable(dir, product_id, subproduct_id));
        CZomask allowed_bases, allowed_cans;
        ASSERT_TRUE(allowed_bases.Fill("BA", tables));
        ASSERT_TRUE(allowed_cans.Fill("CA", tables));
        std::vector<int32_t> can_ids;
        for (const sample::CsvRow& can : cans.rows) {
            // Only cans that the sub-product's CA mask allows are tried.
            if (allowed_cans.Inspect(std::stoi(can.at("ID")))) can_ids.push_back(std::stoi(can.at("ID")));
        }
        ASSERT_FALSE(can_ids.empty());
        ZO_UnitConversion conversion;
        ASSERT_TRUE(conversion.Initialize(&tables));
        Wdbase* formulas = tables.Handle(Y_FRM);
        ASSERT_TRUE(tables.Open(formulas));
        // Opens the ruler table, which is applied when formulas are resized to a can.
        tables.Open(tables.Handle(Y_RULER));
        ASSERT_GT(formulas->RecCount(), 0);
        // Base and can settings, built once per pair by Set and reused for every formula.
        std::map<std::pair<int32_t, int32_t>, Zo_BaseAndCan> base_and_cans;  // (base, can)
        for (int ok = formulas->Top(); ok && !formulas->Eof(); ok = formulas->Next()) {
            Zo_Frm frm;
            ASSERT_TRUE(frm.read(tables, Y_FRM));
            const int32_t base_id = formulas->ReadLong("BASE_ID");
            const std::string colour = formulas->Read("KEY1", 1, 1);
            EXPECT_TRUE(allowed_bases.Inspect(base_id)) << colour;
            const double base_ps = conversion.GetPS(true, base_id);
            ASSERT_GT(base_ps, 0) << colour;
            for (int32_t can_id : can_ids) {
                // try_emplace reports whether the pair is new, and only then is Set called.
                auto [known, fresh] = base_and_cans.try_emplace({base_id, can_id});
                Zo_BaseAndCan& base_and_can = known->second;
                if (fresh) {
                    ASSERT_TRUE(base_and_can.Set(base_id, can_id, tables));
                }
                // Each can gets a fresh copy, so one resize does not carry into the next can.
                Zo_Frm dosed = frm;
                ASSERT_TRUE(dosed.resize(base_and_can));
                double fill = 0, weight = 0;
                ASSERT_TRUE(base_and_can.GetCurrentFillQuantity(fill, weight));
                const bool by_weight = base_and_can.CanWeight != 0;
                // For a weight can, the nominal quantity is a weight of base, so dividing by the
                // base's specific weight gives its volume; a nominal 1000 with base_ps 1.25 gives
                // 800. The base fill is converted the same way before the colorant volume is
                // added.
                const double capacity = by_weight ? base_and_can.Nom_Q / base_ps : base_and_can.Nom_Q;
                const double base_volume = by_weight ? fill / base_ps : fill;
                EXPECT_LE(base_volume + ColorantVolume(dosed, conversion), capacity)
                    << colour << " in base " << base_id << ", can " << base_and_can.CanDescr << ": "
                    << dosed.get();
            }
        }
        // Closes the tables before the next sub-product aligns its own set.
        tables.CloseAll();
    }
}

using SampleCanFillTest = dictionary_test::WorkstationTest;

TEST_F(SampleCanFillTest, NoFormulaOverfillsACanItsSubproductAllows) {
    const struct {
        const char* dir;
        int formulas;  // 0: as many as the sample writes by default
    } cases[] = {{"C:\\GDATA\\SAMPLE\\", 0}, {"C:\\GDATA\\GENERATED\\", 200}};
    for (const auto& c : cases) {
        sample::SampleOptions options;
        if (c.formulas > 0) options.formulas_per_subproduct = c.formulas;
        options.register_in_datactl = false;
        sample::SampleSummary summary;
        std::string error;
        ASSERT_TRUE(
            sample::WriteSampleDataSet(c.dir, SourceTreeSamples(), options, nullptr, &summary, &error))
            << error;
        ExpectNoCanOverfills(c.dir);
    }
}

}  // namespace
