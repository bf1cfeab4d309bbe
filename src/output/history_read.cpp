// A history record read back into a job.
#include <vector>

#include "formula/zo_base_and_can.h"
#include "output/hformula_store.h"
#include "output/hformula_values.h"
#include "output/zo_formula.h"
#include "platform/trace.h"
#include "registry/datactl.h"
#include "registry/datactl_table.h"
#include "store/wdbase.h"
#include "tables/table_set.h"

namespace {

// The stored texts a job is rebuilt from, without trailing blanks.
struct HistoryTexts {
    std::string frm, frmBase, refl, colour, customCan;
};

bool ReadText(const Wdbase& db, const char* field, int size, std::string& out) {
    std::vector<char> buffer(static_cast<size_t>(size) + 1);
    if (!db.ReadString(field, buffer.data(), size + 1, 1, 1)) return false;
    out = buffer.data();
    return true;
}

bool ReadTexts(const Wdbase& db, HistoryTexts& texts) {
    std::string dataId, date, time;
    return ReadText(db, "DATAID", 16, dataId) && ReadText(db, "DATA", 16, date) &&
           ReadText(db, "TIME", 16, time) && ReadText(db, "FRM", 256, texts.frm) &&
           ReadText(db, "FRM_BASE", 256, texts.frmBase) && ReadText(db, "FRM_REFL", 256, texts.refl) &&
           ReadText(db, "CLRDESCR", 256, texts.colour) && ReadText(db, "CUSCAN_DES", 64, texts.customCan);
}

// The record's base and can, from the data set's tables where the record names them.
Zo_BaseAndCan ReadBaseAndCan(const Wdbase& db, const HistoryTexts& texts, CZotable& tables) {
    Zo_BaseAndCan bc;
    bc.Set(db.ReadLong("BASID"), db.ReadLong("CANID"), tables);
    if (db.ReadLong("CANID") < 1) {
        // A can of the shop's own: its size is only in the record.
        bc.CanDescr = texts.customCan;
        bc.Nom_Q = db.ReadDouble("NOM_Q");
        bc.CanWeight = db.ReadBool("CAN_WEIGHT") ? 1 : 0;
    }
    if (db.ReadLong("BASID") < 1) ReadManualBase(db, texts.frmBase, tables, bc);
    return bc;
}

bool FillJob(Zo_Formula& job, Wdbase& db) {
    HistoryTexts texts;
    if (!ReadTexts(db, texts)) return false;
    // The record names its data set by absolute id; its tables are found through the data id.
    job.SetDataId(Zo_DataIdForAbsDataId(ReadDataId(db, "DATAID")), nullptr);
    CZotable tables;
    tables.SetDataId(job.GetDataId(nullptr));
    if (!job.SetBaseAndCan(ReadBaseAndCan(db, texts, tables))) return false;

    const int32_t colourId = db.ReadLong("CLRID");
    // The product the job was dosed for: without it the job cannot be dosed again.
    job.SetPrd(nullptr, nullptr, db.ReadLong("PRDID"), db.ReadLong("SPDID"));
    if (!ReadStoredFormula(db, tables, texts.frm, texts.colour, texts.refl, job)) return false;

    Zo_Frm frame;
    job.GetYFrm(frame, nullptr);
    frame.m_CanWeight0 = db.ReadBool("CAN_WEIGH0") ? 1 : 0;
    job.SetYFrm(frame, nullptr, colourId);
    return true;
}

}  // namespace

int hformula_ReadFromHistory(Zo_Formula* job, Wdbase* db) {
    if (job == nullptr) {
        platform::Trace("\n%s ERROR in the input parameters.", "hformula_ReadFromHistory");
        return 0;
    }
    if (db == nullptr || !db->IsOpen()) {
        platform::Trace("\nERROR in hformula_HistoryRead.");
        return 0;
    }
    job->Empty();
    const bool filled = FillJob(*job, *db);
    if (!db->Close()) {
        platform::Trace("\nERROR in hformula_HistoryRead.");
        return 0;
    }
    return filled ? 1 : 0;
}
