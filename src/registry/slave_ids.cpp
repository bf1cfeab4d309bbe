/*
 * Maps data sets to dispenser ids and back by scanning DATACTL from the top, deleted records
 * included, with a fresh table opened and closed by each call. DISP_ID holds a comma-separated
 * list, and each item is read with atol, so it yields its leading integer.
 */
#include "registry/slave_ids.h"

#include <cstdlib>
#include <string>

#include "platform/trace.h"
#include "registry/datactl_table.h"
#include "store/wdbase.h"

namespace {

bool OpenOrReport(Wdbase& db) {
    if (OpenDatactl(db)) return true;
    platform::Trace("\nZo_SlaveId: Could not open DataCtl.");
    return false;
}

// Stands `db` on the first record (deleted ones included) registering data set `id`.
bool FindDataSet(Wdbase& db, uint32_t id) {
    for (db.Top(); !db.Eof(); db.Next()) {
        if (ReadDataId(db, "DATAID") == id) return true;
    }
    return false;
}

// atol skips leading blanks, stops at the first non-digit and gives 0 for text without a number: "
// 12x" gives 12.
int32_t LeadingInteger(const std::string& text) { return static_cast<int32_t>(std::atol(text.c_str())); }

}  // namespace

int32_t Zo_SlaveId(uint32_t id) {
    Wdbase db;
    if (!OpenOrReport(db)) return 0;
    // Only the number at the start of the field counts: "5,7" reads as 5.
    const int32_t slave = FindDataSet(db, id) ? LeadingInteger(db.Read("DISP_ID", 0, 0)) : 0;
    db.Close();
    return slave;
}

int32_t Zo_SlaveListId(uint32_t id, std::vector<uint32_t>* list) {
    Wdbase db;
    if (!OpenOrReport(db)) return 0;
    const bool found = FindDataSet(db, id);
    if (found && list != nullptr) {
        const std::string ids = db.Read("DISP_ID", 1, 1);
        std::string token;
        for (char c : ids) {
            if (c == ',') {
                list->push_back(static_cast<uint32_t>(LeadingInteger(token)));
                token.clear();
            } else {
                token += c;
            }
        }
        // The item after the last comma; a trailing comma adds nothing more, while an empty item
        // between two commas adds 0.
        if (!token.empty()) list->push_back(static_cast<uint32_t>(LeadingInteger(token)));
    }
    db.Close();
    return found ? 1 : 0;
}

int32_t Zo_DataIdFromSlaveId(uint32_t slaveId) {
    Wdbase db;
    if (!OpenOrReport(db)) return 0;
    int32_t data_id = 0;
    // Stops at the first record listing `slaveId`; a matching data set whose id reads as 0 lets
    // the search go on.
    for (db.Top(); !db.Eof() && data_id == 0; db.Next()) {
        const std::string ids = db.Read("DISP_ID", 1, 1);
        size_t start = 0;
        while (start < ids.size() && data_id == 0) {
            size_t end = ids.find(',', start);
            if (end == std::string::npos) end = ids.size();
            const std::string token = ids.substr(start, end - start);
            if (!token.empty() && static_cast<uint32_t>(LeadingInteger(token)) == slaveId) {
                data_id = static_cast<int32_t>(ReadDataId(db, "DATAID"));
            }
            start = end + 1;
        }
    }
    db.Close();
    return data_id;
}
