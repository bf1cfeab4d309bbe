/*
 * Record-level helpers over DATACTL, shared by the registry's writers and readers. They open the
 * table, turn ids into and out of their fixed-width stored text, collect registered ids and pick a
 * free one, find a directory's live record by where it lies on disk, and check, normalize and
 * write a path. Writers use RegisteredDataIds, FreeDataId, RecordOfDirectory, PathFits and
 * WriteRegistration while holding the table lock. The helpers that take an open Wdbase move its
 * current record, so callers go back to their record before writing.
 */
#include "registry/datactl_table.h"

#include <algorithm>
#include <charconv>
#include <cstdio>
#include <limits>

#include "platform/ascii_case.h"
#include "platform/host_path.h"
#include "platform/trace.h"
#include "registry/datactl.h"
#include "store/wdbase.h"

bool OpenDatactl(Wdbase& db) { return Zo_SetDatactlDbHandle(&db) && db.Open(); }

std::string DataIdText(uint32_t id) {
    char text[16];
    // The id is right-aligned in ten characters, enough for any 32-bit value (4294967295 has ten
    // digits), so every id has one fixed-width text for both keys and storage.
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
    // from_chars stops at the first non-digit, so text after the digits is ignored, as in "12ab",
    // which gives 12. A value over 4294967295, or text that does not start with a digit, gives 0.
    const auto [end, error] = std::from_chars(text.data() + start, text.data() + text.size(), id);
    (void)end;
    return error == std::errc() ? id : 0;
}

std::set<uint32_t> RegisteredDataIds() {
    Wdbase db;
    if (!OpenDatactl(db)) return {};
    return RegisteredDataIds(db);
}

std::set<uint32_t> RegisteredDataIds(Wdbase& db) {
    std::set<uint32_t> ids;
    db.SelectIdx(0);
    for (db.Top(); !db.Eof(); db.Next()) ids.insert(ReadDataId(db, "DATAID"));
    ids.erase(0);  // a blank or unreadable id names no data set
    return ids;
}

uint32_t FreeDataId(const std::set<uint32_t>& taken, uint32_t wanted) {
    if (wanted != 0 && taken.count(wanted) == 0) return wanted;
    if (taken.empty()) return 1;
    // Normally the answer is the highest id plus one: {3, 9} gives 10. Only when 4294967295 is
    // taken does the loop look for the lowest gap from 1, so {1, 2, 4, ..., max} gives 3.
    if (*taken.rbegin() < std::numeric_limits<uint32_t>::max()) return *taken.rbegin() + 1;
    uint32_t id = 1;
    for (uint32_t used : taken) {
        if (used != id) break;
        ++id;
    }
    return id;
}

uint32_t DataIdOfDirectory(const std::string& dir) {
    Wdbase db;
    if (!OpenDatactl(db)) return 0;
    const int32_t recno = RecordOfDirectory(db, dir);
    return recno != 0 && db.Goto(recno) ? ReadDataId(db, "DATAID") : 0;
}

int32_t RecordOfDirectory(Wdbase& db, const std::string& dir) {
    const std::string wanted = HostDirectory(dir);
    if (wanted.empty()) return 0;
    db.SelectIdx(0);
    for (db.Top(); !db.Eof(); db.Next()) {
        // Records are compared by host location, so different spellings of one directory match; a
        // deleted record never matches.
        if (!db.Deleted() && HostDirectory(db.Read("PATH", 1, 1)) == wanted) return db.RecNo();
    }
    return 0;
}

std::string StoredPathForm(std::string path) {
    // A path starting with "/" is a host path and keeps its case.
    if (!path.empty() && path[0] != '/') {
        std::transform(path.begin(), path.end(), path.begin(), platform::AsciiUpper);
    }
    return path;
}

bool IsUsableDataPath(const std::string& path) {
    if (!platform::IsAbsoluteStoredPath(path)) return false;
    size_t start = 0;
    while (start <= path.size()) {
        size_t end = path.find_first_of("\\/", start);
        if (end == std::string::npos) end = path.size();
        // Each component between separators is checked, and only a component that is exactly ".."
        // is refused.
        if (path.compare(start, end - start, "..") == 0) return false;
        start = end + 1;
    }
    return true;
}

bool PathFits(Wdbase& db, const std::string& dir, uint32_t id) {
    // The length is measured in stored form, the exact text that WriteRegistration writes.
    if (StoredPathForm(dir).size() <= static_cast<size_t>(db.FieldLen("PATH"))) return true;
    platform::Trace("Zo_UpdateDatactl: directory \"%s\" for data id %lu is longer than %d characters\n",
                    dir.c_str(), static_cast<unsigned long>(id), db.FieldLen("PATH"));
    return false;
}

void WriteRegistration(Wdbase& db, uint32_t id, uint32_t absId, const std::string& dir,
                       const std::string& descr) {
    db.WriteString("DATAID", DataIdText(id).c_str());
    db.WriteString("PATH", StoredPathForm(dir).c_str());
    db.WriteString("DESCR", descr.c_str());
    if (absId != 0) db.WriteString("ABS_DATAID", DataIdText(absId).c_str());
}
