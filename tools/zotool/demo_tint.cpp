// The demo's tinting job on the sample data set: pick a product, sub-product and colour, load
// its formula with the sub-product's ruler, load the base and a can, resize the formula to that
// can and show what the dispenser would pump, colorant by colorant, in volume and in weight.
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "dictionary/table_set_ex.h"
#include "formula/unit_conversion.h"
#include "formula/zo_base_and_can.h"
#include "formula/zo_frm.h"
#include "store/wdbase.h"
#include "tables/borrowed_table.h"
#include "tables/table_set.h"
#include "zotool/demo_steps.h"

namespace {

struct Colorant {
    int32_t id;
    std::string code;
    double quantity;
};

// The largest can the data set offers for this job's measure (volume or weight).
int32_t LargestCan(CZotable& tables, bool weight) {
    BorrowedTable cans(tables, tables.Handle(Y_CANS));
    if (!cans) return 0;
    int32_t best = 0;
    double best_size = 0;
    for (int ok = tables.First(cans.get()); ok; ok = tables.Next(cans.get())) {
        const double size = cans->ReadDouble("NOM_Q");
        if (cans->ReadBool("CAN_WEIGHT") == weight && size > best_size) {
            best = cans->ReadLong("ID");
            best_size = size;
        }
    }
    return best;
}

std::vector<Colorant> Colorants(CZotable& tables, const yformula& formula) {
    std::vector<int32_t> ids;
    std::vector<double> quantities;
    formula.parse(&ids, &quantities);
    std::vector<Colorant> colorants;
    BorrowedTable cnts(tables, tables.Handle(Y_CNTS));
    for (size_t i = 0; i < ids.size(); ++i) {
        std::string code = "?";
        if (cnts && tables.Select(cnts.get(), ids[i])) code = cnts->Read("CODE", 1, 1);
        colorants.push_back({ids[i], code, quantities[i]});
    }
    return colorants;
}

bool TintOneCan(const std::string& work_dir) {
    const std::string data_dir = std::filesystem::absolute(work_dir + "/sample/").string();
    CZotableEx settings;
    settings.SetDataDir(data_dir);
    const uint32_t data_id = settings.GetParamGdataId(false);

    CZotable tables;
    if (!tables.SetDataId(data_id)) {
        std::printf("data set %lu is not registered\n", static_cast<unsigned long>(data_id));
        return false;
    }
    Wdbase* products = tables.Handle(Y_PRODUCTS);
    Wdbase* subprods = tables.Handle(Y_SUBPRODS);
    if (!tables.Open(products) || !tables.Select(products, 1) || !tables.Open(subprods) ||
        !tables.Select(subprods, 1)) {
        std::printf("product 1 / sub-product 1 not found\n");
        return false;
    }
    std::printf("product      %s, sub-product %s\n", products->Read("DESCR", 1, 1).c_str(),
                subprods->Read("DESCR", 1, 1).c_str());

    Wdbase* formulas = tables.Handle(Y_FRM);
    if (!tables.Open(formulas) || !formulas->Top()) {
        std::printf("no formula table for this sub-product\n");
        return false;
    }
    tables.Open(tables.Handle(Y_RULER));
    Zo_Frm frm;
    if (!frm.read(tables, Y_FRM)) {
        std::printf("the first formula cannot be read\n");
        return false;
    }
    const int32_t base_id = formulas->ReadLong("BASE_ID");
    std::printf("colour       %s %s (formula %ld)\n", formulas->Read("KEY1", 1, 1).c_str(),
                formulas->Read("KEY2", 1, 1).c_str(), static_cast<long>(formulas->ReadLong("ID")));
    std::printf("formula      %s  for %g %s\n", frm.get(), frm.m_Nom_Q0, frm.m_Units.m_sName.c_str());

    Zo_BaseAndCan base_and_can;
    const int32_t can_id = LargestCan(tables, frm.m_CanWeight0 != 0);
    if (!base_and_can.Set(base_id, can_id, tables)) {
        std::printf("base %ld / can %ld not found\n", static_cast<long>(base_id), static_cast<long>(can_id));
        return false;
    }
    double base_quantity = 0, base_weight = 0;
    base_and_can.GetCurrentFillQuantity(base_quantity, base_weight);
    std::printf("base         %s %s: %.1f in the can (%.1f by weight)\n", base_and_can.BaseCode.c_str(),
                base_and_can.BaseDescr.c_str(), base_quantity, base_weight);
    std::printf("can          %s (%g)\n", base_and_can.CanDescr.c_str(), base_and_can.Nom_Q);

    if (!frm.resize(base_and_can)) {
        std::printf("the formula cannot be resized to this can\n");
        return false;
    }
    std::printf("to dispense  %s\n", frm.get());

    ZO_UnitConversion conversion;
    conversion.Initialize(&tables);
    std::printf("  %-6s %12s %12s\n", "code", "volume", "weight");
    for (const Colorant& c : Colorants(tables, frm)) {
        const double weight = c.quantity * conversion.GetPS(false, c.id);
        std::printf("  %-6s %12.4f %12.4f\n", c.code.c_str(), c.quantity, weight);
    }
    tables.CloseAll();
    return true;
}

zotool::DemoStepRegistrar demo_step(20, "tint one can: formula, base, can, resize", TintOneCan);

}  // namespace
