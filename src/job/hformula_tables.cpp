// Loading one aspect of a job from the tables of its data set by id, building the colour text
// from a colour record, and turning a code-based formula into an id-based one.
#include <algorithm>
#include <cstdlib>
#include <string>
#include <vector>

#include "common/zo_text.h"
#include "formula/record_fields.h"
#include "job/hformula.h"
#include "job/job_table_reads.h"
#include "store/wdbase.h"
#include "tables/borrowed_table.h"
#include "tables/table_set.h"

namespace {

// These caps apply to DESCR-like names and to the base formula text.
constexpr int kMaxName = 63;
constexpr int kMaxBaseFormula = 256;

// Every occurrence splits, and empty parts are kept. For example, "a:b::" on ":" gives "a", "b",
// "" and "". An empty text gives one empty part.
std::vector<std::string> Split(const std::string& text, const std::string& separator) {
    std::vector<std::string> parts;
    size_t at = 0;
    while (true) {
        const size_t found = text.find(separator, at);
        parts.push_back(text.substr(at, found == std::string::npos ? std::string::npos : found - at));
        if (found == std::string::npos) return parts;
        at = found + separator.size();
    }
}

}  // namespace

// The ids and names are cleared first, so a failed lookup leaves the job without a product.
int HFormula::SetPrd(const CZotable* tables, int32_t prdId, int32_t spdId) {
    m_PrdId = m_SpdId = 0;
    m_sPrd.clear();
    m_sSpd.clear();
    // Rejects a call that gives exactly one of the two ids. Both missing is accepted and still
    // returns 1.
    if (tables == nullptr || ((prdId >= 1) != (spdId > 0))) return 0;
    // The units are reset only once the arguments are accepted.
    ResetUnits();
    CZotable own(*tables);
    Wdbase* products = own.Handle(Y_PRODUCTS);
    if (own.Open(products) && own.Select(products, prdId)) {
        m_bWeightMode = ReadFlag(products, "WEIGHTMODE");
        m_sUnitName = job_tables::ReadName(products, "UNIT_NAME", kMaxName);
        // The references aim the reads at the active mode's members. The other mode keeps what
        // ResetUnits left.
        double& unit = m_bWeightMode ? m_WgUnit : m_VlUnit;
        double& fraction = m_bWeightMode ? m_WgFraction : m_VlFraction;
        double& fraction2 = m_bWeightMode ? m_WgFraction2 : m_VlFraction2;
        unit = products->ReadDouble("UNIT");
        fraction = products->ReadDouble("FRACTION");
        fraction2 = products->ReadDouble("FRACTION2");
        m_PrdId = products->ReadLong("ID");
        m_sPrd = job_tables::ReadName(products, "DESCR", kMaxName);
        Wdbase* subproducts = own.Handle(Y_SUBPRODS);
        // The sub-product is looked up only after its product has been found.
        if (own.Open(subproducts) && own.Select(subproducts, spdId)) {
            m_SpdId = subproducts->ReadLong("ID");
            m_sSpd = job_tables::ReadName(subproducts, "DESCR", kMaxName);
        }
    }
    own.CloseAll();
    return 1;
}

int HFormula::SetBas(CZotable* tables, int32_t baseId) {
    m_BasId = 0;
    m_sBas.clear();
    Fill_Q = Fill_W = 0.0;
    if (tables == nullptr || baseId == 0) return 0;
    // Bases are read under the job's product and sub-product records, so those are selected first
    // when either id is set.
    if ((m_PrdId != 0 || m_SpdId != 0) && !job_tables::SelectPrdSpd(*tables, m_PrdId, m_SpdId)) return 0;
    BorrowedTable bases(*tables, tables->Handle(Y_BASES));
    if (!bases || !tables->Select(bases.get(), baseId)) return 0;
    m_sBas = job_tables::ReadName(bases.get(), "DESCR", kMaxName);
    m_BasId = baseId;
    Fill_Q = bases->ReadDouble("FILL_Q");
    Fill_W = bases->ReadDouble("FILL_W");
    BorrowedTable formulas(*tables, tables->Handle(Y_BASESFRM));
    if (formulas && tables->Select(formulas.get(), baseId)) {
        m_sBaseFrm = ReadTrimmed(formulas.get(), "FORMULA", kMaxBaseFormula);
        m_BaseWeightMode = ReadFlag(formulas.get(), "WEIGHTMODE");
        m_BaseFrmId = baseId;
        // The base counts as dispensable once its formula record is found.
        m_BaseDispensable = 1;
    }
    return 1;
}

int HFormula::SetCan(CZotable* tables, int32_t canId) {
    m_CanId = 0;
    m_sCan.clear();
    m_NomQ = 0.0;
    m_CanWeight = 0;
    // A missing can or record returns 0, with the can fields already cleared.
    if (tables == nullptr || canId == 0) return 0;
    BorrowedTable cans(*tables, tables->Handle(Y_CANS));
    if (!cans || !tables->Select(cans.get(), canId)) return 0;
    m_sCan = job_tables::ReadName(cans.get(), "DESCR", kMaxName);
    m_CanId = canId;
    m_NomQ = cans->ReadDouble("NOM_Q");
    m_CanWeight = ReadFlag(cans.get(), "CAN_WEIGHT");
    return 1;
}

int HFormula::SetClr(const CZotable* tables, int32_t colourId) {
    // The id is kept even with null tables. The additional information and the colour-derived
    // values are always cleared, and HndlClr refills them from a copy of the table set.
    m_ClrId = colourId;
    m_ExtAddInfo.Clear();
    ClearColourDerived();
    if (tables != nullptr) {
        CZotable own(*tables);
        HndlClr(own);
        own.CloseAll();
    }
    return 1;
}

int HFormula::SetDataId(const CZotable* tables, const std::string* descr) {
    if (tables == nullptr) return 0;
    m_DataId = tables->GetDataId();
    m_sDataDescr = descr != nullptr ? *descr : std::string();
    return 1;
}

int HFormula::ClrTokInto(Wdbase* colourTable, std::string* colourText) const {
    if (colourTable == nullptr || colourText == nullptr) return 0;
    // Four keys of at most 63 characters each: the text is never longer than 256 characters.
    colourText->clear();
    // Each field is trimmed and cut to 63 characters, and every field, even an empty one, gets its
    // '|'. With all fields empty the text is "||||".
    for (const char* field : {"KEY1", "KEY2", "KEY3", "COMMENT"}) {
        *colourText += job_tables::ReadName(colourTable, field, kMaxName);
        *colourText += '|';
    }
    return 1;
}

// Turns the code-based m_sFrg into "id,quantity,id,quantity" using the colorant table's CODE and
// ID fields. Codes without a match are skipped. Returns 1, with the nominal quantity and
// formula-weight flag, only when something was converted. `text` is always written.
int HFormula::GetFrg(std::string* text, double* nomQ, int* formulaWeight) const {
    std::string result;
    if (!m_sFrg.empty()) {
        CZotable tables;
        tables.SetDataId(m_DataId);
        BorrowedTable colorants(tables, tables.Handle(Y_CNTS));
        if (colorants) colorants->SelectIdx(0);
        for (std::string element : Split(m_sFrg, ")(")) {
            if (!element.empty() && element.front() == '(') element.erase(0, 1);
            if (!element.empty() && element.back() == ')') element.pop_back();
            std::vector<std::string> fields = Split(element, ":");
            fields.resize(5);
            // The fields are padded to five, so a short element reads as empty. For example,
            // "AB:1.5:2.0" has an empty fifth field, so 2.0 is taken. A fifth field of "0" takes
            // 1.5.
            const bool by_second_quantity = fields[4].empty() || std::atoi(fields[4].c_str()) != 0;
            if (!colorants) continue;
            // A linear scan from the top for each element, stopping at the first matching code.
            for (int ok = colorants->Top(); ok && !colorants->Eof(); ok = colorants->Next()) {
                if (colorants->Read("CODE", 1, 1) != fields[0]) continue;
                result += std::to_string(colorants->ReadLong("ID")) + "," +
                          (by_second_quantity ? fields[2] : fields[1]) + ",";
                break;
            }
        }
        // Drops the trailing comma.
        if (!result.empty()) result.pop_back();
    }
    if (text != nullptr) *text = result;
    if (!result.empty()) {
        if (nomQ != nullptr) *nomQ = m_NomQ;
        if (formulaWeight != nullptr) *formulaWeight = m_FrmWeight;
    }
    return result.empty() ? 0 : 1;
}
