// One job's formula added to another's or taken from it: a leftover batch merged with a new job.
// The colorants are summed in the display units of the job that receives them, and the base
// grows (or shrinks) by the other job's base.
#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "formula/c_format.h"
#include "formula/formula_text.h"
#include "formula/unit_conversion.h"
#include "output/zo_formula.h"
#include "tables/table_set.h"

namespace {

constexpr int kDecimals = 12;
constexpr bool kFixedForm = false;

// A base made of components (a base formula) rather than one plain base of the tables.
bool IsBlended(const Zo_Base& base) { return base.BaseFrmId > 0 || !base.BaseFrm.empty(); }

// Two blends always mix into a new blend; plain bases only with the same base.
bool BasesMix(const Zo_Base& a, const Zo_Base& b) {
    if (IsBlended(a) || IsBlended(b)) return IsBlended(a) && IsBlended(b);
    return a.BasId == b.BasId;
}

// The base in the can by its standard fill.
double StandardBaseQuantity(const Zo_BaseAndCan& bc) {
    return bc.Nom_Q * (bc.CanWeight ? bc.Fill_W : bc.Fill_Q) / 1000.0;
}

ZO_UnitType SharesType(const Zo_Base& base) {
    return base.BaseWeightMode ? ZO_WEIGHT_SHARES : ZO_VOLUME_SHARES;
}

// The components of a blend as volumes, the whole blend measuring `total`.
bool ComponentVolumes(const ZO_UnitConversion& conversion, const Zo_Base& base, double total,
                      std::vector<FormulaPair>* components) {
    if (ReadFormulaPairs(base.BaseFrm, components) < 0) return false;
    std::vector<int32_t> ids;
    std::vector<double> amounts;
    for (const FormulaPair& c : *components) {
        ids.push_back(c.id);
        amounts.push_back(c.quantity);
    }
    if (!conversion.Convert(ids.data(), amounts.data(), static_cast<int>(ids.size()), SharesType(base),
                            ZO_VOLUME, total, 0.0)) {
        return false;
    }
    for (size_t i = 0; i < amounts.size(); ++i) (*components)[i].quantity = amounts[i];
    return true;
}

// `sign` times the components of `other` merged into `components`: a component used up goes.
void MixComponents(const std::vector<FormulaPair>& other, int sign, std::vector<FormulaPair>* components) {
    for (const FormulaPair& c : other) {
        const double volume = sign * c.quantity;
        const auto same = std::find_if(components->begin(), components->end(),
                                       [&](const FormulaPair& entry) { return entry.id == c.id; });
        if (same == components->end()) {
            if (volume > 0.0) components->push_back({c.id, volume});
        } else if ((same->quantity += volume) <= 0.0) {
            components->erase(same);
        }
    }
}

// The specific weight (as the tables hold it, times 1000) of a blend of these shares.
double BlendSpecificWeight(const ZO_UnitConversion& conversion, const std::vector<int32_t>& ids,
                           const std::vector<double>& shares, bool weightShares) {
    double sum = 0.0;
    for (size_t i = 0; i < ids.size(); ++i) {
        const double ps = conversion.GetPS(false, ids[i]);
        sum += weightShares ? shares[i] / ps : ps * shares[i];
    }
    const double specificWeight = weightShares ? 1000.0 / sum : 1000.0 * sum;
    // An emptied blend has no weight to tell.
    return std::isfinite(specificWeight) && sum > 0.0 ? specificWeight : 0.0;
}

}  // namespace

bool Zo_Formula::SumAformula(Zo_Formula& other, bool resizeToThisCan) {
    return AddOrSubAFormula(other, resizeToThisCan, true);
}

bool Zo_Formula::SubtractAformula(Zo_Formula& other, bool resizeToThisCan) {
    return AddOrSubAFormula(other, resizeToThisCan, false);
}

bool Zo_Formula::InDisplayUnits(Zo_Formula& source, Zo_Frm& frame) {
    CZotable sourceTables;
    if (frame.GetUnits().m_bWeightMode) source.Defrieze(&sourceTables);
    if (!ToTableVolumes(frame, &sourceTables)) return false;
    double unit = 0.0;
    double fraction = 0.0;
    if (!m_bWeightMode) {
        GetVlUnits(&unit, &fraction, nullptr);
        return frame.resize(unit, fraction, kDecimals, kFixedForm) == 1;
    }
    CZotable tables;
    Defrieze(&tables);
    GetWgUnits(&unit, &fraction, nullptr);
    return frame.to_weight(&tables, 1.0, kDecimals, kFixedForm) &&
           frame.resize(unit, fraction, kDecimals, kFixedForm);
}

bool Zo_Formula::MergedBase(const Zo_BaseAndCan& merged, int sign, Zo_BaseAndCan& base) {
    if (!IsBlended(base)) {
        // The fill grows by the other can's share of this can's size.
        const double factor = 1.0 + sign * merged.Nom_Q / base.Nom_Q;
        if (!std::isfinite(factor)) return false;
        double& fill = base.CanWeight ? base.Fill_W : base.Fill_Q;
        double& customFill = base.CanWeight ? base.Fill_WC : base.Fill_QC;
        fill *= factor;
        customFill = factor * fill;
        return true;
    }

    CZotable tables;
    Defrieze(&tables);
    ZO_UnitConversion conversion;
    conversion.Initialize(&tables);
    std::vector<FormulaPair> components;
    std::vector<FormulaPair> added;
    if (!ComponentVolumes(conversion, base, StandardBaseQuantity(base), &components) ||
        !ComponentVolumes(conversion, merged, StandardBaseQuantity(merged), &added)) {
        return false;
    }
    MixComponents(added, sign, &components);

    std::vector<int32_t> ids;
    std::vector<double> shares;
    double volume = 0.0;
    for (const FormulaPair& c : components) {
        ids.push_back(c.id);
        shares.push_back(c.quantity);
        volume += c.quantity;
    }
    double total = volume;
    if (!conversion.Convert(ids.data(), shares.data(), static_cast<int>(ids.size()), ZO_VOLUME,
                            SharesType(base), total, 0.0)) {
        return false;
    }

    // The mix is no base of the tables any more: a blend made by hand.
    base.BaseCode.clear();
    base.BaseDescr.clear();
    base.BasId = 0;
    base.BaseFrmId = 0;
    const double fill = 1000.0 / base.Nom_Q * volume;
    base.Fill_W = base.CanWeight ? fill : 0.0;
    base.Fill_Q = base.CanWeight ? 0.0 : fill;
    std::string blend;
    for (size_t i = 0; i < ids.size(); ++i) {
        if (!blend.empty()) blend += ',';
        blend += FormatC("%d,%f", static_cast<int>(ids[i]), shares[i]);
    }
    base.BaseFrm = blend;
    base.Spec_W = BlendSpecificWeight(conversion, ids, shares, base.BaseWeightMode != 0);
    return true;
}

bool Zo_Formula::AddOrSubAFormula(Zo_Formula& other, bool resizeToThisCan, bool add) {
    const int sign = add ? 1 : -1;
    Zo_BaseAndCan base;
    GetBaseAndCan(base);
    // Base quantities are kept per 1000 units of can size: a can of no size cannot hold the sum.
    if (!(base.Nom_Q > 0.0)) return false;

    Zo_Formula copy(other);
    if (resizeToThisCan) {
        // The other job may keep its can (custom fill); its formula follows the can it has.
        copy.SetYCan(base);
        Zo_Frm resized;
        if (!copy.GetResizedFrm(resized) && !resized.IsEmpty()) return false;
        copy.SetYFrm(resized, nullptr, 0);
    }
    Zo_Frm merged;
    copy.GetYFrm(merged, nullptr);
    if (merged.count() < 0 || (!merged.IsEmpty() && !InDisplayUnits(copy, merged))) return false;

    Zo_BaseAndCan mergedBase;
    copy.GetBaseAndCan(mergedBase);
    if (!BasesMix(base, mergedBase)) return false;

    Zo_Frm result;
    GetYFrm(result, nullptr);
    merged.m_Nom_Q0 = result.m_Nom_Q0;
    // Amounts for a weighed and for a measured can size cannot be summed; nor can a text that
    // does not read. Either way the job stays as it was rather than half merged.
    if (result.count() < 0) return false;
    if (!result.IsEmpty() && !merged.IsEmpty() && result.m_CanWeight0 != merged.m_CanWeight0) return false;
    if (add) {
        result += merged;
    } else {
        result -= merged;
    }
    if (!MergedBase(mergedBase, sign, base)) return false;

    SetYFrm(result, nullptr, 0);
    // A job with a custom fill keeps its base and can: the merged formula is kept all the same.
    SetBaseAndCan(base);
    return true;
}
