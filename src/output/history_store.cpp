// Saving a dispensed job in the history table, and where that table lies.
#include "formula/zo_base_and_can.h"
#include "output/hformula_store.h"
#include "output/hformula_values.h"
#include "output/history_documents.h"
#include "output/record_draft.h"
#include "output/store_structure_check.h"
#include "output/zo_formula.h"
#include "platform/clock.h"
#include "platform/trace.h"
#include "registry/datactl.h"
#include "registry/datactl_table.h"
#include "registry/locations.h"
#include "registry/slave_ids.h"
#include "store/wdbase.h"

namespace {

const char kAppend[] = "hformula_HistoryAppend";

// The data set a record names: the job's, else the one at the default data root. The record keeps
// its absolute id; its description and version come from the data set's own registration.
void DraftDataSet(const Zo_Formula& job, RecordDraft& draft) {
    const uint32_t jobId = job.GetDataId(nullptr);
    const uint32_t id = jobId != 0 ? jobId : Zo_GetGDataIdForGDataPath();
    std::string dir, descr;
    Zo_DataPath(id, dir, descr);
    draft.Text("DATAID", DataIdText(Zo_GetAbsDataId(id)));
    draft.Text("DATADESCR", descr.empty() ? "UNKNOWN" : descr);
    draft.Number("DATAVER", DataVersion(dir));
}

void DraftBaseAndCan(const Zo_BaseAndCan& bc, RecordDraft& draft) {
    draft.Id("BASID", bc.BasId);
    draft.Number("NOM_Q", bc.Nom_Q);
    draft.Logical("CAN_WEIGHT", bc.CanWeight != 0);
    // A custom can holds the base quantity the shop set for it.
    const bool customCan = bc.CanId < 1;
    draft.Number("BAS_FQ", bc.Fill_QC > 0.0 && customCan ? bc.Fill_QC : bc.Fill_Q);
    draft.Number("BAS_FW", bc.Fill_WC > 0.0 && customCan ? bc.Fill_WC : bc.Fill_W);
    draft.Id("CANID", customCan ? 0 : bc.CanId);
    if (customCan) draft.Text("CUSCAN_DES", bc.CanDescr);
    if (bc.BasId == 0) DraftManualBase(draft, bc);
}

// Every field of the history record of `job`; false when the job has no dosed formula or it
// does not fit the table.
bool DraftHistoryRecord(bool purge, const Zo_Formula& job, const Zo_DispenserData* dispenser,
                        double dispensedWeight, int formulaWidth, RecordDraft& draft) {
    std::string frm;
    double nomQ0 = 0.0, unit = 0.0, fraction = 0.0, fraction2 = 0.0;
    int canWeight0 = 0, weightMode = 0, lqnt = 0;
    if (!job.GetActualDosedFormulaData(&frm, &nomQ0, &canWeight0, &unit, &fraction, &fraction2, &weightMode,
                                       &lqnt))
        return false;
    if (frm.size() > static_cast<size_t>(formulaWidth)) return false;

    DraftDataSet(job, draft);
    const std::tm now = platform::LocalTime(nullptr);
    draft.Text("DATA", StoredDate(now));
    draft.Text("TIME", StoredTime(now));
    draft.Id("PRDID", job.GetPrd(nullptr));
    draft.Id("SPDID", job.GetSpd(nullptr));
    std::string colour;
    const int32_t colourId = job.GetClr(&colour);
    draft.Id("CLRID", job.GetFormulaSource() == HF_SOURCE_CUSTOM ? 0 : colourId);
    draft.Text("CLRDESCR", colour);
    draft.Text("FRM", frm);
    draft.Number("NOM_Q0", nomQ0);
    draft.Logical("CAN_WEIGH0", canWeight0 != 0);
    draft.Logical("WEIGHTMODE", weightMode != 0);
    draft.Number("UNIT", unit);
    draft.Number("FRACTION", fraction);
    draft.Number("NDISP", lqnt);
    draft.Id("DISP_ID", dispenser != nullptr ? dispenser->m_Id : Zo_SlaveId(job.GetDataId(nullptr)));

    Zo_BaseAndCan baseAndCan;
    job.GetBaseAndCan(baseAndCan);
    DraftBaseAndCan(baseAndCan, draft);

    double refl[HFormula::kReflectancePoints];
    job.GetX02(nullptr, refl);
    draft.Text("FRM_REFL", ReflectanceText(refl));
    draft.Number("DSP_WEIGHT", dispensedWeight);
    if (purge) {
        std::string circuit;
        job.GetCir(&circuit, nullptr);
        draft.Logical("IS_PURGE", true);
        draft.Text("FRM_BASE", circuit);
    }
    return true;
}

// Appends the record; true when it is on disk.
bool AppendHistoryRecord(bool purge, const Zo_Formula& job, const Zo_DispenserData* dispenser,
                         double dispensedWeight) {
    Wdbase db;
    bool ok = hformula_HistorySetDbPathAndName(&db, nullptr) && TableFileIsSound(db, kAppend) && db.Open();
    if (ok) {
        RecordDraft draft;
        std::string missing;
        ok = DraftHistoryRecord(purge, job, dispenser, dispensedWeight, db.FieldLen("FRM"), draft) &&
             draft.AppendTo(db, &missing) && db.Flush();
        if (!missing.empty()) platform::Trace("\n%s: the table has no field %s.", kAppend, missing.c_str());
        ok = db.Close() && ok;
    }
    if (!ok) platform::Trace("\n%s ERROR in hformula_HistoryAddAndFillRecord.", kAppend);
    return ok;
}

}  // namespace

int hformula_HistorySetDbPathAndName(Wdbase* db, const std::string* directory) {
    const char* const kSet = "hformula_HistorySetDbPathAndName";
    std::string dir = directory != nullptr ? *directory : "";
    if (dir.empty() && !Zo_LocalPath(dir)) {
        platform::Trace("\n%s ERROR in Zo_LocalPath.", kSet);
        return 0;
    }
    static const char* const kIndexNames[] = {"HIST_LOT", "HIST_DAT"};
    static const char* const kIndexKeys[] = {"LOTID", "DATA"};
    if (db == nullptr || !db->SetFiles(dir.c_str(), "history", 2, kIndexNames, kIndexKeys)) {
        platform::Trace("\n%s ERROR in HistoryDb.SetFiles.", kSet);
        return 0;
    }
    return 1;
}

int hformula_HistorySetDbPathAndName2(Wdbase* db) { return hformula_HistorySetDbPathAndName(db, nullptr); }

int hformula_SaveInHistory(bool purge, Zo_Formula* job, Zo_ShopData* shop, Zo_DispenserData* dispenser,
                           double dispensedWeight) {
    if (job == nullptr) {
        platform::Trace("\n%s ERROR in the input parameters.", "hformula_SaveInHistory");
        return 0;
    }
    const bool saved = AppendHistoryRecord(purge, *job, dispenser, dispensedWeight);
    // The documents are the shop's second record of the dispensing: kept even when the table
    // could not take it.
    AppendToHistoryDocuments(*job, shop, dispenser, dispensedWeight);
    return saved ? 1 : 0;
}

int hformula_HistoryXMLAppend(Zo_Formula* job, Zo_ShopData* shop, Zo_DispenserData* dispenser) {
    if (job != nullptr) AppendToHistoryDocuments(*job, shop, dispenser, 0.0);
    return 0;
}
