/*
 * Keeps the DATACTL table. It creates the table (and, on request, fills it by scanning roots for
 * data sets), adds the newer fields to four-field tables, registers or updates data-set records,
 * and answers lookups by data id, absolute id, directory and server. Each public function binds
 * its own Wdbase to DATACTL, opens it and closes it before returning. Writers first call
 * Zo_CheckDatactl so the table exists, then find and write their record while holding the table
 * lock. Ids are stored as fixed-width text from DataIdText, so seeks by id use that same form;
 * Zo_GetAbsDataId keeps a one-entry cache shared by the whole process.
 */
#include "registry/datactl.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <cstdio>
#include <functional>

#include "common/zo_file_name.h"
#include "common/zo_text.h"
#include "platform/ascii_case.h"
#include "platform/file_system.h"
#include "platform/host_path.h"
#include "platform/trace.h"
#include "registry/datactl_table.h"
#include "registry/drive_root.h"
#include "registry/exclusive_creation.h"
#include "registry/locations.h"
#include "store/held_table_lock.h"
#include "store/wdbase.h"

namespace {

// Zo_DataPath answers this for id 0 or a table that cannot be opened.
constexpr char kDefaultDataRoot[] = "c:\\gdata\\";
// This caps the counter ids a scan hands out: once the counter passes 100 the scan stops.
// Directories that carry their own id do not advance the counter.
constexpr int kScanLimit = 100;

// The two arrays pair by position: CTLID is keyed on DATAID and CTLPATH on PATH. Both go to
// SetFiles with the count 2.
const char* const kIndexNames[] = {"CTLID", "CTLPATH"};
const char* const kIndexKeys[] = {"DATAID", "PATH"};

struct FieldSpec {
    const char* name;
    int width;
};
// The fields in table order; the first four are those of the oldest tables.
constexpr std::array<FieldSpec, 10> kFields = {{{"DATAID", 10},
                                                {"PATH", 80},
                                                {"DISP_ID", 48},
                                                {"DESCR", 32},
                                                {"ABS_DATAID", 10},
                                                {"SERVER_ID", 32},
                                                {"PROCESS_ID", 32},
                                                {"USER_NAME", 32},
                                                {"PASSWORD", 32},
                                                {"CACHE_TYPE", 32}}};
constexpr size_t kOldestFieldCount = 4;

std::string Trimmed(std::string text, const char* set) {
    Zo_StringTrim(&text, set);
    return text;
}

std::string WithBackslash(std::string dir) {
    Zo_AddTrailingBackslash(&dir);
    return dir;
}

bool CreateDatactl(Wdbase& db) {
    // Every field is character type with its width from kFields. The array holds one zeroed entry
    // past the ten fields, because CreateDb is given no count.
    WDBASE_FIELD fields[kFields.size() + 1] = {};
    for (size_t i = 0; i < kFields.size(); ++i) {
        std::snprintf(fields[i].name, sizeof fields[i].name, "%s", kFields[i].name);
        fields[i].type = 'C';
        fields[i].length = static_cast<uint16_t>(kFields[i].width);
    }
    return db.CreateDb(fields) != 0;
}

// The first line of the data set's description file: "" when missing or "0.00".
std::string DescriptionOf(const std::string& dir) {
    std::string host;
    if (!platform::HostPath(dir + "\\FVERS.DAT", &host)) return "";
    std::FILE* file = std::fopen(host.c_str(), "rb");
    if (file == nullptr) return "";
    char buffer[128] = {};
    // At most 127 bytes are read and only the first 80 are kept, and the line ends at the first CR
    // or LF.
    const size_t got = std::fread(buffer, 1, 127, file);
    std::fclose(file);
    std::string line(buffer, std::min<size_t>(got, 80));
    line = line.substr(0, line.find_first_of("\r\n"));
    line = Trimmed(line, " ");
    // A first line of "0.00", in any case, gives no description.
    return platform::EqualsIgnoringCase(line, "0.00") ? "" : line;
}

// The ids a data set claims in its own settings table; 0 for none.
void ClaimedIds(const std::string& dir, uint32_t* id, uint32_t* abs_id) {
    *id = 0;
    *abs_id = 0;
    Wdbase param;
    const char* name = "PARAM";
    const char* key = "KEY";
    // The settings table PARAM in the directory is indexed on KEY. When it cannot be bound or
    // opened, both ids stay 0.
    if (!param.SetFiles((dir + "\\").c_str(), "PARAM", 1, &name, &key) || !param.Open()) return;
    param.SelectIdx(1);
    // Only a Seek result of 1 counts as found; that row's VALUE is read as the id.
    if (param.Seek("DATAID") == 1) *id = ReadDataId(param, "VALUE");
    if (param.Seek("ABS_DATAID") == 1) *abs_id = ReadDataId(param, "VALUE");
    param.Close();
}

// Registers directory `dir` when it holds a data set; true when the counter was taken as its id.
bool RegisterCandidate(Wdbase& datactl, const std::string& dir, uint32_t counter) {
    // This directory is never registered; the comparison ignores case.
    if (platform::EqualsIgnoringCase(dir, "c:\\arbor")) return false;
    // A directory counts as a data set only when it holds CNTS.DBF.
    if (!platform::FileExists(dir + "\\CNTS.DBF")) return false;
    uint32_t id = 0;
    uint32_t abs_id = 0;
    ClaimedIds(dir, &id, &abs_id);
    // A data set without its own DATAID takes the scan's counter, and only then does the counter
    // advance. Example: the first candidate has DATAID 7 and the second has none, so the second
    // gets 1 and the counter becomes 2.
    const bool took_counter = id == 0;
    if (took_counter) id = counter;
    // A failed append skips the directory without using up the counter.
    if (!datactl.AppendBlank()) return false;
    WriteRegistration(datactl, id, abs_id, dir, DescriptionOf(dir));
    return took_counter;
}

void ScanRoots(Wdbase& datactl, const std::string& roots) {
    uint32_t counter = 1;
    size_t start = 0;
    // The test is `<=` so that the text after the last ";" is also taken as an item. Example:
    // "C:\;D:\" gives "C:\", then "D:\", and the loop ends with start at size()+1.
    while (start <= roots.size()) {
        size_t end = roots.find(';', start);
        if (end == std::string::npos) end = roots.size();
        const std::string root = WithBackslash(roots.substr(start, end - start));
        start = end + 1;
        // An empty item (a trailing ";") would register relative paths, which no lookup accepts.
        if (root.empty()) continue;
        for (const platform::DirEntry& entry : platform::ListDirectory(root, "*.*")) {
            if (counter > kScanLimit) return;
            // Only subdirectories are candidates; each is passed as the root plus the entry name,
            // with no trailing separator.
            if (entry.is_directory && RegisterCandidate(datactl, root + entry.name, counter)) ++counter;
        }
    }
}

void UpgradeFields(Wdbase& db) {
    for (size_t i = kOldestFieldCount; i < kFields.size(); ++i) {
        // A FieldNo below 1 means the field is missing. Each of the six newer fields is added with
        // its kFields width, so a four-field table ends up with all ten.
        if (db.FieldNo(kFields[i].name) < 1) db.FieldAdd(kFields[i].name, 'C', kFields[i].width, 0);
    }
}

// The DATAID of the first live record that `matches`, in record order; 0 when none.
uint32_t FirstLiveDataId(const std::function<bool(Wdbase&)>& matches) {
    Wdbase db;
    if (!OpenDatactl(db)) return 0;
    uint32_t id = 0;
    for (db.Top(); !db.Eof(); db.Next()) {
        if (!db.Deleted() && matches(db)) {
            id = ReadDataId(db, "DATAID");
            break;
        }
    }
    db.Close();
    return id;
}

// One-entry memo for Zo_GetAbsDataId: the last id asked about and its ABS_DATAID, which is 0 when
// there is none or the lookup failed. It is process-wide and shared by every caller.
struct AbsIdCache {
    uint32_t id = 0;
    uint32_t abs_id = 0;
};
AbsIdCache g_abs_id_cache;

}  // namespace

// Binding creates nothing: readers of DATACTL leave a workstation without one as they found it,
// and Zo_CheckDatactl makes the directory before it writes the table.
int Zo_SetDatactlDbHandle(Wdbase* db) {
    if (db == nullptr) return 0;
    // The 2 is the number of entries in kIndexNames and kIndexKeys.
    return db->SetFiles(LocalDirectory().c_str(), "DATACTL", 2, kIndexNames, kIndexKeys);
}

void Zo_CheckDatactl(bool scan, const std::string* roots) {
    const std::string local = LocalDirectory();
    // A missing local directory is made, drive root first, before the table is bound.
    if (!platform::IsDirectory(local)) {
        Zo_EnsureDriveRoot(local);
        platform::MakeDirectories(local);
    }
    Wdbase db;
    if (!Zo_SetDatactlDbHandle(&db)) return;
    bool created = false;
    // `created` becomes true only when CreateTableOnce runs the lambda and creation succeeds, so a
    // table that already existed is never rescanned.
    if (!CreateTableOnce(db, [&db, &created] { return created = CreateDatactl(db); })) return;
    if (!db.Open()) return;
    // The scan fills a newly made table; when no roots are given, only "C:\" is searched.
    if (created && scan) ScanRoots(db, roots != nullptr ? *roots : std::string("C:\\"));
    // This runs on every check, so an older four-field table gains the newer fields the first time
    // a writer calls this function.
    UpgradeFields(db);
    db.Close();
}

int Zo_UpdateDatactl(uint32_t id, uint32_t absId, const char* path, const char* descr) {
    const std::string dir = path != nullptr ? path : "";
    // An empty path passes and is written as an empty PATH; a non-empty path must be absolute and
    // free of "..".
    if (!dir.empty() && !IsUsableDataPath(dir)) {
        platform::Trace("Zo_UpdateDatactl: refused directory \"%s\" for data id %lu\n", dir.c_str(),
                        static_cast<unsigned long>(id));
        return 0;
    }
    Zo_CheckDatactl(false, nullptr);
    Wdbase db;
    if (!OpenDatactl(db)) return 0;
    // Finding the id's record and appending one when there is none is one step for every program
    // sharing the table: two registering the same new id at once append it once.
    store::HeldTableLock lock(db);
    if (!lock.Held()) return 0;

    int32_t live = 0;
    int32_t deleted = 0;
    // The loop stops at the first live record with the id. The first deleted match is remembered
    // in case no live record follows.
    for (db.Top(); !db.Eof() && live == 0; db.Next()) {
        if (ReadDataId(db, "DATAID") != id) continue;
        if (!db.Deleted()) {
            live = db.RecNo();
        } else if (deleted == 0) {
            deleted = db.RecNo();
        }
    }
    // A directory longer than the field would be stored cut, naming another place: refuse it.
    if (!PathFits(db, dir, id)) return 0;
    int result = 0;
    // The order of preference is a live record, then the first deleted one brought back with
    // Recall, then a new blank record; the result code says which was used.
    if (live != 0) {
        db.Goto(live);
        result = 1;
    } else if (deleted != 0) {
        db.Goto(deleted);
        db.Recall();
        result = 3;
    } else if (db.AppendBlank()) {
        result = 2;
    } else {
        return 0;
    }
    WriteRegistration(db, id, absId, dir, descr != nullptr ? descr : "");
    // The result code is returned only when Flush succeeds.
    return db.Flush() ? result : 0;
}

int Zo_DataPath(uint32_t id, std::string& path, std::string& descr) {
    path.clear();
    descr.clear();
    Wdbase db;
    // Id 0 is answered without the table: it gives the default root with result 0, as does a table
    // that cannot be opened.
    if (id == 0 || !OpenDatactl(db)) {
        path = kDefaultDataRoot;
        return 0;
    }
    int result = 0;
    db.SelectIdx(1);
    // DataIdText pads the id to the same ten-character form that WriteRegistration stores, so the
    // key matches; for example, id 42 seeks "        42".
    if (db.Seek(DataIdText(id).c_str()) == 1) {
        const std::string stored = Trimmed(db.Read("PATH", 0, 0), " \t\n");
        // An empty PATH is returned as found, with WithBackslash applied. A relative path or one
        // with ".." is traced, and the call answers 0 with empty texts.
        if (stored.empty() || IsUsableDataPath(stored)) {
            path = WithBackslash(stored);
            descr = Trimmed(db.Read("DESCR", 0, 0), " \t\n");
            result = 1;
        } else {
            platform::Trace("Zo_DataPath: data id %lu has an unusable directory \"%s\"\n",
                            static_cast<unsigned long>(id), stored.c_str());
        }
    }
    db.Close();
    return result;
}

int Zo_CheckDatactlForMultipleIds(uint32_t id) {
    Wdbase db;
    if (!OpenDatactl(db)) return 0;
    std::vector<uint32_t> ids;
    // Every record is collected, deleted ones included, so a deleted copy still counts toward the
    // two.
    for (db.Top(); !db.Eof(); db.Next()) ids.push_back(ReadDataId(db, "DATAID"));
    auto occurs_twice = [&ids](uint32_t wanted) { return std::count(ids.begin(), ids.end(), wanted) >= 2; };
    int result = 0;
    if (id != 0) {
        result = occurs_twice(id) ? 1 : 0;
    } else {
        // Id 0 checks only live records, but each one's id is counted across the whole table,
        // deleted copies included.
        for (db.Top(); !db.Eof() && result == 0; db.Next()) {
            if (!db.Deleted() && occurs_twice(ReadDataId(db, "DATAID"))) result = 1;
        }
    }
    db.Close();
    return result;
}

int Zo_CheckDatactlForServerData(uint32_t id) {
    Wdbase db;
    if (!OpenDatactl(db)) return 0;
    int result = 0;
    // The scan stops at the first match; id 0 checks every record, and deleted records are read
    // too.
    for (db.Top(); !db.Eof() && result == 0; db.Next()) {
        if (id != 0 && ReadDataId(db, "DATAID") != id) continue;
        // Only the server's name decides; the connection's credentials are not read.
        const std::string server = db.Read("SERVER_ID", 1, 1);
        // An empty SERVER_ID, or "localhost" in any case, means the data is local.
        if (!server.empty() && !platform::EqualsIgnoringCase(server, "localhost")) result = 1;
    }
    db.Close();
    return result;
}

uint32_t Zo_GetAbsDataId(uint32_t id) {
    // Only a different id refreshes the cache. The entry is reset to the new id before reading, so
    // a failed lookup caches 0 and the id answers for itself.
    if (id != g_abs_id_cache.id) {
        g_abs_id_cache = {id, 0};
        Wdbase db;
        if (id != 0 && OpenDatactl(db)) {
            db.SelectIdx(1);
            if (db.Seek(DataIdText(id).c_str()) == 1) g_abs_id_cache.abs_id = ReadDataId(db, "ABS_DATAID");
            db.Close();
        }
    }
    // For example, id 5 with ABS_DATAID 3 answers 3, and id 5 with no absolute id stored answers
    // 5.
    return g_abs_id_cache.abs_id != 0 ? g_abs_id_cache.abs_id : id;
}

uint32_t Zo_DataIdForAbsDataId(uint32_t absId) {
    if (absId == 0) return 0;
    const uint32_t id = FirstLiveDataId([absId](Wdbase& db) {
        const uint32_t abs_id = ReadDataId(db, "ABS_DATAID");
        // A record without an ABS_DATAID counts as its own DATAID. So absId 5 matches a record
        // with DATAID 5 and no absolute id, or any record with ABS_DATAID 5.
        return (abs_id != 0 ? abs_id : ReadDataId(db, "DATAID")) == absId;
    });
    return id != 0 ? id : absId;
}

int Zo_GetDataIdListFamily(uint32_t id, uint32_t* ids) {
    Wdbase db;
    if (id == 0 || !OpenDatactl(db)) return 0;
    int count = 0;
    for (db.Top(); !db.Eof(); db.Next()) {
        if (db.Deleted()) continue;
        const uint32_t data_id = ReadDataId(db, "DATAID");
        if (data_id != id && ReadDataId(db, "ABS_DATAID") != id) continue;
        // With a null `ids` the function only counts. The ids are filled in record order, and no
        // bound on `ids` is checked.
        if (ids != nullptr) ids[count] = data_id;
        ++count;
    }
    db.Close();
    return count;
}

uint32_t Zo_GetDefaultGDataId() {
    return FirstLiveDataId([](Wdbase&) { return true; });
}

uint32_t Zo_GetGDataIdForGDataPath() {
    return FirstLiveDataId([](Wdbase& db) {
        std::string path = Trimmed(db.Read("PATH", 0, 0), " \n\t");
        if (path.empty() || path.back() != '\\') path += '\\';
        std::replace(path.begin(), path.end(), '\\', '/');
        for (size_t at = path.find("//"); at != std::string::npos; at = path.find("//")) path.erase(at, 1);
        return platform::EqualsIgnoringCase(path, "c:/gdata/");
    });
}
