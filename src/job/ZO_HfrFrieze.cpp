// Freezing a job from the records a table set stands on, and laying a job back onto a table
// set (thawing): the bridge between the tinting screens, which work on tables, and the job.
#include <algorithm>
#include <string>

#include "common/zo_text.h"
#include "dictionary/data_set_queries.h"
#include "formula/record_fields.h"
#include "formula/zo_base.h"
#include "formula/zo_can.h"
#include "formula/zo_frm.h"
#include "job/hformula.h"
#include "job/job_table_reads.h"
#include "job/tag_tokens.h"
#include "platform/trace.h"
#include "store/wdbase.h"
#include "tables/table_set.h"

namespace {

constexpr const char* kSource = "ZO_HfrFrieze";
constexpr int kMaxName = 63;
constexpr int kMaxCustomerText = 128;
constexpr int kMaxCustomCanText = 24;
constexpr int kMaxBaseFormula = 256;
// A source kind that Frieze keeps when the job already had it and the colour comes from FRM.
constexpr HF_DATASOURCE_TYPE kStandardLike = static_cast<HF_DATASOURCE_TYPE>(8);

// "v1;v2;..." in percent into fractions, at most 16 values.
void ReadCurveField(Wdbase* record, double values[16]) {
    const std::string text = record->Read("FRM_REFL", 1, 1);
    size_t at = 0;
    for (int i = 0; i < 16 && at <= text.size(); ++i) {
        const size_t semicolon = text.find(';', at);
        const std::string part =
            text.substr(at, semicolon == std::string::npos ? std::string::npos : semicolon - at);
        if (part.empty() && semicolon == std::string::npos) break;
        values[i] = LeadingNumber(part) / 100.0;
        if (semicolon == std::string::npos) break;
        at = semicolon + 1;
    }
}

// The base of an archive record without base id: its own base formula and fill values.
void ReadArchiveBase(CZotable& tables, Wdbase* record, Zo_Base& base) {
    base.BaseFrmId = record->ReadLong("FRM_BASEID");
    Zo_Base formula_base;
    if (base.BaseFrmId != 0 && formula_base.Set(base.BaseFrmId, tables)) {
        base.BaseFrm = formula_base.BaseFrm;
        base.BaseWeightMode = formula_base.BaseWeightMode;
        base.Spec_W = formula_base.Spec_W;
        base.BaseIsDispensable = formula_base.BaseIsDispensable;
    } else if (base.BaseFrmId == 0) {
        base.BaseFrm = ReadTrimmed(record, "FRM_BASE", kMaxBaseFormula);
        base.BaseWeightMode = ReadFlag(record, "BAS_WEIGHT");
        base.Spec_W = record->ReadDouble("BASSPEC_W");
    }
    base.Fill_Q = record->ReadDouble("BASFILLQ");
    base.Fill_W = record->ReadDouble("BASFILLW");
}

}  // namespace

// Clear runs first, so every field read in neither branch stays cleared; with null tables the job
// is left cleared. The result is always 1.
int HFormula::Frieze(CZotable* tables,
                     bool (*colour)(double* const xyz, double* const refl, unsigned long* rgb)) {
    const HF_DATASOURCE_TYPE previous = m_Source;
    Clear();
    if (tables == nullptr) return 1;

    m_DataId = tables->GetDataId();
    std::string descr;
    if (Zo_CheckCatalogueId(m_DataId, nullptr, &descr, nullptr)) m_sDataDescr = descr;

    Wdbase* products = tables->Handle(Y_PRODUCTS);
    Wdbase* subproducts = tables->Handle(Y_SUBPRODS);
    if (OnRecord(products)) {
        m_sPrd = job_tables::ReadName(products, "DESCR", kMaxName);
        m_PrdId = products->ReadLong("ID");
    }
    if (OnRecord(subproducts)) {
        m_sSpd = job_tables::ReadName(subproducts, "DESCR", kMaxName);
        m_SpdId = subproducts->ReadLong("ID");
    }
    platform::Trace("%s %s %d Prd %ld Spd %ld \n", "HFormula::Frieze ", kSource, 547,
                    static_cast<long>(m_PrdId), static_cast<long>(m_SpdId));

    Wdbase* frm = tables->Handle(Y_FRM);
    Wdbase* archive = tables->Handle(Y_ARCHIVE);
    // m_Source is set only in these two cases, one for FRM alone and one for the archive alone.
    // When both tables or neither are open, it keeps what Clear left.
    if (OnRecord(frm) && !archive->IsOpen()) {
        m_Source = previous == kStandardLike ? kStandardLike : HF_SOURCE_STANDARD;
        m_ClrId = frm->ReadLong("ID");
        ClrTokInto(frm, &m_sClr);
    } else if (archive->IsOpen() && !frm->IsOpen()) {
        m_Source = HF_SOURCE_CUSTOM;
        m_ClrId = archive->ReadLong("ID");
        ClrTokInto(archive, &m_sClr);
        m_CustomerId = static_cast<uint32_t>(archive->ReadLong("CUS_ID"));
        m_sCustomer[0] = job_tables::ReadName(archive, "CUS_NAME", kMaxCustomerText);
        m_sCustomer[1] = job_tables::ReadName(archive, "BUILDING", kMaxCustomerText);
        m_sCustomer[2] = job_tables::ReadName(archive, "CUS_ADR", kMaxCustomerText);
    }

    const bool from_archive = OnRecord(archive);
    // When both tables stand on a record, the archive record is the one read.
    Wdbase* record = from_archive ? archive : (OnRecord(frm) ? frm : nullptr);
    if (record == nullptr) {
        platform::Trace("HFormula: failed reading from FRM");
        return 1;
    }
    // Must follow the setting of m_ClrId, because FriezeColourRecord picks the reflectance source
    // from it.
    FriezeColourRecord(*tables, record, from_archive);

    if (from_archive) {
        const int32_t archive_prd = archive->ReadLong("PROD_ID");
        const int32_t archive_spd = archive->ReadLong("SUBP_ID");
        // When the archive record names another product or subproduct, both are resolved through a
        // CZotable built from tables, whose tables are closed afterwards. If that selection fails,
        // the ids read at the start stay.
        if (archive_prd != m_PrdId || archive_spd != m_SpdId) {
            platform::Trace("%s %s %d h__CustomRecover!!\n", "HFormula::Frieze ", kSource, 600);
            platform::Trace("%ld != this->%ld; %ld != this->%ld\n", static_cast<long>(archive_prd),
                            static_cast<long>(m_PrdId), static_cast<long>(archive_spd),
                            static_cast<long>(m_SpdId));
            CZotable own(*tables);
            if (job_tables::SelectPrdSpd(own, archive_prd, archive_spd)) {
                m_PrdId = own.Handle(Y_PRODUCTS)->ReadLong("ID");
                m_sPrd = job_tables::ReadName(own.Handle(Y_PRODUCTS), "DESCR", kMaxName);
                m_SpdId = own.Handle(Y_SUBPRODS)->ReadLong("ID");
                m_sSpd = job_tables::ReadName(own.Handle(Y_SUBPRODS), "DESCR", kMaxName);
            }
            own.CloseAll();
        }
    }
    if (colour != nullptr) {
        // The callback starts from the current m_Rgb, so one that does not write rgb leaves it
        // unchanged.
        unsigned long rgb = m_Rgb;
        colour(m_X10, m_Refl, &rgb);
        m_Rgb = static_cast<uint32_t>(rgb);
    }
    return 1;
}

void HFormula::FriezeColourRecord(CZotable& tables, Wdbase* record, bool archive) {
    Zo_Frm formula;
    // The formula is read from the archive or from FRM, matching the record passed in.
    const bool formula_read = formula.read(tables, archive ? Y_ARCHIVE : Y_FRM) != 0;

    Zo_Base base;
    const int32_t base_id = record->ReadLong("BASE_ID");
    if (base_id > 0) base.Set(base_id, tables);
    if (archive) {
        base.Fill_QC = record->ReadDouble("FILL_QC");
        base.Fill_WC = record->ReadDouble("FILL_WC");
        if (base_id <= 0) ReadArchiveBase(tables, record, base);
    }

    Zo_Can can;
    const int32_t can_id = record->ReadLong("CAN_ID");
    // A positive CAN_ID takes the can from the can table; otherwise the record's own can fields
    // are used, and only an archive record supplies a description.
    if (can_id > 0) {
        can.Set(can_id, tables);
    } else {
        can.CanWeight = ReadFlag(record, "CAN_WEIGHT");
        can.Nom_Q = record->ReadDouble("NOM_Q0");
        if (archive) can.CanDescr = job_tables::ReadName(record, "CUSCAN_DES", kMaxCustomCanText);
    }

    // Archive records, and records without a colour id, carry their curve in FRM_REFL; the others
    // read it from the reflectance table by m_ClrId.
    if (archive || m_ClrId == 0) {
        ReadCurveField(record, m_Refl);
    } else {
        job_tables::ReadReflectance(tables, m_ClrId, m_Refl);
    }
    // The XYZ values are read only when the record has an X_10 field; otherwise they keep the
    // values Clear gave them.
    if (record->FieldNo("X_10") > 0) {
        const char* xyz02[] = {"X_02", "Y_02", "Z_02"};
        const char* xyz10[] = {"X_10", "Y_10", "Z_10"};
        for (int i = 0; i < 3; ++i) {
            m_X02[i] = record->ReadDouble(xyz02[i]);
            m_X10[i] = record->ReadDouble(xyz10[i]);
        }
    }

    if (formula_read) {
        m_sFrm = formula.get();
    } else {
        // With no formula read, the job also drops its base link.
        m_sFrm.clear();
        m_BaseLinked = 0;
    }
    // Both second fractions are reset to 1, and only the fields of the formula's own mode are then
    // filled from its units.
    m_WgFraction2 = m_VlFraction2 = 1.0;
    const Zo_Units units = formula.GetUnits();
    m_bWeightMode = units.m_bWeightMode;
    m_sUnitName = units.m_sName;
    (m_bWeightMode ? m_WgUnit : m_VlUnit) = units.m_dUnit;
    (m_bWeightMode ? m_WgFraction : m_VlFraction) = units.m_dFraction;
    (m_bWeightMode ? m_WgFraction2 : m_VlFraction2) = units.m_dFraction2;

    // A record with neither a base id nor a base formula names no base: the job has none.
    TakeBase(base.BasId == 0 && base.BaseFrm.empty() ? Zo_Base() : base);

    m_FrmWeight = formula.m_CanWeight0;
    m_RefQty = formula.m_Nom_Q0;
    m_sCan = can.CanDescr;
    // Without a can from the can table, the nominal quantity and can weight fall back to the
    // formula's own values.
    if (can.CanId > 0) {
        m_CanId = can.CanId;
        m_NomQ = can.Nom_Q;
        m_CanWeight = can.CanWeight;
    } else {
        m_CanId = 0;
        m_NomQ = m_RefQty;
        m_CanWeight = m_FrmWeight;
    }
}

// Puts the table set back on the job's records: every table is closed, the data id is set, and
// each product, subproduct, colour, base and can the job names by a nonzero id is opened and
// selected. A failure sets the result to 0 but does not stop the remaining steps.
int HFormula::Defrieze(CZotable* tables) {
    if (tables == nullptr) return 0;
    tables->CloseAll();
    tables->SetDataId(m_DataId);
    int result = 1;
    Wdbase* products = tables->Handle(Y_PRODUCTS);
    Wdbase* subproducts = tables->Handle(Y_SUBPRODS);
    bool prd_ok = true;
    if (m_PrdId != 0 && !(tables->Open(products) && tables->Select(products, m_PrdId))) {
        products->Close();
        prd_ok = false;
    }
    // The subproduct is tried only when the product was resolved, or when no product was named.
    if (prd_ok && m_SpdId != 0 && !(tables->Open(subproducts) && tables->Select(subproducts, m_SpdId))) {
        subproducts->Close();
        prd_ok = false;
    }
    if (!prd_ok) {
        platform::Trace("%s %s %d could not resolve Prd/Spd. %ld %ld \n", "HFormula::Defrieze", kSource, 367,
                        static_cast<long>(m_PrdId), static_cast<long>(m_SpdId));
        result = 0;
    }
    if (m_ClrId != 0) {
        // Custom jobs are placed in the archive, and every other source is placed in FRM.
        Wdbase* record = tables->Handle(m_Source == HF_SOURCE_CUSTOM ? Y_ARCHIVE : Y_FRM);
        if (!(tables->Open(record) && tables->Select(record, m_ClrId))) {
            platform::Trace("%s %s %d could not resolve Frm Id %ld.\n", "HFormula::Defrieze", kSource, 390,
                            static_cast<long>(m_ClrId));
            result = 0;
        }
        if (m_Source == HF_SOURCE_STANDARD || m_Source == kStandardLike) {
            Wdbase* refl = tables->Handle(Y_FRM_REFL);
            double values[kReflectancePoints];
            // For standard sources, when no reflectance can be read and the table is open, the
            // handle is moved to its last record and then one step further.
            if (!job_tables::ReadReflectance(*tables, m_ClrId, values) && refl->IsOpen()) {
                refl->Bottom();
                refl->Next();
            }
        }
    }
    if (m_BasId != 0 &&
        !(tables->Open(tables->Handle(Y_BASES)) && tables->Select(tables->Handle(Y_BASES), m_BasId))) {
        result = 0;
    }
    if (m_CanId != 0 &&
        !(tables->Open(tables->Handle(Y_CANS)) && tables->Select(tables->Handle(Y_CANS), m_CanId))) {
        result = 0;
    }
    return result;
}

// Copies the base fields into the job unchanged; a default Zo_Base clears them all.
void HFormula::TakeBase(const Zo_Base& base) {
    m_BasId = base.BasId;
    // The job keeps one base text: the description, which is what a person reads.
    m_sBas = base.BaseDescr;
    Fill_Q = base.Fill_Q;
    Fill_W = base.Fill_W;
    Fill_QC = base.Fill_QC;
    Fill_WC = base.Fill_WC;
    Spec_W = base.Spec_W;
    m_sBaseFrm = base.BaseFrm;
    m_BaseWeightMode = base.BaseWeightMode;
    m_BaseFrmId = base.BaseFrmId;
    m_BaseDispensable = base.BaseIsDispensable;
}
