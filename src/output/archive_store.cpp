// Saving a job in the archive (or a table of its layout), and creating such a table.
#include "formula/zo_base_and_can.h"
#include "output/hformula_fields.h"
#include "output/hformula_store.h"
#include "output/hformula_values.h"
#include "output/record_draft.h"
#include "output/store_structure_check.h"
#include "output/zo_formula.h"
#include "platform/clock.h"
#include "platform/trace.h"
#include "registry/datactl.h"
#include "registry/datactl_table.h"
#include "store/wdbase.h"
#include "tables/table_set.h"

namespace {

const char kAppend[] = "hformula_ArchiveAppend";
// The highest id the five-character ID field holds.
constexpr int32_t kLastId = 99999;

// Brings the job's formula to its can when it was written for another quantity, so that the
// record's quantity and formula agree.
bool FitFormulaToCan(Zo_Formula& job, const Zo_BaseAndCan& baseAndCan, double refQty) {
    if (refQty == baseAndCan.Nom_Q || baseAndCan.Nom_Q <= 0.0) return true;
    Zo_Frm frame;
    job.GetYFrm(frame, nullptr);
    if (!frame.resize(baseAndCan)) return false;
    job.SetYFrm(frame, nullptr, job.GetClr(nullptr));
    return true;
}

// Every field of the archive record of `job` but its id.
void DraftArchiveRecord(const Zo_Formula& job, const Zo_BaseAndCan& bc, const std::string& formula,
                        double refQty, const char* date, RecordDraft& draft) {
    draft.Text("DATAID", DataIdText(Zo_GetAbsDataId(job.GetDataId(nullptr))));
    draft.Id("PROD_ID", job.GetPrd(nullptr));
    draft.Id("SUBP_ID", job.GetSpd(nullptr));

    draft.Id("BASE_ID", bc.BasId);
    draft.Id("CAN_ID", bc.CanId > 0 ? bc.CanId : 0);
    // The quantity the formula is written for: the can's, unless the can has no size.
    draft.Number("NOM_Q0", bc.Nom_Q > 0.0 ? bc.Nom_Q : refQty);
    draft.Logical("CAN_WEIGHT", bc.CanWeight != 0);
    draft.Number("FILL_QC", bc.CanId > 0 ? 0.0 : bc.Fill_QC);
    draft.Number("FILL_WC", bc.CanId > 0 ? 0.0 : bc.Fill_WC);
    if (bc.CanId <= 0) draft.Text("CUSCAN_DES", bc.CanDescr);
    if (job.GetSub() > 0) draft.Id("SUBSTR_ID", job.GetSub());
    if (bc.BasId == 0) DraftManualBase(draft, bc);

    draft.Text("FORMULA", formula);
    double unit = 0.0, fraction = 0.0;
    const int weightMode = job.GetWeightMode();
    if (weightMode) {
        job.GetWgUnits(&unit, &fraction, nullptr);
    } else {
        job.GetVlUnits(&unit, &fraction, nullptr);
    }
    draft.Logical("WEIGHTMODE", weightMode != 0);
    draft.Number("UNIT", unit);
    draft.Number("FRACTION", fraction);

    std::string key1, key2, key3, comment;
    job.ClrTok(&key1, &key2, &key3, &comment);
    draft.Text("KEY1", key1);
    draft.Text("KEY2", key2);
    draft.Text("KEY3", key3);
    draft.Text("COMMENT", comment);

    double x02[3], x10[3], refl[HFormula::kReflectancePoints];
    job.GetX02(x02, refl);
    job.GetX10(x10, nullptr);
    const char* const kTriples[2][3] = {{"X_02", "Y_02", "Z_02"}, {"X_10", "Y_10", "Z_10"}};
    for (int i = 0; i < 3; ++i) {
        draft.Number(kTriples[0][i], x02[i]);
        draft.Number(kTriples[1][i], x10[i]);
    }
    draft.Text("FRM_REFL", ReflectanceText(refl));
    draft.Text("DATA1", date != nullptr && *date != '\0' ? date : StoredDate(platform::LocalTime(nullptr)));

    std::string first, second, third;
    draft.Id("CUS_ID", job.GetCustomer(&first, &second, &third));
    draft.Text("CUS_NAME", first);
    draft.Text("BUILDING", second);
    draft.Text("CUS_ADR", third);
}

// Appends the record under the table's lock, with the id after the highest one: two programs
// saving at once never give two formulas the same id. True when it is on disk.
bool AppendWithNextId(Wdbase& db, RecordDraft& draft) {
    if (!db.Lock()) return false;
    bool ok = db.SelectIdx(1) != 0;
    if (ok) {
        // An empty table starts at 1; a table whose last record cannot be read gets no record.
        const bool empty = db.RecCount() == 0;
        ok = empty || db.Bottom();
        const int32_t id = empty ? 1 : db.ReadLong("ID") + 1;
        if (ok && id > kLastId) {
            // A sixth digit would not fit the field: the id would be stored as asterisks.
            platform::Trace("\n%s: every archive id up to %ld is taken; the formula is not saved.", kAppend,
                            static_cast<long>(kLastId));
            ok = false;
        }
        draft.Id("ID", id);
        std::string missing;
        ok = ok && draft.AppendTo(db, &missing);
        if (!missing.empty()) platform::Trace("\n%s: the table has no field %s.", kAppend, missing.c_str());
        ok = ok && db.Flush();
    }
    return db.Unlock() && ok;
}

// Deletes record `recno` and packs the table; traced when it cannot be done.
void DeleteAndPack(Wdbase& db, uint32_t recno) {
    if (db.Goto(static_cast<int32_t>(recno)) && db.Delete() && db.Pack()) return;
    platform::Trace("\n%s: record %lu could not be removed.", kAppend, static_cast<unsigned long>(recno));
}

// The record of `job` but its id, with the formula resized to the can first. False when the job
// has no formula, cannot be resized or its formula does not fit the table's field.
bool DraftJob(Zo_Formula& job, const Wdbase& db, const char* date, RecordDraft& draft) {
    std::string formula;
    double refQty = 0.0;
    if (!job.GetFrm(&formula, &refQty) || refQty <= 0.0) return false;
    Zo_BaseAndCan baseAndCan;
    job.GetBaseAndCan(baseAndCan);
    if (!FitFormulaToCan(job, baseAndCan, refQty)) return false;
    job.GetFrm(&formula, &refQty);
    // Checked on the text written: a cut formula would be another formula.
    if (formula.size() > static_cast<size_t>(db.FieldLen("FORMULA"))) return false;
    DraftArchiveRecord(job, baseAndCan, formula, refQty, date, draft);
    return true;
}

int AppendToOpenArchive(Zo_Formula& job, Wdbase& db, uint32_t recordToDelete, const char* date) {
    RecordDraft draft;
    if (!DraftJob(job, db, date, draft)) return 0;
    if (!AppendWithNextId(db, draft)) {
        platform::Trace("\n%s ERROR in hformula_ArchiveAddAndFillRecord.", kAppend);
        return 0;
    }
    if (recordToDelete != 0) DeleteAndPack(db, recordToDelete);
    return 1;
}

}  // namespace

int hformula_SaveInArchive(Zo_Formula* job, Wdbase* db, uint32_t recordToDelete, const char* date) {
    if (job == nullptr || db == nullptr) {
        platform::Trace("\n%s Invalid input parameters.", "hformula_SaveInArchive(db)");
        return 0;
    }
    if (!TableFileIsSound(*db, kAppend) || (!db->IsOpen() && !db->Open())) return 0;
    const int result = AppendToOpenArchive(*job, *db, recordToDelete, date);
    return db->Close() && result ? 1 : 0;
}

int hformula_SaveInArchive(Zo_Formula* job, CZotable* tables, uint32_t recordToDelete, const char* date) {
    if (job == nullptr || tables == nullptr) {
        platform::Trace("\n%s Invalid input parameters.", "hformula_SaveInArchive(ytable)");
        return 0;
    }
    Wdbase* db = tables->Handle(Y_ARCHIVE);
    // The table set finds the archive at its level.
    if (!db->IsOpen() && !tables->Open(db)) return 0;
    return hformula_SaveInArchive(job, db, recordToDelete, date);
}

int hformula_ArchiveAppendWithId(Zo_Formula* job, Wdbase* db, int32_t id) {
    if (job == nullptr || db == nullptr || !db->IsOpen() || id < 1 || !TableFileIsSound(*db, kAppend))
        return 0;
    RecordDraft draft;
    if (!DraftJob(*job, *db, nullptr, draft)) return 0;
    draft.Id("ID", id);
    std::string missing;
    const bool appended = draft.AppendTo(*db, &missing);
    if (!missing.empty()) platform::Trace("\n%s: the table has no field %s.", kAppend, missing.c_str());
    return appended && db->Flush() ? 1 : 0;
}

int hformula_ArchiveCreate(Wdbase* db, const std::string& directory) {
    const char* const kCreate = "hformula_ArchiveCreate(db)";
    if (db == nullptr || db->IsOpen() || !db->SetPath(directory.c_str())) return 0;
    if (!CreateWithLayout(*db, ArchiveFields(), kCreate)) return 0;
    platform::Trace("\n%s Done.", kCreate);
    return 1;
}
