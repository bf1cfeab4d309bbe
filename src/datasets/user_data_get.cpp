// Reading user data out of the tables.
#include "datasets/user_data.h"
#include "datasets/user_data_directory.h"
#include "datasets/user_data_layout.h"
#include "dictionary/table_set_ex.h"

namespace {

// One item line per live record of the table for `field`.
void AddItems(Wdbase& db, const UserDataField& field, std::vector<std::string>& items) {
    // The field is looked up by name; a missing field adds no lines and does not count as a
    // failure.
    const int number = db.FieldNo(field.field);
    if (number < 1) return;  // this release of the table does not have the field
    WDBASE_FIELD info{};
    // The field's type, length and decimals go into every line, so the line's value column can be
    // cut to width when read back.
    db.FieldInfo(number, &info);
    UserDataRecordValue record;
    record.table = field.table;
    record.field = field.field;
    record.type = info.type;
    record.length = info.length;
    record.decimals = info.decimals;
    db.SelectIdx(0);
    for (db.Top(); !db.Eof(); db.Next()) {
        // Deleted records are skipped, so only live records give lines.
        if (db.Deleted()) continue;
        record.prodKey = db.ReadLong("PROD_KEY");
        record.subpKey = db.ReadLong("SUBP_KEY");
        record.id = db.ReadLong("ID");
        record.recordDescr = db.Read("DESCR", 1, 1);
        // The value is read by the field number found above.
        record.value = db.Read(number, 0, 0);
        items.push_back(UserDataItemLine(record));
    }
}

}  // namespace

bool Zo_GetGDataUserDataItem(std::vector<std::string>& items, const std::vector<std::string>& group,
                             const std::string& dataDir, const char* server) {
    items.clear();
    std::string dir;
    // An empty group or a refused directory returns false with `items` left empty.
    if (group.empty() || !UserDataDirectory(dataDir, server, dir)) return false;
    CZotableEx tables;
    tables.SetDataDir(dir);
    // The group's header is copied first, so the item list carries the same header.
    items.push_back(group[0]);
    bool ok = true;
    for (size_t i = 1; i < group.size(); ++i) {
        const int field = UserDataFieldOfGroupLine(group[i]);
        // Group lines that name no known field are ignored.
        if (field < 0) continue;
        Wdbase* db = tables.Handle(kUserDataFields[field].spec);
        // A table that will not open makes the result false, but the other fields are still read;
        // a table already opened for an earlier field is reused.
        if (!db->IsOpen() && !tables.Open(db)) {
            ok = false;
            continue;
        }
        AddItems(*db, kUserDataFields[field], items);
    }
    tables.CloseAll();
    return ok;
}
