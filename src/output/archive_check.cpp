// Checking and upgrading the archive: its layout, its place in the catalogue, its data ids.
#include "customers/zo_Customers.h"
#include "output/hformula_fields.h"
#include "output/hformula_store.h"
#include "output/hformula_values.h"
#include "output/store_structure_check.h"
#include "platform/trace.h"
#include "registry/datactl_table.h"
#include "registry/locations.h"
#include "store/wdbase.h"
#include "tables/table_set.h"

namespace {

// The archive's catalogue entry gains its customer indexes; a handle bound by the old entry
// (and closed) is bound anew. The records' customer texts are refreshed once, with the index
// that reads them by customer.
void AddCustomerIndexes(Wdbase& db) {
    YTABLE& entry = *ZoGetFileInfo(Y_ARCHIVE);
    if (entry.idx_count == 6) {
        entry.idx_names[6] = "arc_cus";
        entry.idx_keys[6] = "CUS_NAME+CUS_ADR";
        entry.idx_count = 7;
    }
    const bool customersIndexed = entry.idx_count == 7;
    if (customersIndexed) {
        entry.idx_names[7] = "arc_cid";
        entry.idx_keys[7] = "CUS_ID";
        entry.idx_count = 8;
    }
    if (!db.IsOpen()) db.SetFiles(&entry);
    if (customersIndexed) zo_CustomerDataManager().UpdateArchiveCustomers(nullptr);
}

// Every record of the open table `db` gets `dataId`.
bool RewriteDataIds(Wdbase& db, uint32_t dataId) {
    if (!db.Lock()) return false;
    const std::string text = DataIdText(dataId);
    bool ok = db.SelectIdx(0) != 0;
    for (db.Top(); ok && !db.Eof(); db.Next()) ok = db.WriteString("DATAID", text.c_str()) != 0;
    ok = db.Flush() && ok;
    return db.Unlock() && ok;
}

}  // namespace

int hformula_CheckUpdateArchive(Wdbase* db) {
    if (db == nullptr) {
        platform::Trace("\n%s Invalid input parameters.", "hformula_CheckUpdateArchive(db)");
        return 0;
    }
    return CheckAndUpgrade(*db, ArchiveFields()) ? 1 : 0;
}

int hformula_CheckUpdateArchive(CZotable* tables, int shortFormula, uint32_t dataId, int create) {
    if (shortFormula) ArchiveUseShortFormula();
    CZotable ownTables;
    CZotable& set = tables != nullptr ? *tables : ownTables;
    Wdbase* db = set.Handle(Y_ARCHIVE);

    // The archive lies in the local directory. It is looked for, and checked, as a file: the
    // catalogue's index keys may name fields that only the upgrade brings.
    std::string local;
    Zo_LocalPath(local);
    if (!db->IsOpen() && !db->SetPath(local.c_str())) return 0;
    if (!db->IsOpen() && !db->Access(0)) {
        if (create != 1 || !CreateWhenMissing(*db, ArchiveFields(), "hformula_ArchiveCreate")) return 0;
        platform::Trace("\n%s Done.", "hformula_ArchiveCreate");
    }
    bool ok = CheckAndUpgrade(*db, ArchiveFields());
    if (ok && dataId != 0) {
        const bool openedHere = !db->IsOpen();
        ok = (!openedHere || set.Open(db)) && RewriteDataIds(*db, dataId);
        if (openedHere && !db->Close()) ok = false;
    }
    if (ok) AddCustomerIndexes(*db);
    return ok ? 1 : 0;
}
