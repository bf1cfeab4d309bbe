// Deleting and erasing stored formulas and batches. Records are marked first and removed by a pack
// of their table (the store's pack writes the new table beside the old one and puts it in place by
// a journaled rename, so a kill leaves the old table or the new one whole). Marks that no pack
// removed are removed when the tables are next opened.
#include <vector>

#include "inventory/inventory_tables.h"
#include "inventory/storage_manager.h"
#include "inventory/table_work.h"

bool CZo_StorageManager::MarkBatchesOf(long formulaId, std::vector<int32_t>* marked) {
    if (!m_Invent.SelectIdx(kInventByFormula)) return false;
    if (m_Invent.Seek(InventoryIdText(formulaId).c_str())) {
        for (bool more = true; more && !m_Invent.Eof() && m_Invent.ReadLong("FRM_ID") == formulaId;
             more = m_Invent.Next() != 0) {
            if (m_Invent.Deleted()) continue;
            if (!m_Invent.Delete()) return false;
            if (marked != nullptr) marked->push_back(m_Invent.RecNo());
        }
    }
    // A walk the store stopped (a record it could not commit) stands on one of the batches still.
    const bool complete = m_Invent.Eof() || m_Invent.ReadLong("FRM_ID") != formulaId;
    return m_Invent.Flush() != 0 && complete;
}

bool CZo_StorageManager::MarkBatchesOfDeletedFormulas() {
    m_FrmInv.SelectIdx(0);
    for (bool more = m_FrmInv.Top() != 0; more && !m_FrmInv.Eof(); more = m_FrmInv.Next() != 0) {
        if (m_FrmInv.Deleted() && !MarkBatchesOf(m_FrmInv.ReadLong("ID"), nullptr)) return false;
    }
    return true;
}

bool CZo_StorageManager::MarkOrphanBatches() {
    m_FrmInv.SelectIdx(kFrmInvById);
    m_Invent.SelectIdx(0);
    for (bool more = m_Invent.Top() != 0; more && !m_Invent.Eof(); more = m_Invent.Next() != 0) {
        if (m_Invent.Deleted()) continue;
        const long formulaId = m_Invent.ReadLong("FRM_ID");
        if (formulaId > 0 && m_FrmInv.Seek(InventoryIdText(formulaId).c_str())) continue;
        if (!m_Invent.Delete()) return false;
    }
    return m_Invent.Flush() != 0;
}

bool CZo_StorageManager::RemoveMarked(bool orphans) {
    return MarkBatchesOfDeletedFormulas() && (!orphans || MarkOrphanBatches()) && PackIfMarked(m_Invent) &&
           PackIfMarked(m_FrmInv);
}

bool CZo_StorageManager::DeleteCurrentFormula() {
    return IsReady() && !m_FrmInv.Eof() && m_FrmInv.Delete() && m_FrmInv.Flush();
}

bool CZo_StorageManager::EraseCurrentFormulaBatches() {
    if (!IsReady() || m_FrmInv.Eof()) return false;
    store::HeldTableLock batches(m_Invent);
    return batches.Held() && MarkBatchesOf(m_FrmInv.ReadLong("ID"), nullptr) && PackIfMarked(m_Invent);
}

bool CZo_StorageManager::EraseDeletedFormulas() {
    if (!IsReady()) return false;
    store::HeldTableLock formulas(m_FrmInv);
    store::HeldTableLock batches(m_Invent);
    return formulas.Held() && batches.Held() && RemoveMarked(false);
}

bool CZo_StorageManager::EraseDeletedBatches() {
    if (!IsReady()) return false;
    store::HeldTableLock formulas(m_FrmInv);
    store::HeldTableLock batches(m_Invent);
    if (!formulas.Held() || !batches.Held() || !PackIfMarked(m_Invent)) return false;
    // Formulas left without a batch go too.
    m_Invent.SelectIdx(kInventByFormula);
    m_FrmInv.SelectIdx(0);
    for (bool more = m_FrmInv.Top() != 0; more && !m_FrmInv.Eof(); more = m_FrmInv.Next() != 0) {
        if (m_FrmInv.Deleted() || m_Invent.Seek(InventoryIdText(m_FrmInv.ReadLong("ID")).c_str())) continue;
        if (!m_FrmInv.Delete()) return false;
    }
    return m_FrmInv.Flush() && PackIfMarked(m_FrmInv);
}
