// Structure conversion: a table is brought to the dictionary's structure by copying it into a
// work file with the new structure and putting the copy in the table's place.
#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <optional>
#include <string>
#include <vector>

#include "dictionary/conversion_plan.h"
#include "dictionary/record_id_text.h"
#include "dictionary/table_set_ex.h"
#include "platform/host_path.h"
#include "platform/notice.h"
#include "store/bulk_mode.h"
#include "store/files/file_system.h"

namespace {

constexpr const char* kWorkName = "$$$$$$$$";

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
            // Text as stored, a longer text cut; a record id is right-aligned to its new width,
            // the form in which it is sought.
            std::string text = from.Read(source_no, 0, 0);
            if (source.type == 'L' && target.type == 'C')
                text.assign(1, from.ReadBool(source_no) ? 'T' : 'F');
            if (target.type == 'C' && IsRecordIdField(target.name)) {
                if (std::optional<std::string> id = AlignedRecordId(text, source.type == 'N', target.length))
                    return to.WriteString(target_no, id->c_str()) != 0;
            }
            if (text.size() > target.length) text.resize(target.length);
            size_t end = text.find_last_not_of(' ');
            text.resize(end == std::string::npos ? 0 : end + 1);
            return text.empty() || to.WriteString(target_no, text.c_str()) != 0;
        }
    }
}

// Copies every record of `table` into the empty work table `work`, deletion marks included.
bool CopyRecords(Wdbase& table, Wdbase& work, const ConversionPlan& plan) {
    const int count = static_cast<int>(plan.target.size()) - 1;
    for (int ok = table.Top(); ok && !table.Eof(); ok = table.Next()) {
        if (!work.AppendBlank()) return false;
        for (int i = 0; i < count; ++i) {
            if (plan.source[i].reserved == 0) continue;
            if (!CopyValue(table, plan.source[i], work, i + 1, plan.target[i])) return false;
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

    const YTABLE_DICTIONARY item = GetDictionaryItem(spec);
    ConversionPlan plan = PlanConversion(table, item.target, *entry, renames, exactLength);
    if (!plan.refusal.empty()) {
        // Some other table under this name: converting it would blank every record.
        table.Close();
        log.push_back("REFUSED: " + plan.refusal);
        return -1;
    }
    log = plan.log;
    // The item's source list tells callers which existing field fed each dictionary field.
    std::copy(plan.source.begin(), plan.source.begin() + plan.dictionaryCount, item.source);
    item.source[plan.dictionaryCount] = WDBASE_FIELD{};
    short result = 0;
    if (plan.needed) {
        // The first step that failed, with the system's reason, so that the log says why.
        std::string why;
        auto step = [&why](const char* what, auto&& run) {
            errno = 0;
            const bool done = run();
            if (!done && why.empty())
                why = std::string(what) + (errno != 0 ? std::string(": ") + std::strerror(errno) : "");
            return done;
        };
        Wdbase work;
        bool copied = step("the work table cannot be created", [&] {
            return work.SetFiles(dir.c_str(), kWorkName, 0, nullptr, nullptr) &&
                   work.CreateDb(plan.target.data()) && work.Open() && work.Lock();
        });
        if (copied) {
            {
                store::BulkMode bulk;
                copied = step("the records cannot be copied", [&] { return CopyRecords(table, work, plan); });
            }
            copied = step("the work table cannot be written", [&] { return work.Flush() != 0; }) && copied;
            work.Unlock();
        }
        copied = step("the work table cannot be closed", [&] { return work.Close() != 0; }) && copied;
        table.Close();
        db->Close();
        // The copy takes the table's place in one step; the indexes are built again from the
        // new table when it is next opened.
        db->SetFiles(dir.c_str(), entry->name, entry->idx_count, entry->idx_names, entry->idx_keys);
        if (copied &&
            step("the copy cannot replace the table", [&] { return ReplaceTable(*db, work_file); })) {
            result = 1;
        } else {
            log.push_back(why);
            log.push_back("CONVERSION ERROR");
            platform::Notify("DBF Convert", "ERROR: Check LOG file for details");
            result = -1;
        }
        RemoveStored(work_file);
    } else {
        table.Close();
    }
    return result;
}
