// Resolving a job read from text against the tables of its data set: each handler settles one
// aspect, in a fixed order, later ones relying on the product, sub-product and colour that the
// earlier ones settled.
#include <algorithm>

#include "formula/c_format.h"
#include "formula/record_fields.h"
#include "formula/zo_base.h"
#include "formula/zo_frm.h"
#include "job/hformula.h"
#include "job/job_table_reads.h"
#include "job/unique_lookup.h"
#include "registry/datactl.h"
#include "store/wdbase.h"
#include "tables/table_set.h"

namespace {

// Limits passed to the field readers: 63 characters for names and 256 for base formulas.
constexpr int kMaxName = 63;
constexpr int kMaxBaseFormula = 256;
// A unit or fraction at or below this value counts as missing in HndlUnt, which then reloads the
// units from the product.
constexpr double kSmallestUnit = 0.00001;
// IsStandardSource treats this source value the same as HF_SOURCE_STANDARD.
constexpr HF_DATASOURCE_TYPE kStandardLike = static_cast<HF_DATASOURCE_TYPE>(8);

bool IsStandardSource(HF_DATASOURCE_TYPE source) {
    return source == HF_SOURCE_STANDARD || source == kStandardLike;
}

// The id of the one record of the open `table` named by `text`, or 0.
int32_t IdByText(Wdbase* table, const std::string& text) {
    // A record number of zero or below means there is no single record with that text. That case
    // returns 0, and so does a failed move to the record.
    const int32_t recno = Zo_UniqueLookupByText(table, text);
    if (recno <= 0 || !table->Goto(recno)) return 0;
    return table->ReadLong("ID");
}

// The products table standing on `prdId`, or null.
Wdbase* SelectedProduct(CZotable& tables, int32_t prdId) {
    // If the products table is already on prdId, it is reused as it is. Otherwise the product- and
    // sub-product-level tables are closed and the record is selected again, so the caller may find
    // tables from those levels closed.
    Wdbase* products = tables.Handle(Y_PRODUCTS);
    if (!products->IsOpen() && !tables.Open(products)) return nullptr;
    if (!OnRecord(products) || products->ReadLong("ID") != prdId) {
        tables.CloseAll(ZO_LEVEL_PRODUCT | ZO_LEVEL_SUBPRODUCT);
        if (!tables.Select(products, prdId)) return nullptr;
    }
    return products;
}

}  // namespace

// Clear runs first, so nothing from an earlier job survives. A non-zero dataId is set before the
// text is read, so an @GDT line in the text still overrides it. Tables are resolved only when the
// text reading gives 1. The result returned is the reading result, not the FillUp result.
int HFormula::Read(std::FILE* file, int32_t dataId) {
    Clear();
    if (file == nullptr) return 0;
    if (dataId != 0) m_DataId = static_cast<uint32_t>(dataId);
    const int result = TxtFileRead(file);
    if (result != 0) {
        CZotable tables;
        // A fresh table set is bound to this job's data set before any handler looks up ids.
        tables.CloseAll();
        tables.SetDataId(m_DataId);
        FillUp(tables);
    }
    return result;
}

// A null path returns 0 and leaves the fields untouched. A file that cannot be opened clears the
// job before returning 0.
int HFormula::Py_Read(const char* path, int32_t dataId) {
    if (path == nullptr) return 0;
    std::FILE* file = std::fopen(path, "r");
    if (file == nullptr) {
        Clear();
        return 0;
    }
    const int result = Read(file, dataId);
    std::fclose(file);
    return result;
}

// The handlers must run in this order. HndlWgh, HndlUnt, HndlBas and HndlClr select by the product
// and sub-product ids that HndlPrd settles. HndlCan and HndlShl use the can that HndlClr may have
// filled. For a standard source with a colour id, data derived from the colour is cleared first,
// so HndlClr reloads it from the formula table.
int HFormula::FillUp(CZotable& tables) {
    if (IsStandardSource(m_Source) && m_ClrId > 0) {
        ClearColourDerived();
        m_BaseLinked = 0;
    }
    HndlGdt(tables);
    HndlPrd(tables);
    HndlWgh(tables);
    HndlUnt(tables);
    HndlBas(tables);
    HndlClr(tables);
    HndlCan(tables);
    HndlCnt(tables);
    HndlShl(tables);
    HndlPlg(tables);
    // A reference quantity below 1 takes the can's nominal quantity; for example, 0.5 with NomQ
    // 2.5 becomes 2.5. If that still leaves both at zero or below (NomQ 0 gives RefQty 0), both
    // become 1.
    if (m_RefQty < 1.0) m_RefQty = m_NomQ;
    if (m_RefQty <= 0.0 && m_NomQ <= 0.0) m_RefQty = m_NomQ = 1.0;
    tables.CloseAll();
    return 1;
}

int HFormula::HndlGdt(CZotable&) {
    std::string path, descr;
    // The description is empty when the data id has no known data path.
    m_sDataDescr = Zo_DataPath(m_DataId, path, descr) ? descr : std::string();
    return 1;
}

// All tables are closed first. On any failure the ids that could not be settled are zeroed, and
// the later handlers then skip the product-dependent lookups.
int HFormula::HndlPrd(CZotable& tables) {
    tables.CloseAll();
    Wdbase* products = tables.Handle(Y_PRODUCTS);
    if (!tables.Open(products)) {
        m_PrdId = m_SpdId = 0;
        return 0;
    }
    // A data set of one product: a lone id names the sub-product.
    if (products->RecCount() == 1 && m_sPrd.empty() && m_sSpd.empty() && m_SpdId < 1) {
        m_SpdId = m_PrdId;
        products->Top();
        m_PrdId = products->ReadLong("ID");
    }
    // A name is looked up only when no id was given.
    if (m_PrdId < 1) m_PrdId = IdByText(products, m_sPrd);
    if (m_PrdId < 1 || !tables.Select(products, m_PrdId)) {
        m_PrdId = m_SpdId = 0;
        return 0;
    }
    // A successful selection replaces the text's name with the table's description.
    m_sPrd = job_tables::ReadName(products, "DESCR", kMaxName);
    Wdbase* subproducts = tables.Handle(Y_SUBPRODS);
    if (!tables.Open(subproducts)) {
        m_SpdId = 0;
        return 0;
    }
    if (m_SpdId < 1) m_SpdId = IdByText(subproducts, m_sSpd);
    if (m_SpdId < 1 || !tables.Select(subproducts, m_SpdId)) {
        m_SpdId = 0;
        return 0;
    }
    m_sSpd = job_tables::ReadName(subproducts, "DESCR", kMaxName);
    return 1;
}

int HFormula::HndlWgh(CZotable& tables) {
    // When there is no colour and the text gave a weight mode (anything other than -1), the text's
    // mode is kept. Otherwise the mode comes from the product, or is 0 when no product can be
    // selected.
    if (m_ClrId == 0 && m_bWeightMode != -1) return 1;
    Wdbase* product = SelectedProduct(tables, m_PrdId);
    m_bWeightMode = product != nullptr ? ReadFlag(product, "WEIGHTMODE") : 0;
    return product != nullptr ? 1 : 0;
}

int HFormula::HndlUnt(CZotable& tables) {
    // The text's units are kept only for a job without a colour whose weight mode is known. The
    // mode is first forced to 0 or 1, and the pair for that mode must be above kSmallestUnit. For
    // example, mode 1 with WgUnit 0.1 and WgFraction 0.01 is kept.
    if (m_ClrId == 0 && m_bWeightMode != -1) {
        if (m_bWeightMode != 0 && m_bWeightMode != 1) m_bWeightMode = 0;
        const double unit = m_bWeightMode ? m_WgUnit : m_VlUnit;
        const double fraction = m_bWeightMode ? m_WgFraction : m_VlFraction;
        if (unit > kSmallestUnit && fraction > kSmallestUnit) return 1;
    }
    // Otherwise all units are reset, and the product's UNIT and FRACTION go into the weight or the
    // volume pair according to the product's own mode.
    ResetUnits();
    Wdbase* product = SelectedProduct(tables, m_PrdId);
    if (product == nullptr) return 0;
    m_bWeightMode = ReadFlag(product, "WEIGHTMODE");
    (m_bWeightMode ? m_WgUnit : m_VlUnit) = product->ReadDouble("UNIT");
    (m_bWeightMode ? m_WgFraction : m_VlFraction) = product->ReadDouble("FRACTION");
    return 1;
}

int HFormula::HndlBas(CZotable& tables) {
    // The product and sub-product are selected before the bases table is opened, but only when
    // both ids are known.
    if (m_PrdId > 0 && m_SpdId > 0) job_tables::SelectPrdSpd(tables, m_PrdId, m_SpdId);
    Wdbase* bases = tables.Handle(Y_BASES);
    if (!bases->IsOpen() && !tables.Open(bases)) {
        m_BasId = 0;
        return 0;
    }
    if (m_BasId < 1) m_BasId = IdByText(bases, m_sBas);
    if (m_BasId > 0 && tables.Select(bases, m_BasId)) {
        m_sBas = job_tables::ReadName(bases, "DESCR", kMaxName);
        Fill_Q = bases->ReadDouble("FILL_Q");
        Fill_W = bases->ReadDouble("FILL_W");
        Spec_W = bases->ReadDouble("SPEC_W");
    } else {
        m_BasId = 0;
    }
    // A found base makes its own id the base formula id, replacing an id given by @BFM. Without a
    // base, the @BFM id is still looked up.
    if (m_BasId != 0) m_BaseFrmId = m_BasId;
    if (m_BaseFrmId != 0) {
        Wdbase* formulas = tables.Handle(Y_BASESFRM);
        if ((formulas->IsOpen() || tables.Open(formulas)) && tables.Select(formulas, m_BaseFrmId)) {
            m_sBaseFrm = ReadTrimmed(formulas, "FORMULA", kMaxBaseFormula);
            m_BaseWeightMode = ReadFlag(formulas, "WEIGHTMODE");
            // The base formula is marked dispensable only when the base itself was found. A failed
            // lookup zeroes the id but keeps the base formula text from the text.
            if (m_BasId != 0) m_BaseDispensable = 1;
        } else {
            m_BaseFrmId = 0;
        }
    }
    return m_BasId != 0 ? 1 : 0;
}

// All tables are closed first. Without a colour id, a standard or custom source becomes manual,
// because there is no record to tie the job to.
int HFormula::HndlClr(CZotable& tables) {
    tables.CloseAll();
    if (m_ClrId < 1) {
        if (IsStandardSource(m_Source) || m_Source == HF_SOURCE_CUSTOM) m_Source = HF_SOURCE_MANUAL;
        return 1;
    }
    job_tables::SelectPrdSpd(tables, m_PrdId, m_SpdId);
    const bool custom = m_Source == HF_SOURCE_CUSTOM;
    // A custom source reads its record from the archive table; every other source reads from the
    // formula table.
    const ZOSPEC spec = custom ? Y_ARCHIVE : Y_FRM;
    Wdbase* record = tables.Handle(spec);
    const bool found = tables.Open(record) && tables.Select(record, m_ClrId);
    double refl[kReflectancePoints];
    // Reflectance is read only for a non-custom record that was found. m_Refl is replaced further
    // down only when this read succeeds.
    const bool refl_found = !custom && found && job_tables::ReadReflectance(tables, m_ClrId, refl);
    // A custom record takes its units, weight mode and substrate from the archive record itself.
    // This happens only when neither the products table nor the sub-products table is open after
    // the selection.
    if (custom && found && !tables.Handle(Y_PRODUCTS)->IsOpen() && !tables.Handle(Y_SUBPRODS)->IsOpen()) {
        ResetUnits();
        m_bWeightMode = ReadFlag(record, "WEIGHTMODE");
        (m_bWeightMode ? m_WgUnit : m_VlUnit) = record->ReadDouble("UNIT");
        (m_bWeightMode ? m_WgFraction : m_VlFraction) = record->ReadDouble("FRACTION");
        (m_bWeightMode ? m_WgFraction2 : m_VlFraction2) = 1.0;
        m_Substrate = Zo_Substrate();
        const int32_t substrate = record->ReadLong("SUBSTR_ID");
        if (substrate > 0) m_Substrate.SetID(substrate);
    }
    // When the record is missing, the job becomes a manual job with no colour, formula or
    // reference quantity.
    if (!found) {
        m_Source = HF_SOURCE_MANUAL;
        m_ClrId = 0;
        m_sFrm.clear();
        m_BaseLinked = 0;
        m_RefQty = 0.0;
        return 0;
    }
    Wdbase* bases = tables.Handle(Y_BASES);
    // The base and the can are looked up by the ids stored in the colour record.
    const bool base_found = tables.Open(bases) && tables.Select(bases, record->ReadLong("BASE_ID"));
    Wdbase* cans = tables.Handle(Y_CANS);
    const bool can_found = tables.Open(cans) && tables.Select(cans, record->ReadLong("CAN_ID"));

    ClrTokInto(record, &m_sClr);
    Zo_Frm formula;
    formula.read(tables, spec);
    m_sFrm = formula.get();

    // The record's base is used only when HndlBas settled no base.
    if (base_found && m_BasId == 0) {
        m_BasId = bases->ReadLong("ID");
        m_sBas = job_tables::ReadName(bases, "DESCR", kMaxName);
        Fill_Q = bases->ReadDouble("FILL_Q");
        Fill_W = bases->ReadDouble("FILL_W");
        Wdbase* formulas = tables.Handle(Y_BASESFRM);
        if (tables.Open(formulas) && tables.Select(formulas, m_BasId)) {
            m_sBaseFrm = ReadTrimmed(formulas, "FORMULA", kMaxBaseFormula);
            m_BaseWeightMode = ReadFlag(formulas, "WEIGHTMODE");
            m_BaseFrmId = m_BasId;
            m_BaseDispensable = 1;
        }
    }
    // For a custom job without a base, the base formula comes from Zo_Base when FRM_BASEID
    // resolves. When that id is zero, it comes from the record's own fields. When the id is
    // non-zero but does not resolve, only the fill quantities below are loaded.
    if (custom && m_BasId == 0) {
        m_BaseFrmId = record->ReadLong("FRM_BASEID");
        Zo_Base base;
        if (m_BaseFrmId != 0 && base.Set(m_BaseFrmId, tables)) {
            m_sBaseFrm = base.BaseFrm;
            m_BaseWeightMode = base.BaseWeightMode;
            Spec_W = base.Spec_W;
            m_BaseDispensable = base.BaseIsDispensable;
        } else if (m_BaseFrmId == 0) {
            m_sBaseFrm = ReadTrimmed(record, "FRM_BASE", kMaxBaseFormula);
            m_BaseWeightMode = ReadFlag(record, "BAS_WEIGHT");
            Spec_W = record->ReadDouble("BASSPEC_W");
        }
        Fill_Q = record->ReadDouble("BASFILLQ");
        Fill_W = record->ReadDouble("BASFILLW");
    }
    // The record's can sets the reference quantity and weight flag, replacing the values given by
    // @FRM.
    if (can_found) {
        m_RefQty = cans->ReadDouble("NOM_Q");
        m_FrmWeight = ReadFlag(cans, "CAN_WEIGHT");
    }
    if (refl_found) std::copy(refl, refl + kReflectancePoints, m_Refl);
    const char* xyz02[] = {"X_02", "Y_02", "Z_02"};
    const char* xyz10[] = {"X_10", "Y_10", "Z_10"};
    for (int i = 0; i < 3; ++i) {
        m_X02[i] = record->ReadDouble(xyz02[i]);
        m_X10[i] = record->ReadDouble(xyz10[i]);
    }
    m_Rgb = 0;
    return 1;
}

// The cans table may still be open from HndlClr, so it is opened only when needed.
int HFormula::HndlCan(CZotable& tables) {
    Wdbase* cans = tables.Handle(Y_CANS);
    if (m_CanId > 0 && (cans->IsOpen() || tables.Open(cans)) && tables.Select(cans, m_CanId)) {
        m_sCan = job_tables::ReadName(cans, "DESCR", kMaxName);
        m_NomQ = cans->ReadDouble("NOM_Q");
        m_CanWeight = ReadFlag(cans, "CAN_WEIGHT");
        return 1;
    }
    // When a given can id is not found, the nominal quantity is also zeroed. An id of 0 keeps any
    // nominal quantity taken from the text.
    if (m_CanId > 0) m_NomQ = 0.0;
    m_CanId = 0;
    return 0;
}

int HFormula::HndlCnt(CZotable& tables) {
    // The text is parsed only for a job with no colour and no formula, and it is cleared in every
    // case, so a second FillUp does not parse it again.
    if (m_sCnt.empty()) return 0;
    int result = 1;
    // The whole text is parsed: cutting it could split a quantity and change the formula.
    if (m_ClrId == 0 && m_sFrm.empty()) result = ParseCntString(&tables, m_sCnt.c_str());
    m_sCnt.clear();
    return result;
}

int HFormula::HndlShl(CZotable& tables) {
    // The text positions are kept only when none of the three is unset. If any one is unset, all
    // three are rebuilt here, starting from the defaults -1, 0, -1.
    if (std::count(std::begin(m_ShlPos), std::end(m_ShlPos), kUnsetShelf) == 0) return 1;
    m_ShlPos[0] = -1;
    m_ShlPos[1] = 0;
    m_ShlPos[2] = -1;
    if (m_CanId == 0) return 1;
    Wdbase* cans = tables.Handle(Y_CANS);
    if (!cans->IsOpen() && !tables.Open(cans)) return 0;
    // The can is sought on index 1 by its id right-aligned to width five; for example, 42 is
    // sought as "   42".
    if (!cans->SelectIdx(1) || !cans->Seek(FormatC("%5ld", static_cast<long>(m_CanId)).c_str())) return 0;
    const std::string flags = cans->Read("FLAGS", 1, 1);
    // A first FLAGS character other than '0' sets all three positions to -2. Otherwise the can's
    // H_MAX and H_MIN are used, with -3 as the third position.
    if (!flags.empty() && flags[0] != '0') {
        m_ShlPos[0] = m_ShlPos[1] = m_ShlPos[2] = -2;
    } else {
        m_ShlPos[0] = cans->ReadInt("H_MAX");
        m_ShlPos[1] = cans->ReadInt("H_MIN");
        m_ShlPos[2] = -3;
    }
    // ZERO_FLAG takes priority over both branches above for the first and third positions.
    if (cans->ReadBool("ZERO_FLAG")) m_ShlPos[0] = m_ShlPos[2] = -1;
    return 1;
}

int HFormula::HndlShlEx(CZotable&) {
    // The written copy follows the settled positions unless the text gave its own.
    if (std::count(std::begin(m_ShlPosEx), std::end(m_ShlPosEx), kUnsetShelf) != 0) {
        std::copy(std::begin(m_ShlPos), std::end(m_ShlPos), m_ShlPosEx);
    }
    return 1;
}

int HFormula::HndlPlg(CZotable&) {
    // An unset value of -1 becomes 1. Any value the text gave is kept.
    if (m_Plg == -1) m_Plg = 1;
    return 1;
}
