// Wdbase: committing the current record, writing what bulk work collected, syncing, locks.
//
// Order of writes: a record is in the table before any index entry names it, and a record
// that could not be written changes no index. Every commit holds the table's header lock
// from reading the record as stored to the last index change, so two handles committing the
// same record (with or without Lock) never leave an index entry behind: each removes the
// entries of the record as it is stored, not as it was when loaded.
#include <atomic>
#include <cerrno>
#include <cstring>
#include <optional>

#include "platform/trace.h"
#include "store/dbf/dbf_file.h"
#include "store/dbf_record_view.h"
#include "store/files/record_lock.h"
#include "store/files/side_file.h"
#include "store/wdbase.h"
#include "store/wdbase_index.h"

namespace {

std::atomic<bool> g_flush_on{true};

// Collected appends and index changes are written together once they reach these sizes.
constexpr size_t kMaxCollectedRecordBytes = size_t{1} << 20;
constexpr size_t kMaxQueuedKeyBytes = size_t{16} << 20;

}  // namespace

void Wdbase::FlushSet(int on) { g_flush_on.store(on != 0); }
bool Wdbase::FlushOn() { return g_flush_on.load(); }

bool Wdbase::TakeUpReplacedFiles() {
    // Replacements wait for the header lock: once checked, the files stay current until it
    // is released.
    if (dbf_->FilesChecked()) return true;
    std::string error;
    if (!dbf_->TakeUpCurrentFile(&error)) {
        platform::Trace("\nWdbase: %s: the table was replaced: %s", name_.c_str(), error.c_str());
        return false;
    }
    for (size_t i = 0; i < indexes_.size(); ++i) {
        store::NtxFile& file = indexes_[i]->file;
        if (!file.Replaced()) continue;
        const int k = static_cast<int>(i) + 1;
        // Changes queued for the old file may already be in the new one, or not: a rebuild
        // from the table, once the collected records are in, is right either way.
        if (file.QueuedBytes() > 0) indexes_[i]->rebuild = true;
        file.DropQueued();
        file.Close();
        const bool ok = file.Open(HostFile(k), dbf_->IsReadOnly());
        if (!ok) {
            platform::Trace("\nWdbase: %s: cannot take up index %s again: %s", name_.c_str(),
                            GetName(k).c_str(), file.Error().c_str());
            indexes_suspect_ = true;
            return false;
        }
        if (k == selected_) cursor_valid_ = false;
    }
    dbf_->MarkFilesChecked();
    return true;
}

bool Wdbase::Commit() {
    if (!IsOpen() || eof_ || (!dirty_ && !appended_)) return true;
    if (!MarkWriting()) return false;
    // A new record waits in memory until its commit (in bulk work, until the batch is
    // written): it then goes into the table with its end mark and count in one write.
    const int32_t first = dbf_->PendingFirst();
    const bool collected = first != 0 && recno_ >= first;
    const bool bulk = !FlushOn();
    std::optional<store::HeaderLock> lock;
    if (!(bulk && collected)) {
        lock.emplace(*dbf_);
        if (!lock->Held() || !TakeUpReplacedFiles()) {
            platform::Trace("\nWdbase: %s: record %ld not committed", name_.c_str(),
                            static_cast<long>(recno_));
            return false;
        }
    }
    // The keys the indexes hold for this record: those of the record as stored now. A new
    // record has none, nor has an index whose FOR condition the stored record fails.
    std::vector<std::optional<std::string>> stored_keys(indexes_.size());
    if (!appended_) {
        std::string stored(record_.size(), ' ');
        if (!dbf_->ReadRecord(recno_, stored.data())) {
            platform::Trace("\nWdbase: %s: record %ld cannot be read back", name_.c_str(),
                            static_cast<long>(recno_));
            return false;
        }
        store::DbfRecordView view(*dbf_);
        view.Set(stored.data(), recno_);
        for (size_t i = 0; i < indexes_.size(); ++i) {
            if (!indexes_[i]->condition.Admits(view)) continue;
            indexes_[i]->key->Make(view, &stored_keys[i].emplace());
        }
    }
    if (dirty_ && !dbf_->WriteRecord(recno_, record_.data())) {
        platform::Trace("\nWdbase: %s: record %ld not written: %s", name_.c_str(), static_cast<long>(recno_),
                        std::strerror(errno));
        return false;  // the changes stay in the handle; no index was touched
    }
    dirty_ = false;
    // Records collected in bulk work go in before any index entry is written at once.
    for (auto& index : indexes_) index->rebuilt = false;
    if (first != 0 && !bulk && !FlushBatch()) return false;
    bool ok = true;
    std::string key;
    const uint32_t recno = static_cast<uint32_t>(recno_);
    for (size_t i = 0; i < indexes_.size(); ++i) {
        Index& index = *indexes_[i];
        const std::optional<std::string>& stored_key = stored_keys[i];
        const bool enters = index.condition.Admits(*view_);
        if (enters) index.key->Make(*view_, &key);
        const bool moves = stored_key.has_value();
        // An index just built from the table already holds this record as written.
        if (index.rebuilt || (!moves && !enters) || (moves && enters && key == *stored_key)) continue;
        // In bulk work key changes wait and go in together, as appended records do. A moved
        // entry is removed and inserted again in one update of the file: one lock, one head.
        index.file.SetDeferredWrites(bulk || moves);
        if (moves) {
            if (!index.file.Remove(*stored_key, recno)) {
                platform::Trace("\nWdbase: %s: record %ld not removed from index %s: %s", name_.c_str(),
                                static_cast<long>(recno_), GetName(static_cast<int>(i) + 1).c_str(),
                                index.file.Error().c_str());
                ok = false;
            }
        }
        if ((enters && !index.file.Insert(key, recno)) || (moves && !bulk && !index.file.FlushWrites())) {
            platform::Trace("\nWdbase: %s: index %s not updated for record %ld: %s", name_.c_str(),
                            GetName(static_cast<int>(i) + 1).c_str(), static_cast<long>(recno_),
                            index.file.Error().c_str());
            ok = false;
        }
        index.file.SetDeferredWrites(bulk);
        if (static_cast<int>(i) + 1 == selected_) cursor_valid_ = false;
    }
    appended_ = false;
    if (!ok) indexes_suspect_ = true;
    return ok;
}

bool Wdbase::FlushBatch() {
    if (dbf_ == nullptr) return true;
    const int32_t first = dbf_->PendingFirst();
    bool queued = false;
    for (const auto& index : indexes_) queued = queued || index->rebuild || index->file.QueuedBytes() > 0;
    if (first == 0 && !queued) return true;
    store::HeaderLock lock(*dbf_);
    bool ok = lock.Held() && TakeUpReplacedFiles();
    // Records first: no index entry may name a record the table does not hold yet.
    ok = ok && dbf_->FlushAppends();
    if (!ok) {
        // The collected records are gone: so are the changes queued for them.
        for (auto& index : indexes_) index->file.DropQueued();
        indexes_suspect_ = true;
        if (!eof_ && first != 0 && recno_ >= first) StandAtEof();
        platform::Trace("\nWdbase: %s: collected records not written", name_.c_str());
        return false;
    }
    if (const int32_t shift = dbf_->LastShift(); shift != 0) {
        // Another writer appended while the batch was collected: ours come after theirs.
        for (auto& index : indexes_) index->file.ShiftQueued(static_cast<uint32_t>(first), shift);
        if (!eof_ && recno_ >= first) recno_ += shift;
        view_->Set(record_.data(), recno_);
    }
    for (size_t i = 0; i < indexes_.size(); ++i) {
        Index& index = *indexes_[i];
        const int k = static_cast<int>(i) + 1;
        bool done = index.file.FlushWrites();
        if (done && index.rebuild) {
            index.file.Close();
            done = BuildIndexFile(k, nullptr) && index.file.Open(HostFile(k), dbf_->IsReadOnly());
            index.rebuild = !done;
            index.rebuilt = done;
            if (k == selected_) cursor_valid_ = false;
        }
        if (!done) {
            platform::Trace("\nWdbase: %s: index %s not updated: %s", name_.c_str(), GetName(k).c_str(),
                            index.file.Error().c_str());
            indexes_suspect_ = true;
            ok = false;
        }
    }
    return ok;
}

// Bulk work writes what it collected once it grows large.
bool Wdbase::FlushBatchWhenLarge() {
    bool large = dbf_->PendingBytes() >= kMaxCollectedRecordBytes;
    for (const auto& index : indexes_) large = large || index->file.QueuedBytes() >= kMaxQueuedKeyBytes;
    return !large || FlushBatch();
}

bool Wdbase::SyncFiles() {
    bool ok = dbf_->Sync();
    for (size_t i = 0; i < indexes_.size(); ++i) ok = indexes_[i]->file.Sync() && ok;
    return ok;
}

int Wdbase::Flush() {
    if (!IsOpen()) return 0;
    bool ok = Commit();
    ok = FlushBatch() && ok;
    if (FlushOn() && writer_mark_ != nullptr) ok = SyncFiles() && ok;
    return ok && !indexes_suspect_ ? 1 : 0;
}

int Wdbase::Lock() {
    if (!IsOpen()) return 0;
    if (locked_) return 1;
    locked_ = store::AcquireRangeLock(dbf_->fd(), store::kDbfFileLockOffset, store::kDbfFileLockLength,
                                      store::LockMode::kExclusive);
    return locked_ ? 1 : 0;
}

int Wdbase::Unlock() {
    if (!IsOpen() || !locked_) return 0;
    bool ok = Commit();
    ok = FlushBatch() && ok;
    store::ReleaseRangeLock(dbf_->fd(), store::kDbfFileLockOffset, store::kDbfFileLockLength);
    locked_ = false;
    return ok ? 1 : 0;
}
