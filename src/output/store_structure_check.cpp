#include "output/store_structure_check.h"

#include "platform/trace.h"
#include "store/wdbase.h"

bool StructureMatches(Wdbase& db, FieldList& layout) {
    bool matches = db.FieldCount() == layout.size();
    for (int i = 1; i <= db.FieldCount(); ++i) {
        WDBASE_FIELD stored;
        db.FieldInfo(i, &stored);
        WDBASE_FIELD* wanted = layout.Find(stored.name);
        if (wanted == nullptr || wanted->type != stored.type) {
            matches = false;
            continue;
        }
        if (stored.type == 'C' && stored.length > wanted->length) wanted->length = stored.length;
        if (wanted->length != stored.length || wanted->decimals != stored.decimals) matches = false;
    }
    return matches;
}

namespace {

// The copy onto the table's own file is the store's safe replacement.
bool Upgrade(Wdbase& db, const FieldList& layout) {
    return WdbaseCopyUpdateDb(&db, db.GetName(0).c_str(), layout.data()) != 0;
}

}  // namespace

bool CreateWithLayout(Wdbase& db, const FieldList& layout, const char* caller) {
    if (db.Access(0)) {
        platform::Trace("\n%s %s already exists.", caller, (db.GetPath() + db.GetName(0)).c_str());
        return false;
    }
    if (!db.CreateDb(layout.data())) {
        platform::Trace("\n%s ERROR in db->CreateDb.", caller);
        return false;
    }
    return true;
}

bool CheckAndUpgrade(Wdbase& db, FieldList& layout) {
    if (db.IsOpen()) return StructureMatches(db, layout) || Upgrade(db, layout);
    Wdbase table;
    if (!table.SetFiles(db.GetPath().c_str(), db.GetName(0).c_str(), 0, nullptr, nullptr) || !table.Open())
        return false;
    if (StructureMatches(table, layout)) return table.Close() != 0;
    const bool upgraded = Upgrade(table, layout);
    if (!table.Close() || !upgraded) return false;
    // Index files left from before name the old table: they are built anew on the next open.
    for (int i = 1; i <= db.GetIdxCount(); ++i) db.Unlink(i);
    return true;
}
