/*
 * Walks every table of the data set tree and hands each open table to a callback, phase by phase.
 * The phases are the data level, each product directory, each sub-product directory under each
 * product, then the local level. NextTableAt advances a process-wide catalogue position and opens
 * each candidate slot. It keeps only tables opened at the level being scanned and closes the rest.
 * RebuildIdx drives a Scan whose callback deletes leftover filter indexes and rebuilds each
 * table's indexes.
 */
#include <cctype>

#include "common/zo_file_name.h"
#include "platform/file_system.h"
#include "platform/trace.h"
#include "store/wdbase.h"
#include "tables/table_set.h"

namespace {

// The scan's place in the catalogue and the rebuild marker exist once per process: one scan or
// rebuild at a time.
int g_scan_position = -1;
bool g_rebuilding = false;

constexpr size_t kPathCompareMax = 31;

std::string LoweredPath(Wdbase* db) {
    std::string path = db->Read("PATH", 0, 0).substr(0, kPathCompareMax);
    for (char& c : path) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return path;
}

// False for a product or sub-product record whose directory an earlier record (in identifier
// order) already names: its tables were visited then.
bool FirstWithItsPath(Wdbase* db, bool everyRecord) {
    if (everyRecord) return true;
    const int32_t recno = db->RecNo();
    const std::string path = LoweredPath(db);
    bool first = true;
    while (first && db->Previous()) first = LoweredPath(db) != path;
    db->Goto(recno);
    return first;
}

struct RebuildJob {
    ZoRebuildFunc func;
    void* user;
};

// Index files left behind by interrupted special filters.
void DeleteFilterIndexes(std::string dir) {
    Zo_AddTrailingBackslash(&dir);
    for (const platform::DirEntry& entry : platform::ListDirectory(dir, "SPF?????.NTX")) {
        if (!entry.is_directory) platform::DeleteFile(dir + entry.name);
    }
}

int RebuildOne(Wdbase* db, void* user, int, ZOSPEC, int32_t, int32_t) {
    const RebuildJob* job = static_cast<const RebuildJob*>(user);
    const std::string dir = db->GetPath();
    if (!dir.empty()) DeleteFilterIndexes(dir);
    db->RebuildIdx();
    // The user callback's result decides whether the scan goes on; without a callback every table
    // passes.
    if (job->func != nullptr) return job->func(db, job->user);
    platform::Trace("RebuildUserUfunc() --> %s%s\n", dir.c_str(), db->GetName(0).c_str());
    return 1;
}

}  // namespace

void CZotable::NoteUnopened(int level, int spec) {
    std::string dir;
    if (!LevelToPath(level, dir) || dir.empty()) return;
    const std::string file = dir + ZoGetFileInfo(spec)->name + ".DBF";
    // Only a file that exists is noted: a table absent at this level is not an open failure.
    if (platform::FileExists(file)) scan_unopened_.push_back(file);
}

Wdbase* CZotable::NextTableAt(int level) {
    // The table handed out on the previous call is closed before moving on, if it still stands
    // open at this level.
    if (g_scan_position >= 0 && g_scan_position < Y_N_MAX) {
        const Slot& last = slots_[g_scan_position];
        if (last.db->IsOpen() && last.cur_level == level) CloseSlot(g_scan_position);
    }
    while (++g_scan_position < Y_N_MAX) {
        Slot& slot = slots_[g_scan_position];
        if (!(slot.level_mask & level)) continue;
        if (!Open(slot.db.get())) {
            NoteUnopened(level, g_scan_position);
            continue;
        }
        // Open searches from the most specific level, so it may pick another level than the one
        // scanned. Such a table is closed again and skipped.
        if (slot.cur_level == level) return slot.db.get();
        CloseSlot(g_scan_position);
        // Opening the formula table also opens the ruler table, so the ruler is closed with it.
        if (g_scan_position == Y_FRM) CloseSlot(Y_RULER);
    }
    return nullptr;
}

bool CZotable::ScanLevel(int level, int phase, ZoScanFunc func, void* user, int32_t prodId, int32_t subpId) {
    // Resets the shared position so NextTableAt starts from the first catalogue entry.
    g_scan_position = -1;
    while (Wdbase* db = NextTableAt(level)) {
        const ZOSPEC spec = static_cast<ZOSPEC>(DbToI(db));
        const bool go_on = func(db, user, phase, spec, prodId, subpId) != 0;
        if (phase == 3 && spec == Y_FRM) CloseSlot(Y_RULER);
        if (!go_on) return false;
    }
    return true;
}

// Phases 2 and 3: the product directories, and for phase 3 the sub-product directories below
// them. False when the callback stopped the scan or the products cannot be opened.
bool CZotable::ScanProducts(int phase, ZoScanFunc func, void* user, bool everyRecord) {
    CloseAll();
    Wdbase* products = Handle(Y_PRODUCTS);
    Wdbase* subprods = Handle(Y_SUBPRODS);
    if (!Open(products)) return false;
    products->SelectIdx(1);
    for (products->Top(); !products->Eof(); products->Next()) {
        if (!FirstWithItsPath(products, everyRecord)) continue;
        const int32_t product = products->ReadLong("ID");
        // Tables of the previous product stay open until here. They must close before their
        // level's path follows the new product record.
        CloseAll(ZO_LEVEL_PRODUCT | ZO_LEVEL_SUBPRODUCT);
        if (phase == 2) {
            if (!ScanLevel(ZO_LEVEL_PRODUCT, 2, func, user, product, 0)) return false;
            continue;
        }
        // When the sub-product table cannot be opened for this product, only this product is
        // skipped, not the whole scan.
        if (!Open(subprods)) continue;
        subprods->SelectIdx(1);
        for (subprods->Top(); !subprods->Eof(); subprods->Next()) {
            if (!FirstWithItsPath(subprods, everyRecord)) continue;
            CloseAll(ZO_LEVEL_SUBPRODUCT);
            if (!ScanLevel(ZO_LEVEL_SUBPRODUCT, 3, func, user, product, subprods->ReadLong("ID")))
                return false;
        }
    }
    return true;
}

void CZotable::Scan(ZoScanFunc func, void* user, bool everyRecord) {
    scan_unopened_.clear();
    CloseAll();
    // The short-circuit stops at the first phase whose callback asked to stop; the local phase
    // runs only when all three earlier phases finished.
    if (ScanLevel(ZO_LEVEL_DATA, 1, func, user, 0, 0) && ScanProducts(2, func, user, everyRecord) &&
        ScanProducts(3, func, user, everyRecord)) {
        CloseAll();
        ScanLevel(ZO_LEVEL_LOCAL, 4, func, user, 0, 0);
    }
    CloseAll();
}

void CZotable::NavigateSubPrds(ZoNavigateFunc func, void* user) {
    CloseAll();
    Wdbase* products = Handle(Y_PRODUCTS);
    Wdbase* subprods = Handle(Y_SUBPRODS);
    Wdbase* formulas = Handle(Y_FRM);
    bool go_on = Open(products) != 0;
    if (go_on) {
        products->SelectIdx(1);
        products->Top();
    }
    for (; go_on && !products->Eof(); products->Next()) {
        const int32_t product = products->ReadLong("ID");
        go_on = Open(subprods) != 0;
        if (!go_on) break;
        subprods->SelectIdx(1);
        for (subprods->Top(); go_on && !subprods->Eof(); subprods->Next()) {
            if (!Open(formulas)) continue;
            go_on = func(formulas, user, GetCurLevel(formulas), product, subprods->ReadLong("ID")) != 0;
            CloseSlot(Y_FRM);
        }
        CloseSlot(Y_SUBPRODS);
    }
    CloseAll();
}

int CZotable::RebuildIdx(ZoRebuildFunc func, void* user) {
    // A second RebuildIdx while one runs returns 0 at once. The flag is cleared only after the
    // scan, so a rebuild callback that calls RebuildIdx gets 0.
    if (g_rebuilding) return 0;
    g_rebuilding = true;
    RebuildJob job{func, user};
    Scan(RebuildOne, &job, false);
    g_rebuilding = false;
    return 1;
}
