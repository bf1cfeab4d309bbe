/*
 * Builds a JobSummary from a job: names, fill and can from the job itself, codes and the product's
 * unit from the job's data set, and one line per colorant from the parsed formula, with code, name
 * and colour from the colorant table. SummariseJob positions a copy of the job on its tables,
 * reads the codes, then hands the same table set to AddColorants before closing it.
 */
#include "output/job_summary.h"

#include <algorithm>
#include <cstdlib>

#include "formula/c_format.h"
#include "output/display_colour.h"
#include "store/wdbase.h"
#include "tables/borrowed_table.h"
#include "tables/table_set.h"

namespace {

std::string Field(Wdbase* table, const char* name) { return table->Read(name, 1, 1); }

// "#RRGGBB" as the colorant table keeps it, into 0x00BBGGRR.
std::optional<uint32_t> HexColour(const std::string& text) {
    // Only '#' plus six characters is accepted, and the end check rejects any that strtoul does
    // not read through; the bytes are swapped, so "#1A2B3C" becomes 0x3C2B1A.
    if (text.size() != 7 || text[0] != '#') return std::nullopt;
    char* end = nullptr;
    const unsigned long rgb = std::strtoul(text.c_str() + 1, &end, 16);
    if (end != text.c_str() + 7) return std::nullopt;
    return static_cast<uint32_t>(((rgb >> 16) & 0xFF) | (rgb & 0xFF00) | ((rgb & 0xFF) << 16));
}

// A product names one unit for its formulas; a can of the other measure is in the measure's
// usual unit.
std::string UnitOf(bool weight, int productWeightMode, const std::string& productUnit) {
    // The product's unit applies only when its weight mode matches the measure asked for: mode 1
    // with unit "kg" gives "kg" for weight but "ml" for volume.
    if (!productUnit.empty() && (productWeightMode != 0) == weight) return productUnit;
    return weight ? "g" : "ml";
}

void AddColorants(const Zo_Formula& job, CZotable& tables, JobSummary& summary) {
    std::string text;
    job.GetFrm(&text, nullptr);
    yformula formula;
    formula.set(text);
    std::vector<int32_t> ids;
    std::vector<double> amounts;
    formula.parse(&ids, &amounts);
    BorrowedTable cnts(tables, tables.Handle(Y_CNTS));
    // Ids and amounts are paired by position, stopping at the shorter list; a colorant the table
    // lacks keeps code "?" and no colour, but its amount still counts toward the total.
    for (size_t i = 0; i < ids.size() && i < amounts.size(); ++i) {
        JobColorantLine line{ids[i], "?", "", amounts[i], std::nullopt};
        if (cnts && tables.Select(cnts.get(), ids[i])) {
            line.code = Field(cnts.get(), "CODE");
            line.name = Field(cnts.get(), "DESCR");
            if (cnts->FieldNo("RGB") >= 1) line.colour = HexColour(Field(cnts.get(), "RGB"));
        }
        summary.total += line.amount;
        summary.colorants.push_back(std::move(line));
    }
}

}  // namespace

std::string JoinNonEmpty(const std::string& a, const std::string& b, const char* between) {
    if (a.empty()) return b;
    return b.empty() ? a : a + between + b;
}

std::string CanText(const JobSummary& summary) {
    return JoinNonEmpty(summary.can_name, FormatC("(%g %s)", summary.can_size, summary.can_unit.c_str()),
                        " ");
}

std::string AmountText(double amount) { return FormatC("%.3f", amount); }

JobSummary SummariseJob(const Zo_Formula& job) {
    JobSummary summary;
    job.GetPrd(&summary.product);
    job.GetSpd(&summary.subproduct);
    job.ClrTok(&summary.colour_code, &summary.colour_name, &summary.colour_card, nullptr);
    double fill_q = 0, fill_w = 0;
    job.GetBas(&summary.base_name, &fill_q, &fill_w);
    int can_weight = 0;
    job.GetCan(&summary.can_name, &summary.can_size, &can_weight);
    // The can's weight flag picks which fill is used; 850 gives 0.85, and anything past 1000 is
    // held at 1.
    summary.base_fill = std::clamp((can_weight ? fill_w : fill_q) / 1000.0, 0.0, 1.0);
    summary.colour = JobDisplayColour(job);

    // The job's own records give the codes and the product's unit; colorants a sub-product
    // overrides are found through the product and sub-product the job stands on.
    CZotable tables;
    // Defrieze runs on a copy, leaving the caller's job as it was.
    Zo_Formula positioned = job;
    positioned.Defrieze(&tables);
    Wdbase* products = tables.Handle(Y_PRODUCTS);
    std::string product_unit;
    if (products->IsOpen() && !products->Eof()) product_unit = Field(products, "UNIT_NAME");
    Wdbase* bases = tables.Handle(Y_BASES);
    if (job.GetBas(nullptr, nullptr, nullptr) > 0 && bases->IsOpen() && !bases->Eof()) {
        summary.base_code = Field(bases, "CODE");
    }
    summary.can_unit = UnitOf(can_weight != 0, job.GetWeightMode(), product_unit);
    // The weight test and the product's mode are the same value here, so a non-empty product unit
    // is always the amount unit.
    summary.amount_unit = UnitOf(job.GetWeightMode() != 0, job.GetWeightMode(), product_unit);
    AddColorants(job, tables, summary);
    tables.CloseAll();
    return summary;
}
