// Writing user data back into the tables.
#include <charconv>
#include <optional>
#include <set>

#include "datasets/user_data.h"
#include "datasets/user_data_directory.h"
#include "datasets/user_data_layout.h"
#include "datasets/user_data_value.h"
#include "dictionary/table_set_ex.h"
#include "formula/c_format.h"

namespace {

// A key column ("%5ld"): blanks around an integer.
std::optional<int32_t> KeyNumber(const std::string& column) {
    const size_t first = column.find_first_not_of(' ');
    if (first == std::string::npos) return std::nullopt;
    const size_t last = column.find_last_not_of(' ');
    int32_t value = 0;
    const char* end = column.data() + last + 1;
    const auto [stop, error] = std::from_chars(column.data() + first, end, value);
    if (error != std::errc() || stop != end) return std::nullopt;
    return value;
}

// Stands `db` on the live record with these keys; false when there is none.
bool SeekRecord(Wdbase& db, int32_t id, int32_t prodKey, int32_t subpKey) {
    db.SelectIdx(1);
    if (!db.Seek(FormatC("%5ld", static_cast<long>(id)).c_str())) return false;
    for (; !db.Eof() && db.ReadLong("ID") == id; db.Next()) {
        if (!db.Deleted() && db.ReadLong("PROD_KEY") == prodKey && db.ReadLong("SUBP_KEY") == subpKey)
            return true;
    }
    return false;
}

// The selected fields of the group, as kUserDataFields indexes.
std::set<int> SelectedFields(const std::vector<std::string>& group) {
    std::set<int> selected;
    for (size_t i = 1; i < group.size(); ++i) {
        const int field = UserDataFieldOfGroupLine(group[i]);
        if (field >= 0) selected.insert(field);
    }
    return selected;
}

// Applies one item line to its table; false when the line is refused or the write failed.
bool ApplyItem(Wdbase& db, const UserDataItem& item, const UserDataField& field) {
    const std::optional<int32_t> id = KeyNumber(item.id), prodKey = KeyNumber(item.prodKey),
                                 subpKey = KeyNumber(item.subpKey);
    const int number = db.FieldNo(field.field);
    if (!id || !prodKey || !subpKey || number < 1 || item.type.size() != 1) return false;
    if (!SeekRecord(db, *id, *prodKey, *subpKey)) return true;  // the record left the data set
    return WriteUserDataValue(db, number, item.type[0], item.value);
}

}  // namespace

bool Zo_SetGDataUserDataItem(const std::vector<std::string>& items, const std::vector<std::string>& group,
                             const std::string& dataDir, const char* server) {
    std::string dir;
    if (items.empty() || group.empty() || !UserDataDirectory(dataDir, server, dir)) return false;
    const std::set<int> selected = SelectedFields(group);
    CZotableEx tables;
    tables.SetDataDir(dir);
    bool ok = true;
    // Each table the group selects a field of is opened and locked once, for all its lines.
    std::set<ZOSPEC> usable;
    for (int field : selected) {
        const ZOSPEC spec = kUserDataFields[field].spec;
        Wdbase* db = tables.Handle(spec);
        if (db->IsOpen() || usable.count(spec) != 0) continue;
        if (tables.Open(db) && db->Lock()) {
            usable.insert(spec);
        } else {
            ok = false;
        }
    }
    for (size_t i = 1; i < items.size(); ++i) {
        const UserDataItem item = SplitUserDataItemLine(items[i]);
        const int field = UserDataFieldIndex(item.table, item.field);
        if (selected.count(field) == 0 || usable.count(kUserDataFields[field].spec) == 0) continue;
        ok = ApplyItem(*tables.Handle(kUserDataFields[field].spec), item, kUserDataFields[field]) && ok;
    }
    // Flush commits the last record written and puts every change on disk.
    for (ZOSPEC spec : usable) ok = tables.Handle(spec)->Flush() && tables.Handle(spec)->Unlock() && ok;
    tables.CloseAll();
    return ok;
}
