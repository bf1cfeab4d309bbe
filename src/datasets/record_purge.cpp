/*
 * Checks that the judge's fields exist, takes the table lock, collects the record numbers to
 * delete in one pass, then deletes and packs. The lock object lives until the function returns on
 * any path.
 */
#include "datasets/record_purge.h"

#include <cstdint>
#include <vector>

#include "store/held_table_lock.h"
#include "store/wdbase.h"

bool PurgeRecords(Wdbase& db, int index, std::initializer_list<const char*> fields,
                  const std::function<RecordVerdict(Wdbase&)>& judge) {
    for (const char* field : fields) {
        if (db.FieldNo(field) < 1) return false;
    }
    store::HeldTableLock lock(db);
    if (!lock.Held() || !db.SelectIdx(index)) return false;
    std::vector<int32_t> doomed;
    for (db.Top(); !db.Eof(); db.Next()) {
        // Records already marked deleted are neither judged nor deleted again.
        if (db.Deleted()) continue;
        const RecordVerdict verdict = judge(db);
        if (verdict == RecordVerdict::kUnknown) return false;
        if (verdict == RecordVerdict::kDelete) doomed.push_back(db.RecNo());
    }
    for (int32_t recno : doomed) {
        if (!db.Goto(recno) || !db.Delete()) return false;
    }
    return db.Pack() != 0;
}
