// Checking and upgrading the history table, and completing its data-set columns.
#include "output/hformula_fields.h"
#include "output/hformula_store.h"
#include "output/hformula_values.h"
#include "output/store_structure_check.h"
#include "registry/datactl.h"
#include "registry/datactl_table.h"
#include "store/wdbase.h"

namespace {

// Every record gets `dataId` (when non-zero); a record without a data-set description gets the
// one of its data set.
bool CompleteDataSets(Wdbase& db, uint32_t dataId) {
    if (!db.Open()) return false;
    bool ok = db.Lock() != 0;
    const std::string idText = DataIdText(dataId);
    for (db.Top(); ok && !db.Eof(); db.Next()) {
        if (dataId != 0) ok = db.WriteString("DATAID", idText.c_str()) != 0;
        if (!ok || !db.Read("DATADESCR", 1, 1).empty()) continue;
        std::string dir, descr;
        Zo_DataPath(Zo_DataIdForAbsDataId(ReadDataId(db, "DATAID")), dir, descr);
        if (!descr.empty()) ok = db.WriteString("DATADESCR", descr.c_str()) != 0;
    }
    ok = db.Flush() && ok;
    ok = db.Unlock() && ok;
    return db.Close() && ok;
}

}  // namespace

int hformula_CheckUpdateHistory(int wideDescription, const std::string* directory, uint32_t dataId,
                                int create) {
    if (wideDescription) HistoryUseWideDescription();
    Wdbase db;
    if (!hformula_HistorySetDbPathAndName(&db, directory)) return 0;
    // A table another program makes at the same moment is taken as found, and checked like any.
    const bool there =
        db.Access(0) || (create == 1 && CreateWhenMissing(db, HistoryFields(), "hformula_HistoryCreateDB"));
    return there && CheckAndUpgrade(db, HistoryFields()) && CompleteDataSets(db, dataId) ? 1 : 0;
}
