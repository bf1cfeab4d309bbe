/*
 * Builds the table set and decides from which directory each table opens. The constructor gives
 * each catalogue entry its own handle, files and level mask. LevelToPath derives a level's
 * directory from the data directory and the PATH fields of the records that Y_PRODUCTS and
 * Y_SUBPRODS stand on. Open tries the levels from most specific and opens the first file that
 * Access accepts, pairing the formula table with the ruler table.
 */
#include "tables/table_set.h"

#include <utility>

#include "platform/file_system.h"
#include "platform/trace.h"
#include "registry/datactl.h"
#include "registry/locations.h"
#include "store/wdbase.h"

namespace {

// Most specific first, so a local copy of a table wins over a sub-product's, product's or data
// set's.
constexpr int kSearchOrder[] = {ZO_LEVEL_LOCAL, ZO_LEVEL_SUBPRODUCT, ZO_LEVEL_PRODUCT, ZO_LEVEL_DATA};
constexpr size_t kDirNameMax = 15;

// The PATH of the record `db` stands on, as a directory name below its parent. A name with a
// separator, a drive or "." / ".." would put the directory outside its data set: refused.
std::string SubdirectoryOf(Wdbase* db) {
    if (!db->IsOpen() || db->Eof()) return "";
    std::string name = db->Read("PATH", 0, 0).substr(0, kDirNameMax);
    // Blanks padding the field are dropped before the checks, so a PATH of only blanks gives an
    // empty name.
    name.erase(name.find_last_not_of(' ') + 1);
    if (name.find_first_of("\\/:") != std::string::npos || name == "." || name == "..") {
        platform::Trace("Directory \"%s\" of \"%s\" refused: not a plain directory name\n", name.c_str(),
                        db->GetName(0).c_str());
        return "";
    }
    return name;
}

}  // namespace

CZotable::CZotable() {
    for (int spec = 0; spec < Y_N_MAX; ++spec) {
        Slot& slot = slots_[spec];
        slot.db = std::make_unique<Wdbase>();
        slot.level_mask = static_cast<uint8_t>(ZoGetFileInfo(spec)->level_mask);
        slot.db->SetFiles(ZoGetFileInfo(spec));
    }
    SetDataId(0);
}

CZotable::CZotable(const CZotable& other) { CopyFrom(other); }

CZotable& CZotable::operator=(const CZotable& other) {
    if (this != &other) {
        // Tables open in this set are closed first, since the new handles replace them.
        CloseAll();
        CopyFrom(other);
    }
    return *this;
}

void CZotable::CopyFrom(const CZotable& other) {
    data_id_ = other.data_id_;
    data_dir_ = other.data_dir_;
    for (int spec = 0; spec < Y_N_MAX; ++spec) {
        Slot& slot = slots_[spec];
        const Slot& from = other.slots_[spec];
        slot.db = std::make_unique<Wdbase>(*from.db);
        slot.level_mask = from.level_mask;
        slot.cur_level = from.cur_level;
        slot.saved_index = from.saved_index;
        slot.saved_key = from.saved_key;
        slot.saved_recno = from.saved_recno;
        // far_positions belong to borrows made through the other set's handles, so none carry
        // over.
        slot.far_positions.clear();
    }
}

CZotable::~CZotable() { CloseAll(); }

int CZotable::SetDataId(uint32_t id) {
    data_id_ = id;
    std::string descr;
    return Zo_DataPath(id, data_dir_, descr);
}

void CZotable::SetYtoArbor() {
    data_id_ = static_cast<uint32_t>(-1);
    data_dir_ = "C:\\Arbor\\";
}

const Wdbase* CZotable::Handle(int32_t spec) const {
    return spec >= 0 && spec < Y_N_MAX ? slots_[spec].db.get() : nullptr;
}

Wdbase* CZotable::Handle(int32_t spec) { return const_cast<Wdbase*>(std::as_const(*this).Handle(spec)); }

int CZotable::DbToI(const Wdbase* db) const {
    for (int spec = 0; spec < Y_N_MAX; ++spec) {
        // A handle from another set, or null, matches no slot.
        if (db != nullptr && slots_[spec].db.get() == db) return spec;
    }
    return -1;
}

CZotable::Slot* CZotable::SlotOf(const Wdbase* db) {
    const int spec = DbToI(db);
    return spec < 0 ? nullptr : &slots_[spec];
}

const CZotable::Slot* CZotable::SlotOf(const Wdbase* db) const {
    const int spec = DbToI(db);
    return spec < 0 ? nullptr : &slots_[spec];
}

int CZotable::GetLevelMask(const Wdbase* db) const {
    const Slot* slot = SlotOf(db);
    return slot != nullptr ? slot->level_mask : 0;
}

int CZotable::GetCurLevel(const Wdbase* db) const {
    const Slot* slot = SlotOf(db);
    return slot != nullptr && slot->db->IsOpen() ? slot->cur_level : 0;
}

int CZotable::LevelToN(int level) {
    if (level == 0) return -1;
    // The most specific bit wins: a mask of product and sub-product gives 3.
    if (level & ZO_LEVEL_LOCAL) return 4;
    if (level & ZO_LEVEL_SUBPRODUCT) return 3;
    if (level & ZO_LEVEL_PRODUCT) return 2;
    if (level & ZO_LEVEL_DATA) return 1;
    return 0;
}

int CZotable::LevelToPath(int level, std::string& path) {
    if (level == ZO_LEVEL_LOCAL) return Zo_LocalPath(path);
    path = data_dir_;
    if (level == ZO_LEVEL_DATA) return 1;
    // Without a data directory a product directory would be relative to the working directory.
    const int below[] = {Y_PRODUCTS, Y_SUBPRODS};
    const int reached[] = {ZO_LEVEL_PRODUCT, ZO_LEVEL_SUBPRODUCT};
    // Example: for the sub-product level, with data directory D, product PATH P and sub-product
    // PATH S, the path becomes D, then P\, then S\. An empty name stops the loop, and the result
    // is 0 with an empty path.
    for (int step = 0; step < 2 && !data_dir_.empty(); ++step) {
        const std::string name = SubdirectoryOf(slots_[below[step]].db.get());
        if (name.empty()) break;
        path += name + "\\";
        if (level == reached[step]) return 1;
    }
    path.clear();
    return 0;
}

int CZotable::GetFrmLevel(int& level) {
    for (int candidate : kSearchOrder) {
        std::string dir;
        if ((slots_[Y_FRM].level_mask & candidate) && LevelToPath(candidate, dir) && !dir.empty() &&
            platform::FileExists(dir + "FRM.DBF")) {
            level = candidate;
            return 1;
        }
    }
    level = 0;
    return 0;
}

int CZotable::Open(Wdbase* db) {
    Slot* slot = SlotOf(db);
    if (slot == nullptr || db->IsOpen()) return 0;
    const int spec = DbToI(db);
    // The ruler table follows the formula table, so it is closed here and reopened once the
    // formula table has its level.
    if (spec == Y_FRM) CloseSlot(Y_RULER);

    int winner = 0;
    for (int level : kSearchOrder) {
        std::string dir;
        if (!(slot->level_mask & level) || !LevelToPath(level, dir) || dir.empty()) continue;
        db->SetPath(dir.c_str());
        if (db->Access(0)) {
            winner = level;
            break;
        }
    }
    if (winner == 0) {
        db->SetPath("");
        return 0;
    }
    if (spec == Y_FRM_REFL) {
        int frm_level = 0;
        // A reflectance table from another level than FRM.DBF is refused, so the two never come
        // from different levels.
        if (GetFrmLevel(frm_level) && frm_level != winner) {
            platform::Trace("Reflectance database \"%s\" NOT valid for the current FRM.DBF\n",
                            db->GetName(0).c_str());
            db->SetPath("");
            return 0;
        }
    }
    if (!db->Open()) {
        // Each failure clears the path, so a closed handle keeps no directory from an earlier
        // attempt.
        db->SetPath("");
        return 0;
    }
    slot->cur_level = static_cast<uint8_t>(winner);
    if (spec == Y_FRM) Open(slots_[Y_RULER].db.get());
    return 1;
}

void CZotable::CloseSlot(int spec) {
    if (slots_[spec].db->IsOpen()) slots_[spec].db->Close();
}

void CZotable::CloseAll() {
    for (int spec = 0; spec < Y_N_MAX; ++spec) CloseSlot(spec);
}

void CZotable::CloseAll(int levelMask) {
    for (int spec = 0; spec < Y_N_MAX; ++spec) {
        // After Open, cur_level holds the single level that won, so the mask test picks tables by
        // where they opened.
        if (slots_[spec].db->IsOpen() && (slots_[spec].cur_level & levelMask)) CloseSlot(spec);
    }
}
