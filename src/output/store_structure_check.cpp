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

bool UpgradeStructure(Wdbase& db, const FieldList& layout) {
    // The copy onto the table's own file is the store's safe replacement.
    return WdbaseCopyUpdateDb(&db, db.GetName(0).c_str(), layout.data()) != 0;
}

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
