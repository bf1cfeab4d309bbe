// How complete a job is, and the formula added at the machine.
#include <cmath>
#include <vector>

#include "formula/c_format.h"
#include "formula/yformula.h"
#include "job/hformula.h"
#include "tables/ZO_TblCmask.h"
#include "tables/table_set.h"

namespace {

// Each fault has its own power of two, so StatusEx can report several faults at once in one int
// and a caller can test them one by one.
enum StatusExBits {
    kNoBase = 1,
    kNoCan = 2,
    kNoColour = 4,
    kBaseMasked = 8,
    kCanMasked = 16,
    kColorantMasked = 32,
    kFormulaEmpty = 64,
    kFormulaNotPositive = 128,
    kFormulaMalformed = 256,
    kBaseFormulaNotPositive = 512,
    kBaseFormulaEmpty = 1024,
    kBaseFormulaMalformed = 2048,
};

// The fault bits of one formula text: empty, malformed, or amounts adding up to 0 or less.
int FormulaFaults(const std::string& text, std::vector<int32_t>* ids, int emptyBit, int malformedBit,
                  int notPositiveBit) {
    yformula formula;
    formula.set(text);
    std::vector<double> amounts;
    // parse gives the number of elements read: 0 means the text holds no element and a negative
    // count means it could not be read. The base formula call passes null for the ids.
    const int count = formula.parse(ids, &amounts);
    // Only one bit comes back per formula, with empty checked before malformed. For example, three
    // elements with amounts 1.5, -2.0 and 0.0 add up to -0.5, so the not-positive bit is returned.
    if (count == 0) return emptyBit;
    if (count < 0) return malformedBit;
    double sum = 0.0;
    for (double amount : amounts) sum += amount;
    return sum <= 0.0 ? notPositiveBit : 0;
}

}  // namespace

// Returns a stage code from the order of the checks below, not a set of bits.
int HFormula::Status() const {
    // Only the units of the active mode count: weight when m_bWeightMode is 1, volume when it is
    // 0. They are ready when neither the unit nor the fraction is -1. Any other mode value leaves
    // them not ready.
    const bool units_ready = (m_bWeightMode == 1 && m_WgUnit != -1.0 && m_WgFraction != -1.0) ||
                             (m_bWeightMode == 0 && m_VlUnit != -1.0 && m_VlFraction != -1.0);
    bool quantity_ready = false;
    // A formula needs a positive reference quantity. A base formula makes the quantity ready on
    // its own through the base fill: the weight fill when the can is by weight, the volume fill
    // otherwise.
    if (!m_sFrm.empty()) quantity_ready = m_RefQty > 0.0;
    if (!m_sBaseFrm.empty()) {
        if (m_CanWeight != 0 ? Fill_W > 0.0 : Fill_Q > 0.0) quantity_ready = true;
    }
    // Codes: 0 means no quantity but a colour, 1 means no quantity and no colour, 2 means no
    // units, 4 means no colour and no positive nominal can quantity, and 3 means complete. For
    // example, a formula with m_RefQty 1.0, ready units, m_ClrId 0 and m_NomQ 0 gives 4.
    if (!quantity_ready) return m_ClrId > 0 ? 0 : 1;
    if (!units_ready) return 2;
    if (m_ClrId <= 0 && !(m_NomQ > 0.0)) return 4;
    return 3;
}

// formulaChoice 1 checks the tinted formula, 2 checks the difference from GetFrd, and any other
// value checks the formula.
int HFormula::StatusEx(int formulaChoice) const {
    int faults = 0;
    if (m_BasId == 0) faults |= kNoBase;
    if (m_CanId == 0) faults |= kNoCan;
    if (m_ClrId == 0) faults |= kNoColour;

    std::string chosen;
    if (formulaChoice == 1) {
        chosen = m_sFrt;
    } else if (formulaChoice == 2) {
        // GetFrd leaves the text empty when there is no tinted formula or when the difference
        // fails, and an empty choice is skipped below.
        GetFrd(&chosen, nullptr);
    } else {
        chosen = m_sFrm;
    }
    // An empty chosen formula is no fault of its own (a job may be a base alone); an empty base
    // formula is.
    std::vector<int32_t> colorants;
    if (!chosen.empty()) {
        // The parsed colorant ids are kept for the colorant mask check further down.
        faults |= FormulaFaults(chosen, &colorants, kFormulaEmpty, kFormulaMalformed, kFormulaNotPositive);
    }
    faults |=
        FormulaFaults(m_sBaseFrm, nullptr, kBaseFormulaEmpty, kBaseFormulaMalformed, kBaseFormulaNotPositive);

    // The masks are read while the product and sub-product records are selected, so nothing is
    // masked without both ids.
    const bool something_to_mask = m_BasId > 0 || m_CanId > 0 || !colorants.empty();
    if (!something_to_mask || m_PrdId < 1 || m_SpdId < 1) return faults;

    CZotable tables;
    tables.SetDataId(m_DataId);
    Wdbase* products = tables.Handle(Y_PRODUCTS);
    Wdbase* subproducts = tables.Handle(Y_SUBPRODS);
    if (tables.Open(products) && tables.Select(products, m_PrdId) && tables.Open(subproducts) &&
        tables.Select(subproducts, m_SpdId)) {
        CZomask mask;
        // When a mask cannot be filled, no masked bit is set. Clearing between fills keeps one
        // kind's mask from carrying over into the next.
        if (m_BasId > 0 && mask.Fill("BA", tables) && !mask.Inspect(m_BasId)) faults |= kBaseMasked;
        mask.Clear();
        if (m_CanId > 0 && mask.Fill("CA", tables) && !mask.Inspect(m_CanId)) faults |= kCanMasked;
        mask.Clear();
        if (!colorants.empty() && mask.Fill("CO", tables)) {
            // One masked colorant is enough to set the bit, so the loop stops at the first.
            for (int32_t id : colorants) {
                if (!mask.Inspect(id)) {
                    faults |= kColorantMasked;
                    break;
                }
            }
        }
    }
    // The tables are closed whether or not opening and selecting succeeded.
    tables.CloseAll();
    return faults;
}

// Finds what the machine added: the tinted formula minus the formula, colorant by colorant.
// Returns 0 when the formula is not contained in the tinted one.
int HFormula::GetFrd(std::string* text, double* refQty) const {
    // The reference quantity is written before any check, so it is set even when `text` is null or
    // the difference fails.
    if (refQty != nullptr) *refQty = m_RefQty;
    if (text == nullptr) return 1;
    text->clear();
    if (m_sFrt.empty()) return 1;
    if (m_sFrm.empty()) {
        *text = m_sFrt;
        return 1;
    }
    yformula formula, tinted;
    formula.set(m_sFrm);
    tinted.set(m_sFrt);
    std::vector<int32_t> ids, tinted_ids;
    std::vector<double> amounts, tinted_amounts;
    const int n = formula.parse(&ids, &amounts);
    const int m = tinted.parse(&tinted_ids, &tinted_amounts);
    // The tinted formula must have at least as many elements as the formula, and the formula must
    // have at least one, which also rejects a malformed count.
    if (m < n || n < 1) return 0;
    // Each formula colorant is subtracted from its first match in the tinted list. For example,
    // formula 5 at 2.0 with tinted 5 at 3.5 and 7 at 1.0 gives 5 at 1.5 and 7 at 1.0.
    for (size_t i = 0; i < ids.size(); ++i) {
        size_t j = 0;
        while (j < tinted_ids.size() && tinted_ids[j] != ids[i]) ++j;
        if (j == tinted_ids.size()) return 0;
        const double difference = tinted_amounts[j] - amounts[i];
        // The negated test also rejects NaN, not only a tinted amount smaller than the formula
        // amount.
        if (!(difference >= 0.0)) return 0;
        tinted_amounts[j] = difference;
    }
    yformula difference;
    for (size_t j = 0; j < tinted_ids.size(); ++j) {
        // Colorants with nothing added are left out of the result.
        if (!(tinted_amounts[j] > 0.0)) continue;
        // As many decimals as fit in 13 characters beside the whole part.
        const int whole_digits = static_cast<int>(FormatC("%.0lf", std::trunc(tinted_amounts[j])).size());
        // For example, 123.456 has 3 whole digits, so it gets 9 decimals: "123.456000000", which
        // is 13 characters.
        const int decimals = whole_digits < 12 ? 12 - whole_digits : 0;
        std::string quantity = FormatC("%*.*lf", 13, decimals, tinted_amounts[j]);
        // Padding appears only when the whole part has 12 or more digits, for example "
        // 123456789012", and it is trimmed here.
        const size_t first = quantity.find_first_not_of(' ');
        // A failed add discards everything, and the text stays cleared.
        if (!difference.add(tinted_ids[j], quantity.substr(first == std::string::npos ? 0 : first))) return 0;
    }
    *text = difference.get();
    return 1;
}
