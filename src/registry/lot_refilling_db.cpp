/*
 * Keeps the refilling register in one Wdbase table that GetDb binds and opens on first use, for
 * both Add and GetLastRefillingCode. Add writes one record per call with ids padded to the widths
 * the index keys compare; the lookup seeks the dispenser+data+colorant index and scans the run of
 * matching records for the latest date and time.
 */
#include "registry/lot_refilling_db.h"

#include <strings.h>

#include <cstdio>
#include <stdexcept>

#include "registry/locations.h"
#include "registry/refill_info.h"

namespace {

constexpr const char* kIndexNames[] = {"REFDISP", "REFDATA", "REFTANK", "REFTANK2"};
constexpr const char* kIndexKeys[] = {"DISP_ID", "DATAID", "DISP_ID+STR(TANK,3)", "DISP_ID+DATAID+CNT_ID"};
constexpr int kIndexCount = 4;
// Position of REFTANK2 counted from 1 among the four, the index whose key the lookup's seek text
// follows.
constexpr int kByDispenserDataColorant = 4;
constexpr size_t kLotCodeMax = 63;

constexpr WDBASE_FIELD kFields[] = {
    {"DISP_ID", 'C', 5, 0, 0},   {"DSPDESCR", 'C', 24, 0, 0},  {"TANK", 'N', 3, 0, 0},
    {"DATAID", 'C', 10, 0, 0},   {"DATADESCR", 'C', 32, 0, 0}, {"CNT_ID", 'C', 5, 0, 0},
    {"CNTDESCR", 'C', 24, 0, 0}, {"REFILL_Q", 'N', 11, 2, 0},  {"LOTCODE", 'C', 24, 0, 0},
    {"DATE", 'D', 8, 0, 0},      {"TIME", 'C', 8, 0, 0},       {"", 0, 0, 0, 0},
};

// Ids go into their text fields as the table's keys expect them.
std::string IdText(int32_t id) {
    char text[16];
    // Right-aligned in 5 columns like the 5-wide id fields: 42 becomes "   42", so seek texts and
    // stored texts compare equal.
    std::snprintf(text, sizeof text, "%5ld", static_cast<long>(id));
    return text;
}

std::string DataIdText(uint32_t id) {
    char text[16];
    // Right-aligned the same way for the 10-wide DATAID field.
    std::snprintf(text, sizeof text, "%10lu", static_cast<unsigned long>(id));
    return text;
}

}  // namespace

Wdbase* Zo_LotRefillingDb::GetDb(bool create) {
    if (m_Db.IsOpen()) return &m_Db;
    std::string dir = LocalDirectory();
    if (create) Zo_LocalPath(dir);  // the directory must exist before the table can be made
    if (!m_Db.SetFiles(dir.c_str(), "REFILL", kIndexCount, kIndexNames, kIndexKeys)) return nullptr;
    // An existing table is opened as it is; CreateDb runs only for a missing file when `create`
    // allows it.
    if (!m_Db.Access(0) && (!create || !m_Db.CreateDb(kFields))) return nullptr;
    return m_Db.Open() ? &m_Db : nullptr;
}

int Zo_LotRefillingDb::Add(Zo_RefillInfo* info, int tank) {
    Wdbase* db = GetDb(true);
    if (!db || !info) return 0;
    // Checked before anything is appended: a refused call must not leave a record behind that
    // names a dispenser but no tank, colorant or lot.
    if (tank < 0 || static_cast<size_t>(tank) >= info->m_Tanks.size())
        throw std::out_of_range("refilling: no tank number at that position");
    // Records are appended marked deleted, as this register has always kept them: nothing here
    // packs the table, and the lookups read deleted records as any other.
    bool written = db->AppendBlank() && db->Delete();
    // Each write runs only after all earlier ones succeeded; the first failure skips the rest and
    // the flush, and 0 is returned with the appended record as far as it got.
    written = written && db->WriteString("DISP_ID", IdText(info->m_lDispenserId).c_str());
    written = written && db->WriteString("DSPDESCR", info->m_sDispenserDescr.c_str());
    written = written && db->WriteLong("TANK", info->m_Tanks[tank]);
    written = written && db->WriteString("DATAID", DataIdText(info->m_ulDataId).c_str());
    written = written && db->WriteString("DATADESCR", info->m_sDataDescr.c_str());
    written = written && db->WriteString("CNT_ID", IdText(info->m_lColorantId).c_str());
    written = written && db->WriteString("CNTDESCR", info->m_sColorantDescr.c_str());
    written = written && db->WriteDouble("REFILL_Q", info->m_dQuantity);
    written = written && db->WriteString("LOTCODE", info->m_sLotCode.c_str());
    written = written && db->WriteString("DATE", info->m_sDate.c_str());
    written = written && db->WriteString("TIME", info->m_sTime.c_str());
    return written && db->Flush() ? 1 : 0;
}

std::string Zo_LotRefillingDb::GetLastRefillingCode(uint32_t dataId, int32_t colorantId,
                                                    int32_t dispenserId) {
    // Id 0 returns before the table is touched, so such a call never opens it.
    if (colorantId == 0 || dispenserId == 0) return "";
    Wdbase* db = GetDb(false);
    if (!db) return "";
    const std::string dispenser = IdText(dispenserId);
    const std::string data = DataIdText(dataId);
    const std::string colorant = IdText(colorantId);
    bool found = false;
    std::string lot;
    std::string latest;
    db->SelectIdx(kByDispenserDataColorant);
    // The seek text joins the three padded ids in the key's order; the scan stops at the first
    // record that no longer matches all three.
    if (db->Seek((dispenser + data + colorant).c_str())) {
        for (; !db->Eof(); db->Next()) {
            if (db->Read("DISP_ID", 0, 0) != dispenser || db->Read("DATAID", 0, 0) != data ||
                db->Read("CNT_ID", 0, 0) != colorant)
                break;
            // "YYYYMMDD-HH:MM:SS" texts sort as time does, so a plain comparison finds the later
            // refilling; on equal times the first one met is kept.
            const std::string when = db->Read("DATE", 1, 1) + "-" + db->Read("TIME", 1, 1);
            if (!found || strcasecmp(when.c_str(), latest.c_str()) > 0) {
                found = true;
                latest = when;
                lot = db->Read("LOTCODE", 1, 1).substr(0, kLotCodeMax);
            }
        }
    }
    db->SelectIdx(0);
    return lot;
}
