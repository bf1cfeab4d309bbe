// The compact dispenser record of a job: one line per aspect, each value in parentheses.
#include <string>

#include "formula/c_format.h"
#include "job/job_side_records.h"
#include "output/record_lines.h"
#include "output/zo_formula.h"
#include "platform/clock.h"
#include "registry/datactl.h"

namespace {

using record_lines::Escaped;
using record_lines::Line;

// "(text)" escaped.
std::string Field(const std::string& text) { return "(" + Escaped(text) + ")"; }
// "(text)" escaped, nothing for an empty text.
std::string FieldIfAny(const std::string& text) { return text.empty() ? "" : Field(text); }
// "(#id)", nothing for no id.
std::string IdField(int32_t id) { return id > 0 ? FormatC("(#%ld)", static_cast<long>(id)) : ""; }
// Any nonzero flag is written as "($1$)" and zero as "($0$)", so readers see only these two forms.
std::string Flag(int flag) { return flag ? "($1$)" : "($0$)"; }

}  // namespace

// The whole record is built in memory and handed to the file in one Put, so a failure before that
// point writes nothing.
int Zo_Formula::WriteXML(std::FILE* file, const char* /*spare*/, Zo_ShopData* shop,
                         Zo_DispenserData* dispenser, const std::tm* time, CZotableEx* tables,
                         double dispensedWeight) {
    record_lines::DosedFormula dosed;
    // Without a readable dosed formula there is no record at all: 0 and no output.
    if (!record_lines::ReadDosedFormula(*this, dosed)) return 0;
    std::string coded;
    // The coded text is written whatever this returns; as declared, it stops at the first colorant
    // the tables lack.
    GetXMLDecodedFrm(dosed.frm, coded, tables);

    std::string record = "<FORMULA>\r\n";
    record += Line("<GDT>", FormatC("(#%lu)", static_cast<unsigned long>(Zo_GetAbsDataId(m_DataId))) +
                                FieldIfAny(m_sDataDescr));
    record += Line("<SRC>", FormatC("(%d)", static_cast<int>(m_Source)) + FieldIfAny(m_sRemoteSource));
    // The sub-product id follows only when the product id is positive, even if it is itself zero:
    // product 5 with sub-product 0 gives "(#5)(name)(#0)".
    record += Line("<PRD>", IdField(m_PrdId) + FieldIfAny(m_sPrd) +
                                (m_PrdId > 0 ? FormatC("(#%ld)", static_cast<long>(m_SpdId)) : "") +
                                FieldIfAny(m_sSpd));
    record += Line("<WGH>", FormatC("(%d)", dosed.weightMode));
    record += Line("<UNT>", FormatC("(%.4lf)(%.4lf)", dosed.unit, dosed.fraction));
    record += Line("<CLR>", IdField(m_ClrId) + Field(m_sClr));
    // Field writes "()" for an empty text, so the colour, base and can lines always keep their
    // positions, unlike the FieldIfAny lines.
    record += Line("<BAS>", IdField(m_BasId) + Field(m_sBas) +
                                FormatC("(%.3lf)(%.3lf)(%.3lf)(%.3lf)", Fill_Q, Fill_W, Fill_QC, Fill_WC));
    record +=
        Line("<CAN>", IdField(m_CanId) + Field(m_sCan) + FormatC("(%.4lf)", m_NomQ) + Flag(m_CanWeight));
    record += Line("<LQT>", FormatC("(%d)", dosed.lqnt));
    // The slave id leads only when positive; the reference quantity follows the colon, then the
    // can-weight flag of the dosed formula and the base-linked flag.
    record +=
        Line("<FRM>", (m_SlaveId > 0 ? FormatC("(%ld)", static_cast<long>(m_SlaveId)) : "") + Escaped(coded) +
                          FormatC(":(%.4lf)", dosed.nomQ0) + Flag(dosed.canWeight0) + Flag(m_BaseLinked));
    if (!m_sFrt.empty()) record += Line("<FRT>", Field(m_sFrt));
    if (!m_sCir.empty()) record += Line("<CIR>", Field(m_sCir));
    // A first value at or below 1e-05 counts as no measured curve and drops the whole line.
    if (m_Refl[0] > 1e-05) {
        std::string curve;
        for (double value : m_Refl) curve += FormatC("(%-.4lf)", value);
        record += Line("<RFL>", curve);
    }
    // Each of the two colour triples is tested on its own first value.
    for (const auto& [tag, xyz] : {std::pair{"<X02>", m_X02}, std::pair{"<X10>", m_X10}}) {
        if (xyz[0] > 1e-05) record += Line(tag, FormatC("(%-.2lf)(%-.2lf)(%-.2lf)", xyz[0], xyz[1], xyz[2]));
    }
    // The shop line comes from the job's stored shop data and only for remote sources; the `shop`
    // argument feeds only the USR line.
    if (m_Source == HF_SOURCE_REMOTE || m_Source == HF_SOURCE_REMOTEFIXED) {
        Zo_ShopData stored;
        UpdateShopData(stored, 0);
        record +=
            Line("<SHP>", Field(stored.m_Shop1) + Field(stored.m_Shop2) + Field(stored.m_Shop3) +
                              Field(stored.m_PcId) + FormatC("(%1ld)", static_cast<long>(stored.m_Nprog)) +
                              Field(stored.m_UserId) + Field(stored.m_UserName));
    }
    if (dispenser) record += Line("<DIS>", FormatC("(#%d)", dispenser->m_Id) + Field(dispenser->m_Descr));
    if (shop) record += Line("<USR>", Field(shop->m_UserId) + Field(shop->m_UserName));
    // A null `time` stamps the record with the current local time.
    const std::tm stamp = platform::LocalTime(time);
    record += Line("<TIM>", "(" + record_lines::DateText(stamp) + ")(" + record_lines::TimeText(stamp) + ")");
    record += Line("<DSP_WEIGHT>", FormatC("(%.2lf)", dispensedWeight));
    std::string times;
    for (double elapsed : m_TintingTimes) times += FormatC("(%.2lf)", elapsed);
    // The line is written even when no tinting times are held.
    record += Line("<ETM>", times);
    record += "</FORMULA>\r\n";
    return record_lines::Put(file, record) ? 1 : 0;
}
