/*
 * Holds the reset, copy and plain field access of a tinting job, plus the packing of its shop
 * data. Both constructors run Clear, and the copy constructor then goes through operator=, which
 * copies field by field. Getters copy values out through optional pointers and return an id or a
 * flag. Setters generally reset the id or text first, then take only positive ids and non-null
 * texts. Shop data travels as one bar-separated text of seven fields, capped at 254 characters.
 */
#include "job/hformula.h"

#include <algorithm>
#include <cstdarg>
#include <cstdlib>

#include "formula/c_format.h"
#include "job/tag_tokens.h"

// Counts live objects: both constructors add one and the destructor subtracts one, while
// assignment leaves it alone.
int HFormula::InstanceCounter = 0;
int HFormula::AcceptExtAdditive = 0;

namespace {

// Cap on the stored shop text; ShopFields also reads no further than this.
constexpr size_t kMaxShopText = 254;

// Copies a value out only when the caller passed somewhere to put it, which is how the getters
// treat a null output pointer as not wanted.
void CopyOut(const std::string& from, std::string* to) {
    if (to != nullptr) *to = from;
}

template <typename T>
void CopyOut(T from, T* to) {
    if (to != nullptr) *to = from;
}

// The shop text's fields, split at vertical bars (only the first 254 characters count).
std::vector<std::string> ShopFields(const std::string& shop) {
    std::vector<std::string> fields;
    const std::string text = shop.substr(0, kMaxShopText);
    size_t start = 0;
    while (true) {
        const size_t bar = text.find('|', start);
        // The last piece runs to the end of the text, so "a||b" gives three fields with an empty
        // middle one, and an empty text gives one empty field.
        fields.push_back(text.substr(start, bar == std::string::npos ? std::string::npos : bar - start));
        if (bar == std::string::npos) break;
        start = bar + 1;
    }
    return fields;
}

}  // namespace

HFormula::HFormula() {
    // The scalar members have no initializers, so Clear is what gives them defined values.
    ++InstanceCounter;
    Clear();
}

HFormula::HFormula(const HFormula& other) {
    ++InstanceCounter;
    // Clearing first gives operator= defined values to work from. The three last-line copies,
    // which operator= keeps from the target, stay empty here.
    Clear();
    *this = other;
}

HFormula::~HFormula() { --InstanceCounter; }

HFormula& HFormula::operator=(const HFormula& other) {
    if (this == &other) return *this;
    const std::string cnt_line = m_sCntLine, cnx_line = m_sCnxLine, cnc_line = m_sCncLine;
    // Because the tinted text is taken through GetFrt, a source with no tinted formula of its own
    // passes its plain formula on as the tinted one. For example, Frm "X" with an empty Frt copies
    // as Frt "X", and the copy's GetFrt then returns 1.
    const std::string tinted = [&] {
        std::string text;
        other.GetFrt(&text, nullptr);
        return text;
    }();
    m_nLevels = other.m_nLevels;
    m_SlaveId = other.m_SlaveId;
    m_DataId = other.m_DataId;
    m_sDataDescr = other.m_sDataDescr;
    m_bWeightMode = other.m_bWeightMode;
    m_BaseWeightMode = other.m_BaseWeightMode;
    m_sUnitName = other.m_sUnitName;
    m_WgUnit = other.m_WgUnit;
    m_WgFraction = other.m_WgFraction;
    m_WgFraction2 = other.m_WgFraction2;
    m_VlUnit = other.m_VlUnit;
    m_VlFraction = other.m_VlFraction;
    m_VlFraction2 = other.m_VlFraction2;
    m_PrdId = other.m_PrdId;
    m_sPrd = other.m_sPrd;
    m_SpdId = other.m_SpdId;
    m_sSpd = other.m_sSpd;
    m_ClrId = other.m_ClrId;
    m_sClr = other.m_sClr;
    m_BasId = other.m_BasId;
    m_sBas = other.m_sBas;
    m_CanId = other.m_CanId;
    m_sCan = other.m_sCan;
    m_CanWeight = other.m_CanWeight;
    m_FrmWeight = other.m_FrmWeight;
    m_sFrm = other.m_sFrm;
    m_sFrg = other.m_sFrg;
    m_sFrt = tinted;
    m_sCir = other.m_sCir;
    m_sCntLine = cnt_line;
    m_sCnxLine = cnx_line;
    m_sCncLine = cnc_line;
    m_BaseFrmId = other.m_BaseFrmId;
    m_sBaseFrm = other.m_sBaseFrm;
    m_BaseDispensable = other.m_BaseDispensable;
    m_BaseLinked = other.m_BaseLinked;
    m_Substrate = other.m_Substrate;
    m_Source = other.m_Source;
    m_sRemoteSource = other.m_sRemoteSource;
    m_Lqnt = other.m_Lqnt;
    Fill_Q = other.Fill_Q;
    Fill_W = other.Fill_W;
    Fill_QC = other.Fill_QC;
    Fill_WC = other.Fill_WC;
    Spec_W = other.Spec_W;
    m_RefQty = other.m_RefQty;
    m_NomQ = other.m_NomQ;
    std::copy(std::begin(other.m_Refl), std::end(other.m_Refl), m_Refl);
    std::copy(std::begin(other.m_X10), std::end(other.m_X10), m_X10);
    std::copy(std::begin(other.m_X02), std::end(other.m_X02), m_X02);
    m_Rgb = other.m_Rgb;
    std::copy(std::begin(other.m_ShlPos), std::end(other.m_ShlPos), m_ShlPos);
    std::copy(std::begin(other.m_ShlPosEx), std::end(other.m_ShlPosEx), m_ShlPosEx);
    m_Pnc = other.m_Pnc;
    m_Plg = other.m_Plg;
    m_sLog = other.m_sLog;
    m_sShop = other.m_sShop;
    m_sCnt.clear();
    m_sCnx.clear();
    m_sCnc.clear();
    m_sBarcode = other.m_sBarcode;
    m_Barcodes = other.m_Barcodes;
    m_Info = other.m_Info;
    m_CmInfo = other.m_CmInfo;
    m_ExtAddInfo = other.m_ExtAddInfo;
    m_CustomerId = other.m_CustomerId;
    std::copy(std::begin(other.m_sCustomer), std::end(other.m_sCustomer), m_sCustomer);
    m_TintingTimes.clear();
    std::copy(std::begin(other.m_Levels), std::end(other.m_Levels), m_Levels);
    return *this;
}

// Every field except the three last-line copies and the substrate gets its empty value. The
// non-zero defaults are a dispensable base, a manual source, kUnsetShelf in every shelf slot, and
// -1 for m_Pnc and m_Plg.
void HFormula::Clear() {
    m_nLevels = 0;
    m_SlaveId = 0;
    m_DataId = 0;
    m_sDataDescr.clear();
    m_BaseWeightMode = 0;
    ResetUnits();
    m_PrdId = m_SpdId = m_ClrId = m_BasId = m_CanId = 0;
    m_sPrd.clear();
    m_sSpd.clear();
    m_sClr.clear();
    m_sBas.clear();
    m_sCan.clear();
    m_CanWeight = 0;
    m_FrmWeight = 0;
    m_sFrm.clear();
    m_sFrg.clear();
    m_sFrt.clear();
    m_sCir.clear();
    m_BaseFrmId = 0;
    m_sBaseFrm.clear();
    m_BaseDispensable = 1;
    m_BaseLinked = 0;
    m_Source = HF_SOURCE_MANUAL;
    m_sRemoteSource.clear();
    m_Lqnt = 0;
    Fill_Q = Fill_W = Fill_QC = Fill_WC = Spec_W = 0.0;
    m_RefQty = 0.0;
    m_NomQ = 0.0;
    std::fill(std::begin(m_Refl), std::end(m_Refl), 0.0);
    std::fill(std::begin(m_X10), std::end(m_X10), 0.0);
    std::fill(std::begin(m_X02), std::end(m_X02), 0.0);
    m_Rgb = 0;
    std::fill(std::begin(m_ShlPos), std::end(m_ShlPos), kUnsetShelf);
    std::fill(std::begin(m_ShlPosEx), std::end(m_ShlPosEx), kUnsetShelf);
    m_Pnc = m_Plg = -1;
    m_sLog.clear();
    m_sShop.clear();
    m_sCnt.clear();
    m_sCnx.clear();
    m_sCnc.clear();
    m_sBarcode.clear();
    m_Barcodes.clear();
    m_Info.Clear();
    m_CmInfo.Clear();
    m_ExtAddInfo.Clear();
    m_CustomerId = 0;
    for (std::string& text : m_sCustomer) text.clear();
    m_TintingTimes.clear();
    for (HFDspLevel& level : m_Levels) level = HFDspLevel();
}

// Back to volume mode with volume unit and fractions of 1. The weight unit and first weight
// fraction take -1, and the second weight fraction takes 1.
void HFormula::ResetUnits() {
    m_sUnitName.clear();
    m_WgUnit = m_WgFraction = -1.0;
    m_bWeightMode = 0;
    m_WgFraction2 = 1.0;
    m_VlUnit = m_VlFraction = m_VlFraction2 = 1.0;
}

void HFormula::ClearColourDerived() {
    // Leaves the colour id and the tinted and circuit formulas untouched.
    m_sClr.clear();
    m_sFrm.clear();
    m_RefQty = 0.0;
    ResetUnits();
    std::fill(std::begin(m_Refl), std::end(m_Refl), 0.0);
    std::fill(std::begin(m_X10), std::end(m_X10), 0.0);
    std::fill(std::begin(m_X02), std::end(m_X02), 0.0);
    m_Rgb = 0;
}

int HFormula::ConsoleMessage(const char* format, ...) const {
    va_list args;
    va_start(args, format);
    std::vprintf(format, args);
    va_end(args);
    return 1;
}

// --- getters ------------------------------------------------------------------------------

int32_t HFormula::GetPrd(std::string* text) const {
    CopyOut(m_sPrd, text);
    return m_PrdId;
}

int32_t HFormula::GetSpd(std::string* text) const {
    CopyOut(m_sSpd, text);
    return m_SpdId;
}

int32_t HFormula::GetClr(std::string* text) const {
    CopyOut(m_sClr, text);
    return m_ClrId;
}

int32_t HFormula::GetBas(std::string* text, double* fillQ, double* fillW) const {
    CopyOut(m_sBas, text);
    CopyOut(Fill_Q, fillQ);
    CopyOut(Fill_W, fillW);
    return m_BasId;
}

int32_t HFormula::GetCan(std::string* text, double* nomQ, int* canWeight) const {
    CopyOut(m_sCan, text);
    CopyOut(m_NomQ, nomQ);
    CopyOut(m_CanWeight, canWeight);
    return m_CanId;
}

int HFormula::GetFrm(std::string* text, double* refQty) const {
    CopyOut(m_sFrm, text);
    CopyOut(m_RefQty, refQty);
    return m_sFrm.empty() ? 0 : 1;
}

int HFormula::GetFrt(std::string* text, double* refQty) const {
    // Falls back to the plain formula text when no tinted one is set, yet returns 0 in that case,
    // so the result tells whether a tinted formula of its own exists.
    CopyOut(m_sFrt.empty() ? m_sFrm : m_sFrt, text);
    CopyOut(m_RefQty, refQty);
    return m_sFrt.empty() ? 0 : 1;
}

int HFormula::GetCir(std::string* text, double* refQty) const {
    CopyOut(m_sCir, text);
    CopyOut(m_RefQty, refQty);
    return m_sCir.empty() ? 0 : 1;
}

int HFormula::GetLog(std::string* text) const {
    CopyOut(m_sLog, text);
    return m_sLog.empty() ? 0 : 1;
}

uint32_t HFormula::GetDataId(std::string* descr) const {
    CopyOut(m_sDataDescr, descr);
    return m_DataId;
}

int HFormula::GetVlUnits(double* unit, double* fraction, double* fraction2) const {
    CopyOut(m_VlUnit, unit);
    CopyOut(m_VlFraction, fraction);
    CopyOut(m_VlFraction2, fraction2);
    // Returns 1 only while the weight mode is 0.
    return m_bWeightMode == 0 ? 1 : 0;
}

int HFormula::GetWgUnits(double* unit, double* fraction, double* fraction2) const {
    CopyOut(m_WgUnit, unit);
    CopyOut(m_WgFraction, fraction);
    CopyOut(m_WgFraction2, fraction2);
    // Returns the raw weight mode, which is 1 when SetUnit put weight units in force.
    return m_bWeightMode;
}

int HFormula::GetX02(double xyz[3], double refl[kReflectancePoints]) const {
    // X02 and X10 share one reflectance array, so both return the same curve.
    if (xyz != nullptr) std::copy(std::begin(m_X02), std::end(m_X02), xyz);
    if (refl != nullptr) std::copy(std::begin(m_Refl), std::end(m_Refl), refl);
    return 1;
}

int HFormula::GetX10(double xyz[3], double refl[kReflectancePoints]) const {
    if (xyz != nullptr) std::copy(std::begin(m_X10), std::end(m_X10), xyz);
    if (refl != nullptr) std::copy(std::begin(m_Refl), std::end(m_Refl), refl);
    return 1;
}

int HFormula::GetShlPos(int pos[3]) const {
    if (pos != nullptr) std::copy(std::begin(m_ShlPos), std::end(m_ShlPos), pos);
    return 1;
}

int HFormula::GetShlPosEx(int pos[3]) const {
    if (pos == nullptr) return 1;
    std::copy(std::begin(m_ShlPosEx), std::end(m_ShlPosEx), pos);
    // Returns 1 only when none of the three positions is still kUnsetShelf, so {3, -10, 1} gives
    // 0. A null pos returns 1 without checking.
    return std::count(std::begin(m_ShlPosEx), std::end(m_ShlPosEx), kUnsetShelf) == 0 ? 1 : 0;
}

int HFormula::GetPlg(int* plg) const {
    CopyOut(m_Plg, plg);
    return 1;
}

int HFormula::GetPnc(int* pnc) const {
    CopyOut(m_Pnc, pnc);
    return 1;
}

int32_t HFormula::GetCustomer(std::string* first, std::string* second, std::string* third) const {
    CopyOut(m_sCustomer[0], first);
    CopyOut(m_sCustomer[1], second);
    CopyOut(m_sCustomer[2], third);
    // The id is stored unsigned, and casting back gives the signed value SetCustomer received, so
    // -1 reads back as -1.
    return static_cast<int32_t>(m_CustomerId);
}

int HFormula::GetSub(Zo_Substrate& substrate) const {
    substrate = m_Substrate;
    return 1;
}

HFDspLevel HFormula::GetDspLevel(int i) const {
    // Bounded by the six slots, not by m_nLevels, so slots past the count come back as whatever
    // they hold, which is empty after Clear.
    if (i < 0 || i >= kMaxDspLevels) return HFDspLevel();
    return m_Levels[i];
}

int HFormula::GetFrmExternalAdditive(std::string* text, double* refQty) const {
    std::string formula;
    // GetNum() serves as the entry count and GetNum(i) as the entry's number. Entries 12 "0.500"
    // and 7 "1.2" give "12,0.500,7,1.2", and no entries give "" with result 0.
    for (int i = 0; i < m_ExtAddInfo.GetNum(); ++i) {
        if (!formula.empty()) formula += ',';
        formula += FormatC("%d", m_ExtAddInfo.GetNum(i)) + "," + m_ExtAddInfo.GetValue(i);
    }
    CopyOut(formula, text);
    CopyOut(m_RefQty, refQty);
    return formula.empty() ? 0 : 1;
}

// --- setters ------------------------------------------------------------------------------

int HFormula::SetPrd(const std::string* prdText, const std::string* spdText, int32_t prdId, int32_t spdId) {
    // Ids are reset first so a non-positive id leaves 0, and texts are emptied so a null pointer
    // leaves an empty text.
    m_PrdId = m_SpdId = 0;
    m_sPrd.clear();
    m_sSpd.clear();
    if (prdText != nullptr) m_sPrd = *prdText;
    if (spdText != nullptr) m_sSpd = *spdText;
    if (prdId > 0) m_PrdId = prdId;
    if (spdId > 0) m_SpdId = spdId;
    return 1;
}

int HFormula::SetBas(const std::string* text, double fillQ, double fillW) {
    m_BasId = 0;
    // Fill_Q is reset but Fill_W is not, so a non-positive fillW keeps the previous value. The
    // base id becomes 0 and any base formula is dropped.
    Fill_Q = 0.0;
    m_sBas = text != nullptr ? *text : std::string();
    if (fillQ > 0.0) Fill_Q = fillQ;
    if (fillW > 0.0) Fill_W = fillW;
    m_sBaseFrm.clear();
    m_BaseWeightMode = 0;
    m_BaseFrmId = 0;
    m_BaseDispensable = 1;
    return 1;
}

int HFormula::SetCan(const std::string* text, double nomQ, int canWeight) {
    m_CanId = 0;
    m_NomQ = 0.0;
    m_sCan = text != nullptr ? *text : std::string();
    if (nomQ > 0.0) m_NomQ = nomQ;
    // A negative canWeight keeps the previous can weight, while a non-positive nomQ sets 0.
    if (canWeight >= 0) m_CanWeight = canWeight;
    return 1;
}

int HFormula::SetFrm(const char* frm, double refQty, const char* colourText, int32_t colourId) {
    m_ClrId = 0;
    // A non-positive refQty keeps the previous reference quantity and makes the result 0, though
    // the texts and colour id are still taken. Null texts keep their previous values.
    if (refQty > 0.0) m_RefQty = refQty;
    if (colourText != nullptr) m_sClr = colourText;
    if (frm != nullptr) m_sFrm = frm;
    if (colourId > 0) m_ClrId = colourId;
    return refQty > 0.0 ? 1 : 0;
}

int HFormula::SetFrt(const char* text) {
    // A null text keeps the current tinted formula, whereas SetFrg empties its text first.
    if (text != nullptr) m_sFrt = text;
    return 1;
}

int HFormula::SetCir(const char* text) {
    if (text != nullptr) m_sCir = text;
    return 1;
}

int HFormula::SetFrg(const char* text) {
    m_sFrg.clear();
    if (text != nullptr) m_sFrg = text;
    return 1;
}

void HFormula::SetEmptyClr() {
    m_ClrId = 0;
    m_sClr.clear();
}

int HFormula::SetDataId(uint32_t id, const std::string* descr) {
    m_DataId = id;
    m_sDataDescr.clear();
    if (descr != nullptr) m_sDataDescr = *descr;
    return 1;
}

int HFormula::SetUnit(int weightMode, double unit, double fraction, double fraction2) {
    // The mode is stored before the branch, but any mode other than 0 or 1 goes through
    // ResetUnits, which sets it back to 0. So SetUnit(2, ...) leaves volume mode with default
    // units.
    m_bWeightMode = weightMode;
    if (weightMode == 0) {
        m_VlUnit = unit;
        m_VlFraction = fraction;
        m_VlFraction2 = fraction2;
    } else if (weightMode == 1) {
        m_WgUnit = unit;
        m_WgFraction = fraction;
        m_WgFraction2 = fraction2;
    } else {
        ResetUnits();
    }
    return 1;
}

int HFormula::SetX02(const double xyz[3], const double refl[kReflectancePoints]) {
    if (xyz != nullptr) std::copy(xyz, xyz + 3, m_X02);
    if (refl != nullptr) std::copy(refl, refl + kReflectancePoints, m_Refl);
    return 1;
}

int HFormula::SetX10(const double xyz[3], const double refl[kReflectancePoints]) {
    if (xyz != nullptr) std::copy(xyz, xyz + 3, m_X10);
    if (refl != nullptr) std::copy(refl, refl + kReflectancePoints, m_Refl);
    // Unlike SetX02, this also drops the display colour.
    m_Rgb = 0;
    return 1;
}

int HFormula::SetLqnt(int n) {
    m_Lqnt = n;
    // A zero quantity also drops the recorded tinting times; the argument is returned as is.
    if (n == 0) m_TintingTimes.clear();
    return n;
}

int HFormula::SetSub(const Zo_Substrate& substrate) {
    m_Substrate = substrate;
    return 1;
}

int HFormula::SetSub(int32_t id) {
    if (id > 0) m_Substrate.SetID(id);
    return 1;
}

void HFormula::SetCustomer(int32_t id, const std::string* a, const std::string* b, const std::string* c) {
    m_CustomerId = static_cast<uint32_t>(id);
    if (a != nullptr) m_sCustomer[0] = *a;
    if (b != nullptr) m_sCustomer[2] = *b;
    if (c != nullptr) m_sCustomer[1] = *c;
}

void HFormula::SetFrmExternalAdditive(const Zo_Frm& frm) {
    std::vector<int32_t> ids;
    std::vector<double> amounts;
    // A failed parse leaves no ids, so the rebuilt list ends up empty.
    if (frm.parse(&ids, &amounts) < 0) ids.clear();
    Zo_FrmInfo rebuilt;
    // Keeps only the existing entries whose number appears in the formula, in the formula's order,
    // with their labels and the new amount at three decimals. For example, list {12, 7} with
    // formula 7 at 0.25 rebuilds to one entry 7 "0.250". Numbers not already listed are dropped.
    for (size_t c = 0; c < ids.size(); ++c) {
        for (int i = 0; i < m_ExtAddInfo.GetNum(); ++i) {
            if (m_ExtAddInfo.GetNum(i) != ids[c]) continue;
            rebuilt.AddInfo(m_ExtAddInfo.GetNum(i), m_ExtAddInfo.GetLabel(i), FormatC("%.3lf", amounts[c]));
        }
    }
    m_ExtAddInfo = rebuilt;
}

HF_DATASOURCE_TYPE HFormula::SetFormulaSource(HF_DATASOURCE_TYPE source) {
    const HF_DATASOURCE_TYPE previous = m_Source;
    m_Source = source;
    return previous;
}

int HFormula::UpdateShopData(Zo_ShopData& shop, int toRecord) {
    if (toRecord != 0) {
        // Writes the seven shop fields joined by bars, with the program number as an integer, then
        // cuts the whole text to 254 characters.
        m_sShop = FormatC("%s|%s|%s|%s|%ld|%s|%s", shop.m_Shop1.c_str(), shop.m_Shop2.c_str(),
                          shop.m_Shop3.c_str(), shop.m_PcId.c_str(), static_cast<long>(shop.m_Nprog),
                          shop.m_UserId.c_str(), shop.m_UserName.c_str())
                      .substr(0, kMaxShopText);
        return 1;
    }
    // Any zero toRecord reads the stored text back into shop.
    ReadShopText(m_sShop, shop);
    return 1;
}

void HFormula::ReadShopText(const std::string& text, Zo_ShopData& shop) {
    shop.Clear();
    const std::vector<std::string> fields = ShopFields(text);
    // The fifth slot is null because that field is a number: it goes through strtod and
    // ClampToInt32 into m_Nprog.
    std::string* targets[] = {&shop.m_Shop1, &shop.m_Shop2,  &shop.m_Shop3,   &shop.m_PcId,
                              nullptr,       &shop.m_UserId, &shop.m_UserName};
    // Fields past the seventh are ignored, and missing ones keep what shop.Clear gave them. For
    // example, "A|B|C|PC|42|u|name" fills all seven, with m_Nprog 42.
    for (size_t i = 0; i < fields.size() && i < std::size(targets); ++i) {
        if (targets[i] != nullptr) {
            *targets[i] = fields[i];
        } else {
            shop.m_Nprog = ClampToInt32(std::strtod(fields[i].c_str(), nullptr));
        }
    }
}

int HFormula::UpdateUnits(Zo_Units* units, int direction) const {
    // Only direction 0 (job to units) is handled; any other direction, or a null units, returns 0
    // and writes nothing.
    if (units == nullptr || direction != 0) return 0;
    units->m_sName = m_sUnitName;
    units->m_bWeightMode = m_bWeightMode;
    if (m_bWeightMode == 0) {
        units->m_dUnit = m_VlUnit;
        units->m_dFraction = m_VlFraction;
        units->m_dFraction2 = m_VlFraction2;
    } else if (m_bWeightMode == 1) {
        units->m_dUnit = m_WgUnit;
        units->m_dFraction = m_WgFraction;
        units->m_dFraction2 = m_WgFraction2;
    } else {
        // A mode other than 0 or 1 writes zeros for the unit and both fractions.
        units->m_dUnit = units->m_dFraction = units->m_dFraction2 = 0.0;
    }
    return 1;
}
