// The inventory's tables: where they lie, their structure, opening them, and navigation.
#include "inventory/storage_manager.h"

#include <utility>

#include "common/zo_text.h"
#include "inventory/inventory_tables.h"
#include "inventory/table_work.h"
#include "output/hformula_fields.h"
#include "output/hformula_store.h"
#include "output/store_structure_check.h"
#include "platform/trace.h"
#include "registry/locations.h"
#include "tables/handle_position.h"

namespace {

// Trailing blanks cut, a separator added ("/" to a host path, "\\" to a stored one); "" stays ""
// (the local directory).
std::string InventoryDirectory(std::string path) {
    Zo_StringRtrim(&path, " ");
    // Example: "C:\inv  " becomes "C:\inv\" and "/srv/inv" becomes "/srv/inv/"; a path starting
    // with '/' gets '/', any other gets a backslash.
    if (!path.empty() && path.back() != '\\' && path.back() != '/') path += path.front() == '/' ? '/' : '\\';
    return path;
}

}  // namespace

// An empty path stands for the local directory, which BindTables resolves at each bind.
CZo_StorageManager::CZo_StorageManager() { DBInit(); }

CZo_StorageManager::CZo_StorageManager(std::string inventoryPath)
    : m_sInventoryPath(InventoryDirectory(std::move(inventoryPath))) {
    DBInit();
}

CZo_StorageManager::CZo_StorageManager(const CZo_StorageManager& other)
    : m_sInventoryPath(other.m_sInventoryPath) {
    // Only the path is copied; DBInit opens fresh handles, so the copy's table positions are its
    // own.
    DBInit();
}

CZo_StorageManager& CZo_StorageManager::operator=(const CZo_StorageManager& other) {
    // The path is already normalized, so SetInventoryPath leaves it as is; self-assignment is
    // skipped so the tables are not closed and reopened for nothing.
    if (this != &other) SetInventoryPath(other.m_sInventoryPath);
    return *this;
}

bool CZo_StorageManager::SetInventoryPath(std::string path) {
    m_sInventoryPath = InventoryDirectory(std::move(path));
    // The new path is kept even when DBInit fails.
    return DBInit();
}

bool CZo_StorageManager::BindTables() {
    std::string dir = m_sInventoryPath;
    if (dir.empty()) Zo_LocalPath(dir);
    return m_Invent.SetFiles(dir.c_str(), kInventTable, 2, kInventIndexNames, kInventIndexKeys) &&
           m_FrmInv.SetFiles(dir.c_str(), kFrmInvTable, 1, kFrmInvIndexNames, kFrmInvIndexKeys);
}

bool CZo_StorageManager::DBInit() {
    // Both tables close first so a rebind to a new path starts clean; each failure below leaves
    // them closed, so IsReady stays false.
    m_Invent.Close();
    m_FrmInv.Close();
    // Creating or upgrading happens while the tables are closed, since CreateInventory and
    // CreateFrmInv return 0 for an open table.
    if (!BindTables() || !CreateCheckUpdateInventory() || !CreateCheckUpdateFrmInv()) return false;
    if (!m_Invent.Open() || !m_FrmInv.Open()) {
        m_Invent.Close();
        m_FrmInv.Close();
        return false;
    }
    {
        // Erasures that an earlier run marked but did not pack, and the batches of an insert that
        // died before its formula was written, are finished now. Another program busy with the
        // tables leaves them for the next open.
        store::HeldTableLock formulas(m_FrmInv);
        // FRMINV's lock is taken before INVENT's, the order multi-record work keeps. A lock not
        // held skips the cleanup and a failed cleanup is only traced: either way DBInit returns
        // true.
        store::HeldTableLock batches(m_Invent);
        if (formulas.Held() && batches.Held() && !RemoveMarked(true))
            platform::Trace("\nCZo_StorageManager::DBInit: deleted records of %s could not be removed.",
                            m_Invent.GetPath().c_str());
    }
    // Stands FRMINV on its first formula by id, where navigation starts.
    m_FrmInv.SelectIdx(kFrmInvById);
    m_FrmInv.Top();
    return true;
}

int CZo_StorageManager::CreateInventory() {
    if (m_Invent.IsOpen()) return 0;
    return CreateWithLayout(m_Invent, InventoryFields(), "CZo_StorageManager::CreateInventory") ? 1 : 0;
}

int CZo_StorageManager::CreateFrmInv() {
    if (m_FrmInv.IsOpen()) return 0;
    return hformula_ArchiveCreate(&m_FrmInv, m_FrmInv.GetPath());
}

bool CZo_StorageManager::CreateCheckUpdateInventory() {
    // Access(0) failing is taken as a missing table, which is created; an existing one is checked
    // and upgraded.
    if (!m_Invent.Access(0)) return CreateInventory() == 1;
    return CheckAndUpgrade(m_Invent, InventoryFields());
}

bool CZo_StorageManager::CreateCheckUpdateFrmInv() {
    if (!m_FrmInv.Access(0)) return CreateFrmInv() == 1;
    return hformula_CheckUpdateArchive(&m_FrmInv) == 1;
}

namespace {

// The lengths `layout` widened, back into the caller's list.
void CopyLengths(FieldList& layout, WDBASE_FIELD* fields) {
    // Walks up to the terminating entry, one with an empty name or a length of 0.
    for (; fields->name[0] != '\0' && fields->length != 0; ++fields)
        fields->length = layout.Find(fields->name)->length;
}

}  // namespace

bool CZo_StorageManager::CheckInventoryStruct(WDBASE_FIELD* fields) {
    if (fields == nullptr || !m_Invent.IsOpen()) return false;
    FieldList layout(fields);
    const bool matches = StructureMatches(m_Invent, layout);
    // Lengths go back to the caller whether or not the structure matched.
    CopyLengths(layout, fields);
    return matches;
}

bool CZo_StorageManager::UpdateInventoryStruct(WDBASE_FIELD* fields) {
    if (fields == nullptr) return false;
    FieldList layout(fields);
    const bool done = CheckAndUpgrade(m_Invent, layout);
    CopyLengths(layout, fields);
    return done;
}

// --- navigation over the stored formulas ----------------------------------------------------------

bool CZo_StorageManager::Begin() {
    // An empty table fails rather than standing on nothing; the id index is reselected because
    // other methods leave FRMINV on another index.
    return IsReady() && m_FrmInv.RecCount() > 0 && m_FrmInv.SelectIdx(kFrmInvById) && m_FrmInv.Top();
}

bool CZo_StorageManager::End() {
    return IsReady() && m_FrmInv.RecCount() > 0 && m_FrmInv.SelectIdx(kFrmInvById) && m_FrmInv.Bottom();
}

bool CZo_StorageManager::GoNext() { return IsReady() && !m_FrmInv.Eof() && m_FrmInv.Next(); }

bool CZo_StorageManager::GoBack() { return IsReady() && m_FrmInv.Previous(); }

bool CZo_StorageManager::IsEof() { return !IsReady() || m_FrmInv.Eof(); }

long CZo_StorageManager::GetSize() { return IsReady() ? m_FrmInv.RecCount() : 0; }

// --- ids and locations ------------------------------------------------------------------------------

bool CZo_StorageManager::GetNewInventoryID(long& id) {
    if (!IsReady()) return false;
    if (m_Invent.RecCount() == 0) {
        id = 1;
        return true;
    }
    KeptHandlePosition kept(&m_Invent);
    // Ids are right-aligned text, so the last record on the id index holds the highest id, deleted
    // records included.
    if (!m_Invent.SelectIdx(kInventById) || !m_Invent.Bottom()) return false;
    const long highest = m_Invent.ReadLong("ID");
    // A sixth digit would not fit the field: the store would write asterisks.
    if (highest >= kInventoryMaxId) return false;
    // Example: a highest id of 41 gives 42; 0 or less gives 1; 99999 was refused above.
    id = highest > 0 ? highest + 1 : 1;
    return true;
}

bool CZo_StorageManager::CheckUniqueLocation(CZo_Batch& batch) {
    if (batch.GetLocationX().empty()) return true;
    if (!IsReady()) return false;
    // INVENT's position is restored on return, so a caller standing on a batch keeps it.
    KeptHandlePosition kept(&m_Invent);
    m_Invent.SelectIdx(0);
    for (bool more = m_Invent.Top() != 0; more && !m_Invent.Eof(); more = m_Invent.Next() != 0) {
        // Deleted records and the batch's own record are skipped, so rewriting a batch at its
        // stored location is no collision.
        if (m_Invent.Deleted() || m_Invent.ReadLong("ID") == batch.GetBatchAbsID()) continue;
        if (m_Invent.Read("LOCATION_X", 1, 1) == batch.GetLocationX() &&
            m_Invent.Read("LOCATION_Y", 1, 1) == batch.GetLocationY() &&
            m_Invent.Read("LOCATION_Z", 1, 1) == batch.GetLocationZ())
            return false;
    }
    return true;
}
