// Structure conversion: a table is brought to the dictionary's structure by copying it into a
// work file with the new structure and putting the copy in the table's place.
#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "dictionary/table_set_ex.h"
#include "platform/host_path.h"
#include "platform/notice.h"
#include "store/bulk_mode.h"
#include "store/files/file_system.h"

namespace {

constexpr const char* kWorkName = "$$$$$$$$";

std::string FieldLine(const char* action, const WDBASE_FIELD& f) {
    char buf[64];
    std::snprintf(buf, sizeof buf, "%-6.6s: %-10.10s %c %3d.%d", action, f.name, f.type, f.length,
                  f.decimals);
    return buf;
}

std::string ChangeLine(const WDBASE_FIELD& from, const WDBASE_FIELD& to) {
    char buf[96];
    std::snprintf(buf, sizeof buf, "%-6.6s: %-10.10s %c %3d.%d -> %-10.10s %c %3d.%d", "CHANGE", from.name,
                  from.type, from.length, from.decimals, to.name, to.type, to.length, to.decimals);
    return buf;
}

// The width a target field needs to hold every value of its source whole: a text its length, a
// number its whole digits with the target's decimals (0 when the types differ).
int KeepingWidth(const WDBASE_FIELD& source, const WDBASE_FIELD& target) {
    if (source.type != target.type) return 0;
    if (target.type == 'C') return source.length;
    if (target.type != 'N') return 0;
    auto point = [](int decimals) { return decimals > 0 ? decimals + 1 : 0; };
    return std::min(20, source.length - point(source.decimals) + point(target.decimals));
}

// The old name of the field that feeds target field `name`.
const char* SourceName(const YTABLE_RENAMEFIELD* renames, const char* name) {
    for (const YTABLE_RENAMEFIELD* r = renames; r != nullptr && r->new_name != nullptr; ++r) {
        if (r->old_name != nullptr && std::strcmp(r->new_name, name) == 0) return r->old_name;
    }
    return name;
}

// Copies one field of the current source record into the current work record, converted to
// the target's type and width.
bool CopyValue(Wdbase& from, const WDBASE_FIELD& source, Wdbase& to, int target_no,
               const WDBASE_FIELD& target) {
    const int source_no = source.reserved;
    switch (target.type) {
        case 'N':
            return to.WriteDouble(target_no, from.ReadDouble(source_no)) != 0;
        case 'L': {
            bool value;
            if (source.type == 'L') {
                value = from.ReadBool(source_no);
            } else {
                char first = from.ReadChar(source_no);
                value = std::strchr("TtYy1", first) != nullptr && first != '\0';
            }
            return to.WriteString(target_no, value ? "T" : "F") != 0;
        }
        default: {
            // Text as stored: a right-aligned number keeps its alignment, a longer text is cut.
            std::string text = from.Read(source_no, 0, 0);
            if (source.type == 'L' && target.type == 'C')
                text.assign(1, from.ReadBool(source_no) ? 'T' : 'F');
            if (text.size() > target.length) text.resize(target.length);
            size_t end = text.find_last_not_of(' ');
            text.resize(end == std::string::npos ? 0 : end + 1);
            return text.empty() || to.WriteString(target_no, text.c_str()) != 0;
        }
    }
}

// Copies every record of `table` into the empty work table `work`, deletion marks included.
bool CopyRecords(Wdbase& table, Wdbase& work, const YTABLE_DICTIONARY& item, int count) {
    for (int ok = table.Top(); ok && !table.Eof(); ok = table.Next()) {
        if (!work.AppendBlank()) return false;
        for (int i = 0; i < count; ++i) {
            if (item.source[i].reserved == 0) continue;
            if (!CopyValue(table, item.source[i], work, i + 1, item.target[i])) return false;
        }
        if (table.Deleted() && !work.Delete()) return false;
    }
    return true;
}

// Removes a stored file; true when it is gone (or never was).
bool RemoveStored(const std::string& stored) {
    std::string host;
    if (!platform::HostPath(stored, &host)) return false;
    return store::Files().Unlink(host.c_str()) == 0 || errno == ENOENT;
}

// Puts the finished copy in the place of the table bound to `db`. The old indexes go first:
// they describe the old records, and a stop between the two steps must not leave them beside
// the new table (an index whose key keeps its width would then find the wrong records). An
// old table left without indexes gets them built when it is next opened.
bool ReplaceTable(Wdbase& db, const std::string& work_file) {
    for (int i = db.GetIdxCount(); i >= 1; --i) {
        if (!RemoveStored(db.GetPath() + db.GetName(i))) return false;
    }
    std::string from, to;
    return platform::HostPath(work_file, &from) && platform::HostPath(db.GetPath() + db.GetName(0), &to) &&
           store::Files().Rename(from.c_str(), to.c_str()) == 0 && store::SyncDirectoryOf(to);
}

}  // namespace

short CZotableEx::Convert(ZOSPEC spec, const YTABLE_RENAMEFIELD* renames, std::vector<std::string>& log,
                          bool exactLength) {
    log.clear();
    Wdbase* db = Handle(spec);
    const YTABLE* entry = ZoGetFileInfo(spec);
    if (db == nullptr || entry == nullptr) return -1;
    // The table is read through a handle of its own without indexes: an older table may lack
    // the fields that today's index keys name.
    std::string dir;
    if (db->IsOpen()) {
        dir = db->GetPath();
    } else if (!GetDbPhisicalLevelIDs(spec, nullptr, nullptr, &dir, nullptr)) {
        return -1;
    }
    if (!CreateDictionaryItem(spec)) return -1;
    Wdbase table;
    if (!table.SetFiles(dir.c_str(), entry->name, 0, nullptr, nullptr) || !table.Open()) return -1;
    const std::string work_file = dir + kWorkName + ".DBF";
    RemoveStored(work_file);

    YTABLE_DICTIONARY item = GetDictionaryItem(spec);
    int count = 0;
    while (item.target[count].name[0] != '\0') ++count;
    std::memset(item.source, 0, sizeof(WDBASE_FIELD) * (count + 1));
    std::memset(item.work, 0, sizeof(int32_t) * 2 * count);

    bool needed = false, widened = false;
    int matched = 0;
    for (int i = 0; i < count; ++i) {
        WDBASE_FIELD& target = item.target[i];
        WDBASE_FIELD& source = item.source[i];
        // A table that already has the new name keeps its field: a rename applies only to a
        // table still holding the old one.
        int no = table.FieldNo(SourceName(renames, target.name));
        if (no < 1) no = table.FieldNo(target.name);
        if (no < 1) {
            log.push_back(FieldLine("INSERT", target));
            needed = true;
            continue;
        }
        ++matched;
        table.FieldInfo(no, &source);
        source.reserved = static_cast<uint16_t>(no);
        if (!exactLength) {
            const int keep = KeepingWidth(source, target);
            if (target.length < keep) {
                target.length = static_cast<uint16_t>(keep);  // existing data is never cut
                widened = true;
            }
        }
        bool differs = source.type != target.type || source.decimals != target.decimals;
        differs = differs || (exactLength ? source.length != target.length : target.length > source.length);
        if (differs) {
            log.push_back(ChangeLine(source, target));
            needed = true;
        }
    }
    if (table.FieldCount() > matched) {
        log.push_back("REMOVE EXTRA FIELDS");
        needed = true;
    }

    short result = 0;
    if (needed) {
        Wdbase work;
        bool copied = work.SetFiles(dir.c_str(), kWorkName, 0, nullptr, nullptr) &&
                      work.CreateDb(item.target) && work.Open() && work.Lock();
        if (copied) {
            {
                store::BulkMode bulk;
                copied = CopyRecords(table, work, item, count);
            }
            copied = work.Flush() && copied;
            work.Unlock();
        }
        copied = work.Close() && copied;
        table.Close();
        db->Close();
        // The copy takes the table's place in one step; the indexes are built again from the
        // new table when it is next opened.
        db->SetFiles(dir.c_str(), entry->name, entry->idx_count, entry->idx_names, entry->idx_keys);
        if (copied && ReplaceTable(*db, work_file)) {
            result = 1;
        } else {
            log.push_back("CONVERSION ERROR");
            platform::Notify("DBF Convert", "ERROR: Check LOG file for details");
            result = -1;
        }
        RemoveStored(work_file);
    } else {
        table.Close();
    }
    if (widened) {
        EmptyDictionaryItem(spec);
        CreateDictionaryItem(spec);
    }
    return result;
}
