// Reading stored formulas and batches back.
#include <cstdlib>
#include <string>

#include "formula/zo_base_and_can.h"
#include "inventory/inventory_tables.h"
#include "inventory/storage_manager.h"
#include "output/hformula_values.h"
#include "registry/datactl.h"
#include "tables/table_set.h"

namespace {

// The text of `field` without trailing blanks; false when the table has no such field.
bool ReadText(const Wdbase& db, const char* field, std::string& out) {
    if (db.FieldNo(field) < 1) return false;
    out = db.Read(field, 1, 1);
    return true;
}

// A date field read as the number yyyymmdd.
bool ReadDate(const Wdbase& db, const char* field, std::tm& date) {
    std::string text;
    if (!ReadText(db, field, text)) return false;
    const long n = std::strtol(text.c_str(), nullptr, 10);
    date = std::tm{};
    date.tm_mday = static_cast<int>(n % 100);
    date.tm_mon = static_cast<int>(n / 100 % 100);
    date.tm_year = static_cast<int>(n / 10000);
    return true;
}

struct FormulaTexts {
    std::string dataId, formula, baseFrm, refl, key1, key2, key3, comment, customCan;
};

bool ReadTexts(const Wdbase& db, FormulaTexts& t) {
    return ReadText(db, "DATAID", t.dataId) && ReadText(db, "FORMULA", t.formula) &&
           ReadText(db, "FRM_BASE", t.baseFrm) && ReadText(db, "FRM_REFL", t.refl) &&
           ReadText(db, "KEY1", t.key1) && ReadText(db, "KEY2", t.key2) && ReadText(db, "KEY3", t.key3) &&
           ReadText(db, "COMMENT", t.comment) && ReadText(db, "CUSCAN_DES", t.customCan);
}

// The record's base and can from the data set's tables where the record names them, else from the
// record. A can of the shop's own keeps its size, weight flag and fill values, which only the record
// holds: without them the formula could not be resized to it.
Zo_BaseAndCan ReadBaseAndCan(const Wdbase& db, const FormulaTexts& texts, CZotable& tables) {
    Zo_BaseAndCan bc;
    const int32_t baseId = db.ReadLong("BASE_ID");
    const int32_t canId = db.ReadLong("CAN_ID");
    bc.Set(baseId, canId, tables);
    if (canId < 1) {
        bc.CanDescr = texts.customCan;
        bc.Nom_Q = db.ReadDouble("NOM_Q0");
        bc.CanWeight = db.ReadBool("CAN_WEIGHT") ? 1 : 0;
        bc.Fill_QC = db.ReadDouble("FILL_QC");
        bc.Fill_WC = db.ReadDouble("FILL_WC");
    }
    if (baseId < 1) ReadManualBase(db, texts.baseFrm, tables, bc);
    return bc;
}

bool FillFormula(const Wdbase& db, Zo_Formula& job) {
    FormulaTexts texts;
    if (!ReadTexts(db, texts)) return false;
    // The record names its data set by absolute id; its tables are found through the data id.
    const auto absId = static_cast<uint32_t>(std::strtoul(texts.dataId.c_str(), nullptr, 10));
    job.SetDataId(Zo_DataIdForAbsDataId(absId), nullptr);
    CZotable tables;
    tables.SetDataId(job.GetDataId(nullptr));
    if (!job.SetBaseAndCan(ReadBaseAndCan(db, texts, tables))) return false;

    // The archive's layout has no colour id: a stored formula has none unless its table does.
    const std::string colour = texts.key1 + "|" + texts.key2 + "|" + texts.key3 + "|" + texts.comment;
    if (!ReadStoredFormula(db, tables, texts.formula, colour, texts.refl, job)) return false;

    // The formula's quantities are weights when its can's size is one.
    Zo_BaseAndCan bc;
    job.GetBaseAndCan(bc);
    Zo_Frm frame;
    job.GetYFrm(frame, nullptr);
    frame.m_CanWeight0 = bc.CanWeight;
    job.SetYFrm(frame, nullptr, job.GetClr(nullptr));
    return true;
}

}  // namespace

bool CZo_StorageManager::GetCurrentBatch(CZo_Batch& batch) {
    if (!IsReady() || m_Invent.Eof()) return false;
    std::string name, refl, barcode, x, y, z, quality, comment;
    std::tm prod{}, exp{}, reflSetting{};
    const Wdbase& db = m_Invent;
    if (!ReadText(db, "BATCH_NAME", name) || !ReadText(db, "FRM_REFL", refl) ||
        !ReadText(db, "BARCODE", barcode) || !ReadText(db, "LOCATION_X", x) ||
        !ReadText(db, "LOCATION_Y", y) || !ReadText(db, "LOCATION_Z", z) ||
        !ReadText(db, "QUALITY", quality) || !ReadText(db, "COMMENT", comment) ||
        !ReadDate(db, "DATA_IN", prod) || !ReadDate(db, "DATA_OUT", exp) ||
        !ReadDate(db, "LAST_READ", reflSetting) || db.FieldNo("ID") < 1 || db.FieldNo("BATCH_INDX") < 1 ||
        db.FieldNo("CUR_Q") < 1 || db.FieldNo("WEIGHTMODE") < 1)
        return false;
    batch.SetBatchAbsID(db.ReadLong("ID"));
    batch.SetBatchIndex(db.ReadInt("BATCH_INDX"));
    batch.SetBatchName(name);
    batch.SetFrmRefl(refl);
    batch.SetFrmBarCode(barcode);
    batch.SetLocationX(x);
    batch.SetLocationY(y);
    batch.SetLocationZ(z);
    batch.SetQuality(quality);
    batch.SetQuantity(db.ReadDouble("CUR_Q"));
    batch.SetComment(comment);
    batch.SetProdDate(prod);
    batch.SetExpDate(exp);
    batch.SetReflSettingDate(reflSetting);
    batch.SetWeightMode(db.ReadBool("WEIGHTMODE"));
    return true;
}

bool CZo_StorageManager::GetCurrentFormula(CZo_FormulaInv& f, bool withBatches) {
    if (!IsReady() || m_FrmInv.Eof()) return false;
    f.Formula().Empty();
    f.SetFrmInvID(0);
    f.DeleteAllBatches();
    if (m_FrmInv.FieldNo("ID") < 1 || !FillFormula(m_FrmInv, f.Formula())) return false;
    const long id = m_FrmInv.ReadLong("ID");
    f.SetFrmInvID(id);
    if (!withBatches) return true;

    CZotable tables;
    tables.SetDataId(f.Formula().GetDataId(nullptr));
    const double volume = f.Formula().CalcolateTotalQuantity(&tables, false, false);
    const double factor =
        volume != 0.0 ? f.Formula().CalcolateTotalQuantity(&tables, true, false) / volume : 0.0;
    if (!m_Invent.SelectIdx(kInventByFormula) || !m_Invent.Seek(InventoryIdText(id).c_str())) return true;
    for (bool more = true; more && !m_Invent.Eof() && m_Invent.ReadLong("FRM_ID") == id;
         more = m_Invent.Next() != 0) {
        // A batch marked deleted is on its way out with the erase that marked it.
        if (m_Invent.Deleted()) continue;
        CZo_Batch batch;
        if (!GetCurrentBatch(batch)) return false;
        if (volume != 0.0) batch.SetToWeightConversionFactor(factor);
        f.InsertBatch(batch);
    }
    return true;
}

bool CZo_StorageManager::GetFormulaOfCurrentBatch(CZo_FormulaInv& f) {
    if (!IsReady() || m_Invent.Eof()) return false;
    const long id = m_Invent.ReadLong("FRM_ID");
    return m_FrmInv.SelectIdx(kFrmInvById) && m_FrmInv.Seek(InventoryIdText(id).c_str()) &&
           GetCurrentFormula(f, false);
}
