/*
 * Registers data sets in DATACTL and hands out new data ids, each while DATACTL's table lock is
 * held, so finding a record, choosing an id and writing it are one step. Zo_RegisterDataSet checks
 * the path, makes sure the table exists, then opens and locks it. Register then finds the
 * directory's live record or picks a free id, checks that the path fits, lets the caller's `claim`
 * take the id, and writes and flushes the record. Zo_TakeNewDataId holds the same lock while
 * TakeNumber works from the DATAID.LST counter and skips every registered id.
 */
#include "registry/data_set_registration.h"

#include <algorithm>
#include <limits>
#include <set>

#include "platform/host_path.h"
#include "platform/trace.h"
#include "registry/datactl.h"
#include "registry/datactl_table.h"
#include "registry/locations.h"
#include "registry/number_counter.h"
#include "store/held_table_lock.h"
#include "store/wdbase.h"

namespace {

RegistrationResult Register(Wdbase& db, const DataSetRegistration& r, uint32_t* id) {
    // A live record that already names this directory sends the call down the update path; its id
    // is read first so that a refusal can still report it.
    const int32_t existing = RecordOfDirectory(db, r.path);
    if (existing != 0) {
        db.Goto(existing);
        *id = ReadDataId(db, "DATAID");
        if (r.refuseRegistered) return RegistrationResult::kDirectoryTaken;
    } else {
        const std::set<uint32_t> taken = RegisteredDataIds(db);
        // With `wantedOnly` no other id is substituted: a wanted id of 0 is refused too, and *id
        // is left at 0.
        if (r.wantedOnly && (r.wantedId == 0 || taken.count(r.wantedId) != 0)) {
            *id = r.wantedId;
            return RegistrationResult::kIdTaken;
        }
        *id = FreeDataId(taken, r.wantedId);
    }
    // This is checked before `claim` runs, so a data set never takes an id for a path DATACTL
    // cannot store.
    if (!PathFits(db, r.path, *id)) return RegistrationResult::kFailed;
    if (r.claim && !r.claim(*id)) return RegistrationResult::kNotClaimed;
    if (existing != 0) {
        // The existing record is sought again before writing, because `claim` has run since it was
        // last made current.
        if (!db.Goto(existing)) return RegistrationResult::kFailed;
    } else if (!db.AppendBlank()) {
        return RegistrationResult::kFailed;
    }
    WriteRegistration(db, *id, r.absId, r.path, r.descr);
    if (!db.Flush()) return RegistrationResult::kFailed;
    return existing != 0 ? RegistrationResult::kUpdated : RegistrationResult::kAppended;
}

}  // namespace

RegistrationResult Zo_RegisterDataSet(const DataSetRegistration& r, uint32_t* id) {
    *id = 0;
    if (!IsUsableDataPath(r.path)) {
        platform::Trace("Zo_RegisterDataSet: refused directory \"%s\"\n", r.path.c_str());
        return RegistrationResult::kFailed;
    }
    Zo_CheckDatactl(false, nullptr);
    Wdbase db;
    if (!OpenDatactl(db)) return RegistrationResult::kFailed;
    store::HeldTableLock lock(db);
    if (!lock.Held()) return RegistrationResult::kFailed;
    return Register(db, r, id);
}

uint32_t Zo_TakeNewDataId(uint32_t proposed) {
    Zo_CheckDatactl(false, nullptr);
    Wdbase db;
    if (!OpenDatactl(db)) return 0;
    store::HeldTableLock lock(db);
    if (!lock.Held()) return 0;
    const std::set<uint32_t> registered = RegisteredDataIds(db);
    const uint64_t id = TakeNumber(
        platform::HostPathOrEmpty(LocalDirectory() + "DATAID.LST"), std::max<uint64_t>(proposed, 1),
        [&registered](uint64_t n) { return registered.count(static_cast<uint32_t>(n)) != 0; });
    // A counter value beyond 32 bits cannot be a data id, so it is answered as the failure value
    // 0.
    return id <= std::numeric_limits<uint32_t>::max() ? static_cast<uint32_t>(id) : 0;
}
