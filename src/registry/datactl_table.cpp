#include "registry/datactl_table.h"

#include <charconv>
#include <cstdio>
#include <limits>

#include "platform/host_path.h"
#include "registry/datactl.h"
#include "store/wdbase.h"

bool OpenDatactl(Wdbase& db) { return Zo_SetDatactlDbHandle(&db) && db.Open(); }

std::string DataIdText(uint32_t id) {
    char text[16];
    std::snprintf(text, sizeof text, "%10lu", static_cast<unsigned long>(id));
    return text;
}

namespace {

// Where a directory is on disk, without a trailing separator; "" when it maps nowhere.
std::string HostDirectory(const std::string& dir) {
    std::string host = platform::HostPathOrEmpty(dir);
    while (host.size() > 1 && host.back() == '/') host.pop_back();
    return host;
}

}  // namespace

uint32_t ReadDataId(Wdbase& db, const char* field) {
    const std::string text = db.Read(field, 1, 1);
    const size_t start = text.find_first_not_of(' ');
    if (start == std::string::npos) return 0;
    uint32_t id = 0;
    const auto [end, error] = std::from_chars(text.data() + start, text.data() + text.size(), id);
    (void)end;
    return error == std::errc() ? id : 0;
}

std::set<uint32_t> RegisteredDataIds() {
    std::set<uint32_t> ids;
    Wdbase db;
    if (!OpenDatactl(db)) return ids;
    for (db.Top(); !db.Eof(); db.Next()) ids.insert(ReadDataId(db, "DATAID"));
    db.Close();
    ids.erase(0);  // a blank or unreadable id names no data set
    return ids;
}

uint32_t FreeDataId(const std::set<uint32_t>& taken, uint32_t wanted) {
    if (wanted != 0 && taken.count(wanted) == 0) return wanted;
    if (taken.empty()) return 1;
    if (*taken.rbegin() < std::numeric_limits<uint32_t>::max()) return *taken.rbegin() + 1;
    uint32_t id = 1;
    for (uint32_t used : taken) {
        if (used != id) break;
        ++id;
    }
    return id;
}

uint32_t DataIdOfDirectory(const std::string& dir) {
    const std::string wanted = HostDirectory(dir);
    Wdbase db;
    if (wanted.empty() || !OpenDatactl(db)) return 0;
    uint32_t id = 0;
    for (db.Top(); !db.Eof() && id == 0; db.Next()) {
        if (!db.Deleted() && HostDirectory(db.Read("PATH", 1, 1)) == wanted) id = ReadDataId(db, "DATAID");
    }
    db.Close();
    return id;
}
