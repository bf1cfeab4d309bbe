// The job's formulas resized to its own base and can, the colorants its base brings into the
// can, and the quantity the job puts into the can.
#include <cmath>
#include <string>
#include <vector>

#include "formula/unit_conversion.h"
#include "output/zo_formula.h"
#include "tables/table_set.h"

namespace {

// Quantities worked out here keep twelve decimals: chained conversions must not lose what a
// dispenser can dose.
constexpr int kDecimals = 12;
constexpr bool kFixedForm = false;

double Sum(const std::vector<double>& values) {
    double sum = 0.0;
    for (const double v : values) sum += v;
    return sum;
}

}  // namespace

int Zo_Formula::ResizedJobFrame(const std::string& text, Zo_Frm& frame) const {
    JobFrame(text, frame);
    Zo_BaseAndCan baseAndCan;
    GetBaseAndCan(baseAndCan);
    return frame.resize(baseAndCan);
}

int Zo_Formula::GetResizedFrm(Zo_Frm& frame) const { return ResizedJobFrame(m_sFrm, frame); }

int Zo_Formula::GetResizedCnx(Zo_Frm& frame) const {
    if (m_sCnx.empty()) return 0;
    ResizedJobFrame(m_sCnx, frame);
    return 1;
}

int Zo_Formula::GetResizedCnc(Zo_Frm& frame) const {
    if (m_sCnc.empty()) return 0;
    ResizedJobFrame(m_sCnc, frame);
    return 1;
}

int Zo_Formula::GetResizedFrmExternalAdditive(Zo_Frm& frame) const {
    std::string additives;
    if (!GetFrmExternalAdditive(&additives, nullptr)) return 0;
    ResizedJobFrame(additives, frame);
    return 1;
}

int Zo_Formula::GetBaseYFrm(Zo_Frm& frame, yformula* baseFrm, double* fillQuantity,
                            double* fillWeight) const {
    double quantity = 0.0;
    double weight = 0.0;
    // Every way out that gives no colorants leaves the frame empty and reports no base.
    const auto none = [&] {
        frame.Clear();
        if (fillQuantity != nullptr) *fillQuantity = 0.0;
        if (fillWeight != nullptr) *fillWeight = 0.0;
        return 0;
    };
    none();

    Zo_BaseAndCan baseAndCan;
    GetBaseAndCan(baseAndCan);
    if (baseAndCan.BaseFrm.empty()) return 0;
    JobFrame(m_sFrm, frame);
    if (baseFrm != nullptr) baseFrm->set(baseAndCan.BaseFrm);
    yformula blend;
    blend.set(baseAndCan.BaseFrm);
    std::vector<int32_t> ids;
    std::vector<double> amounts;
    if (blend.parse(&ids, &amounts) <= 0) return none();

    baseAndCan.GetCurrentFillQuantity(quantity, weight);
    if (fillQuantity != nullptr) *fillQuantity = quantity;
    if (fillWeight != nullptr) *fillWeight = weight;
    if (!(quantity > 0.0)) return none();

    CZotable tables;
    tables.SetDataId(m_DataId);
    ZO_UnitConversion conversion;
    conversion.Initialize(&tables);
    const int count = static_cast<int>(ids.size());
    const bool weightBlend = baseAndCan.BaseWeightMode != 0;
    double total = weightBlend ? weight : quantity;
    // A base whose components the tables do not know brings nothing that can be said.
    if (!conversion.Convert(ids.data(), amounts.data(), count,
                            weightBlend ? ZO_WEIGHT_SHARES : ZO_VOLUME_SHARES,
                            weightBlend ? ZO_WEIGHT : ZO_VOLUME, total, 0.0)) {
        return none();
    }
    const bool weightUnits = m_bWeightMode != 0;
    if (weightUnits != weightBlend &&
        !conversion.Convert(ids.data(), amounts.data(), count, weightBlend ? ZO_WEIGHT : ZO_VOLUME,
                            weightUnits ? ZO_WEIGHT : ZO_VOLUME, total, 0.0)) {
        return none();
    }

    Zo_Units units = frame.GetUnits();
    const double unit = weightUnits ? m_WgUnit : m_VlUnit;
    const double fraction = weightUnits ? m_WgFraction : m_VlFraction;
    if (!(unit > 0.0)) return none();
    yformula display;
    for (int i = 0; i < count; ++i) {
        if (!display.add(ids[i], amounts[i] * fraction / unit, kDecimals, kFixedForm)) return none();
    }
    frame.set(display.get());
    frame.m_Nom_Q0 = quantity;
    units.m_bWeightMode = m_bWeightMode;
    units.m_dUnit = unit;
    units.m_dFraction = fraction;
    frame.SetUnits(units);
    return 1;
}

int Zo_Formula::ToTableVolumes(Zo_Frm& frame, CZotable* tables) {
    const Zo_Units units = frame.GetUnits();
    if (units.m_bWeightMode)
        return frame.to_volume(tables, units.m_dUnit / units.m_dFraction, kDecimals, kFixedForm);
    return frame.resize(units.m_dFraction, units.m_dUnit, kDecimals, kFixedForm);
}

double Zo_Formula::CalcolateTotalQuantity(CZotable* tables, bool toWeight, bool colorantsOnly) const {
    Zo_Frm frame;
    JobFrame(m_sFrm, frame);
    // A colorant whose specific weight the tables do not give leaves no total worth telling.
    if (!ToTableVolumes(frame, tables)) return 0.0;
    if (toWeight && !frame.to_weight(tables, 1.0, kDecimals, kFixedForm)) return 0.0;
    std::vector<double> amounts;
    if (frame.parse(nullptr, &amounts) < 0) return 0.0;
    double total = Sum(amounts);
    if (!colorantsOnly) {
        // The standard fill: what the base puts into a can of this size.
        double base = m_NomQ * (m_CanWeight ? Fill_W : Fill_Q) / 1000.0;
        if (toWeight) base *= Spec_W / 1000.0;
        total += base;
    }
    return std::isfinite(total) ? total : 0.0;
}

int ResizeFormulaToCan(Zo_Formula* job, CZotable* /*tables*/, double nomQ, bool canWeight) {
    if (job == nullptr) return 0;
    Zo_BaseAndCan baseAndCan;
    job->GetBaseAndCan(baseAndCan);
    baseAndCan.Nom_Q = nomQ;
    baseAndCan.CanWeight = canWeight ? 1 : 0;
    // A job whose custom fill keeps its can is still resized: to the can it keeps.
    job->SetBaseAndCan(baseAndCan);
    Zo_Frm resized;
    job->GetResizedFrm(resized);
    job->SetYFrm(resized, nullptr, 0);
    return 1;
}
