// Storing formulas and their batches.
//
// A new formula is stored under both tables' locks in this order: its id is chosen (after every id
// of FRMINV and every formula id INVENT holds), its batches are appended, each whole in one commit,
// and the formula record is appended last. A kill before that last commit leaves batches whose
// formula is not stored: no reader reaches them (they are read through their formula), no later
// formula takes their id, and the next open removes them. A failure reported by a call removes
// what the call wrote.
#include <algorithm>
#include <string>
#include <vector>

#include "common/zo_text.h"
#include "inventory/batch_barcode.h"
#include "inventory/inventory_tables.h"
#include "inventory/storage_manager.h"
#include "inventory/table_work.h"
#include "output/hformula_store.h"
#include "output/record_draft.h"
#include "platform/trace.h"
#include "store/wdbase.h"

namespace {

const char kInsert[] = "CZo_StorageManager::InsertFormula";

std::string StoredDate(const std::tm& date) {
    return Wdbase::MakeDate(date.tm_year, date.tm_mon, date.tm_mday);
}

// Every field of a batch record but its barcode, which is given once and never rewritten.
void DraftBatch(const CZo_FormulaInv& f, const CZo_Batch& batch, long id, int index, RecordDraft& draft) {
    draft.Id("ID", static_cast<int32_t>(id));
    draft.Id("BATCH_INDX", index);
    draft.Id("FRM_ID", static_cast<int32_t>(f.GetFrmInvID()));
    draft.Text("DATAID", std::to_string(f.Formula().GetDataId(nullptr)));
    draft.Text("BATCH_NAME", batch.GetBatchName());
    draft.Number("CUR_Q", batch.GetQuantity());
    draft.Logical("WEIGHTMODE", batch.GetWeightMode());
    draft.Text("QUALITY", batch.GetQuality());
    // The comment the user typed is kept with the batch.
    draft.Text("COMMENT", batch.GetComment());
    draft.Text("FRM_REFL", batch.GetFrmRefl());
    draft.Text("LOCATION_X", batch.GetLocationX());
    draft.Text("LOCATION_Y", batch.GetLocationY());
    draft.Text("LOCATION_Z", batch.GetLocationZ());
    draft.Text("DATA_IN", StoredDate(batch.GetProdDate()));
    draft.Text("DATA_OUT", StoredDate(batch.GetExpDate()));
    draft.Text("LAST_READ", StoredDate(batch.GetReflSettingDate()));
}

std::string Trimmed(std::string text, size_t width) {
    if (text.size() > width) text.resize(width);
    Zo_StringRtrim(&text, " ");
    return text;
}

}  // namespace

bool CZo_StorageManager::UpdateSingleBatch(CZo_FormulaInv& f, int batchIndex, bool isNew) {
    CZo_Batch batch;
    if (!IsReady() || !f.GetBatchByIndex(batch, batchIndex)) return false;
    long id = batch.GetBatchAbsID();
    std::string barcode;
    if (isNew && (!GetNewInventoryID(id) || !NextBatchBarcode(m_Invent, &barcode))) return false;
    RecordDraft draft;
    DraftBatch(f, batch, id, batchIndex, draft);
    if (isNew) draft.Text("BARCODE", barcode);
    std::string missing;
    bool ok = isNew ? draft.AppendTo(m_Invent, &missing) : draft.WriteTo(m_Invent, &missing);
    if (!missing.empty()) platform::Trace("\nINVENT has no field %s.", missing.c_str());
    if (!ok || !m_Invent.Flush()) return false;
    batch.SetBatchAbsID(id);
    batch.SetFrmBarCode(m_Invent.Read("BARCODE", 1, 1));
    return f.SetBatchByIndex(batch, batchIndex);
}

bool CZo_StorageManager::InsertFormulaBatches(CZo_FormulaInv& f) {
    for (int pos = 0; pos < f.GetNumberOfBatches(); ++pos) {
        CZo_Batch batch;
        f.GetBatch(batch, static_cast<unsigned>(pos));
        if (!batch.IsModified() || !batch.ValidateBatch()) continue;
        if (!UpdateSingleBatch(f, batch.GetBatchIndex(), true)) return false;
    }
    return true;
}

bool CZo_StorageManager::HighestFormulaId(long& id) {
    id = 0;
    if (m_FrmInv.RecCount() > 0) {
        if (!m_FrmInv.SelectIdx(kFrmInvById) || !m_FrmInv.Bottom()) return false;
        id = m_FrmInv.ReadLong("ID");
    }
    if (m_Invent.RecCount() > 0) {
        if (!m_Invent.SelectIdx(kInventByFormula) || !m_Invent.Bottom()) return false;
        id = std::max<long>(id, m_Invent.ReadLong("FRM_ID"));
    }
    return true;
}

bool CZo_StorageManager::IsDuplicate(const Zo_Formula& formula) {
    std::string keys[4];
    formula.ClrTok(&keys[0], &keys[1], &keys[2], &keys[3]);
    const char* const kFields[4] = {"KEY1", "KEY2", "KEY3", "COMMENT"};
    for (int i = 0; i < 4; ++i)
        keys[i] = Trimmed(keys[i], static_cast<size_t>(m_FrmInv.FieldLen(kFields[i])));
    m_FrmInv.SelectIdx(0);
    for (bool more = m_FrmInv.Top() != 0; more && !m_FrmInv.Eof(); more = m_FrmInv.Next() != 0) {
        if (m_FrmInv.Deleted()) continue;
        bool same = true;
        for (int i = 0; same && i < 4; ++i) same = m_FrmInv.Read(kFields[i], 1, 1) == keys[i];
        if (same) return true;
    }
    return false;
}

long CZo_StorageManager::InsertFormula(CZo_FormulaInv& f, bool allowDuplicate) {
    if (!IsReady()) return 0;
    store::HeldTableLock formulas(m_FrmInv);
    store::HeldTableLock batches(m_Invent);
    if (!formulas.Held() || !batches.Held()) return 0;
    if (!allowDuplicate && IsDuplicate(f.Formula())) return -1;
    long highest = 0;
    if (!HighestFormulaId(highest) || highest >= kInventoryMaxId) return 0;
    const long id = highest + 1;

    // Worked on a copy: `f` changes only when everything is stored.
    CZo_FormulaInv stored = f;
    stored.SetFrmInvID(id);
    if (InsertFormulaBatches(stored) &&
        hformula_ArchiveAppendWithId(&stored.Formula(), &m_FrmInv, static_cast<int32_t>(id))) {
        f = stored;
        return id;
    }
    platform::Trace("\n%s: formula %ld could not be stored.", kInsert, id);
    // The formula record may be on disk although its flush failed (and its index entry with it, so
    // the table is walked). It is marked first: a kill here leaves it marked, to be removed with
    // its batches at the next open, rather than without them. When it cannot be marked it stays
    // whole with its batches.
    bool formulaGone = true;
    m_FrmInv.SelectIdx(0);
    for (bool more = m_FrmInv.Top() != 0; more && !m_FrmInv.Eof(); more = m_FrmInv.Next() != 0) {
        if (m_FrmInv.ReadLong("ID") == id && !m_FrmInv.Deleted()) {
            formulaGone = m_FrmInv.Delete() && m_FrmInv.Flush();
            break;
        }
    }
    if (formulaGone && MarkBatchesOf(id, nullptr)) RemoveMarked(false);
    return 0;
}

bool CZo_StorageManager::SeekBatch(long formulaId, int batchIndex) {
    if (formulaId < 1 || !m_Invent.SelectIdx(kInventByFormula)) return false;
    if (!m_Invent.Seek(InventoryIdText(formulaId).c_str())) return false;
    for (bool more = true; more && !m_Invent.Eof() && m_Invent.ReadLong("FRM_ID") == formulaId;
         more = m_Invent.Next() != 0) {
        if (!m_Invent.Deleted() && m_Invent.ReadLong("BATCH_INDX") == batchIndex) return true;
    }
    return false;
}

bool CZo_StorageManager::UpdateFormulaBatch(CZo_FormulaInv& f, int batchIndex, bool erase, bool append) {
    CZo_Batch batch;
    if (!IsReady() || !f.GetBatchByIndex(batch, batchIndex) || f.GetFrmInvID() < 1) return false;
    if (append) {
        store::HeldTableLock batches(m_Invent);
        return batches.Held() && UpdateSingleBatch(f, batchIndex, true);
    }
    if (!erase) {
        store::HeldTableLock batches(m_Invent);
        return batches.Held() && SeekBatch(f.GetFrmInvID(), batchIndex) &&
               UpdateSingleBatch(f, batchIndex, false);
    }

    store::HeldTableLock formulas(m_FrmInv);
    store::HeldTableLock batches(m_Invent);
    if (!formulas.Held() || !batches.Held() || !SeekBatch(f.GetFrmInvID(), batchIndex)) return false;
    bool marked = m_Invent.Delete() && m_Invent.Flush();
    // The formula goes with its last batch.
    bool formulaMarked = false;
    m_FrmInv.SelectIdx(kFrmInvById);
    if (marked && f.GetNumberOfBatches() == 1 && m_FrmInv.Seek(InventoryIdText(f.GetFrmInvID()).c_str()))
        formulaMarked = marked = m_FrmInv.Delete() && m_FrmInv.Flush();
    // Marks a failed pack leaves are finished by the next erase or open. They are not taken back:
    // a pack that failed late may have put the new table in place, where the old record numbers
    // name other records.
    if (!marked || !PackIfMarked(m_Invent)) return false;
    f.DeleteBatch(batchIndex);
    // The batch is gone. A formula whose pack fails stays marked, to be removed with the other
    // deleted formulas or at the next open.
    if (formulaMarked && !PackIfMarked(m_FrmInv))
        platform::Trace("\nCZo_StorageManager::UpdateFormulaBatch: formula %ld is left marked deleted.",
                        f.GetFrmInvID());
    return true;
}
