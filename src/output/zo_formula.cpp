// The job's base, can and formula moved in and out of the value records, and the formula that
// was really dosed.
#include "output/zo_formula.h"

#include "platform/trace.h"

namespace {

// A can may not change under a formula whose base quantity the shop set by hand: the custom
// fill was measured for the can the formula is in.
bool CanChangeRefused(const std::string& formula, double fillQC, double fillWC, int32_t canId) {
    if (formula.empty() || !(fillQC > 0.0 || fillWC > 0.0) || canId <= 0) return false;
    platform::Trace("Prefilled Cansize in custom Fill level");
    return true;
}

}  // namespace

int Zo_Formula::GetBaseAndCan(Zo_BaseAndCan& record) const {
    record.BasId = m_BasId;
    record.BaseCode = m_sBas;
    record.BaseDescr = m_sBas;
    record.Fill_Q = Fill_Q;
    record.Fill_W = Fill_W;
    record.Fill_QC = Fill_QC;
    record.Fill_WC = Fill_WC;
    record.Spec_W = Spec_W;
    record.BaseFrm = m_sBaseFrm;
    record.BaseWeightMode = m_BaseWeightMode;
    record.BaseFrmId = m_BaseFrmId;
    record.BaseIsDispensable = m_BaseDispensable;
    record.CanId = m_CanId;
    record.CanDescr = m_sCan;
    record.Nom_Q = m_NomQ;
    record.CanWeight = m_CanWeight;
    return m_NomQ >= 0.0 ? 1 : 0;
}

int Zo_Formula::SetYBas(const Zo_Base& base) {
    TakeBase(base);
    return 1;
}

void Zo_Formula::StoreCan(const Zo_Can& can) {
    m_sCan = can.CanDescr;
    m_CanId = can.CanId;
    m_NomQ = can.Nom_Q;
    m_CanWeight = can.CanWeight;
}

int Zo_Formula::SetYCan(const Zo_Can& can) {
    if (CanChangeRefused(m_sFrm, Fill_QC, Fill_WC, can.CanId)) return 0;
    StoreCan(can);
    return 1;
}

int Zo_Formula::SetBaseAndCan(const Zo_BaseAndCan& record) {
    // The test is the job's as it stands: the record's own custom fill, once stored with the
    // base, must not turn the can away.
    if (CanChangeRefused(m_sFrm, Fill_QC, Fill_WC, record.CanId)) return 0;
    SetYBas(record);
    StoreCan(record);
    return 1;
}

void Zo_Formula::JobFrame(const std::string& text, Zo_Frm& frame) const {
    frame.set(text);
    Zo_Units units = frame.GetUnits();
    units.m_bWeightMode = m_bWeightMode;
    if (m_bWeightMode) {
        GetWgUnits(&units.m_dUnit, &units.m_dFraction, &units.m_dFraction2);
    } else {
        GetVlUnits(&units.m_dUnit, &units.m_dFraction, &units.m_dFraction2);
    }
    frame.SetUnits(units);
    frame.m_Nom_Q0 = m_RefQty;
    frame.m_CanWeight0 = m_FrmWeight;
    frame.m_SlaveId = m_SlaveId;
}

int Zo_Formula::GetYFrm(Zo_Frm& frame, std::string* colourText) const {
    JobFrame(m_sFrm, frame);
    if (colourText != nullptr) *colourText = m_sClr;
    return 1;
}

int Zo_Formula::SetYFrm(const Zo_Frm& frame, const std::string* colourText, int32_t colourId) {
    const int result = SetFrm(frame.get(), frame.m_Nom_Q0, nullptr, colourId);
    m_RefQty = frame.m_Nom_Q0;
    m_FrmWeight = frame.m_CanWeight0;
    if (colourText != nullptr) m_sClr = *colourText;
    return result;
}

int Zo_Formula::GetActualDosedFormulaData(std::string* frm, double* nomQ0, int* canWeight0, double* unit,
                                          double* fraction, double* fraction2, int* weightMode,
                                          int* lqnt) const {
    if (frm == nullptr || nomQ0 == nullptr || canWeight0 == nullptr || unit == nullptr ||
        fraction == nullptr || fraction2 == nullptr || weightMode == nullptr || lqnt == nullptr) {
        return 0;
    }
    std::string text;
    double refQty = 0.0;
    GetFrm(&text, &refQty);
    if (text.empty()) return 0;

    // A formula given by colorant codes was dosed as it stands: its amounts are for the can.
    std::string byCode;
    if (GetFrg(&byCode, nullptr, nullptr) && !byCode.empty()) {
        *frm = byCode;
        *nomQ0 = m_NomQ;
        *canWeight0 = m_FrmWeight;
        *unit = *fraction = *fraction2 = 1.0;
        *weightMode = 1;
        *lqnt = 1;
        return 1;
    }
    *frm = text;
    *nomQ0 = refQty;
    *canWeight0 = m_FrmWeight;
    *weightMode = m_bWeightMode;
    *lqnt = m_Lqnt;
    if (m_bWeightMode) return GetWgUnits(unit, fraction, fraction2) == 1 ? 1 : 0;
    return GetVlUnits(unit, fraction, fraction2);
}

int Zo_Formula::DummyFill() {
    Clear();
    m_sPrd = "Product";
    m_sSpd = "SubProduct";
    m_sBas = "Base";
    m_sClr = "Key N.1|Key N.2|Key N.3|-- Comment --";
    m_sCan = "Can size";
    return 0;
}
