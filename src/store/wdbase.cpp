/*
 * Implements the handle's file binding, opening and closing, index selection, navigation, and
 * filter and expression helpers. Binding only records the directory, names and keys. Open runs
 * OpenFiles, which finishes leftovers beside the table and opens the DBF, a record view over
 * `record_`, then the indexes, and it starts over while another program is replacing the files.
 * Each move loads one record into `record_` by record number or through the selected index's
 * cursor, and skips records the filter rejects. Each move first commits the current record and
 * flushes collected bulk work. CloseFiles resets all open state.
 */
#include "store/wdbase.h"

#include <time.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>

#include "platform/ascii_case.h"
#include "platform/host_path.h"
#include "platform/trace.h"
#include "store/dbf/dbf_file.h"
#include "store/dbf_record_view.h"
#include "store/expr/expression_date.h"
#include "store/files/file_replacement.h"
#include "store/files/record_lock.h"
#include "store/files/side_file.h"
#include "store/wdbase_index.h"

namespace {

// The name must be longer than the four-character extension, so a bare ".DBF" does not count as
// having one; "ORDERS.dbf" matches ".DBF".
bool HasExtension(const std::string& name, const char* ext) {
    return name.size() > 4 &&
           platform::EqualsIgnoringCase(std::string_view(name).substr(name.size() - 4), ext);
}

// Upper-cases the base and adds the extension only when it is missing: "orders" and "orders.dbf"
// both give "ORDERS.DBF".
std::string FileName(const std::string& base, const char* ext) {
    std::string upper = base;
    for (char& c : upper) c = platform::AsciiUpper(c);
    return HasExtension(upper, ext) ? upper : upper + ext;
}

}  // namespace

Wdbase::Wdbase() = default;

// Only the binding members are copied; the open-state members keep their defaults, so the copy
// starts closed.
Wdbase::Wdbase(const Wdbase& other)
    : path_(other.path_),
      name_(other.name_),
      idx_names_(other.idx_names_),
      idx_keys_(other.idx_keys_),
      queued_fields_(other.queued_fields_) {}

Wdbase& Wdbase::operator=(const Wdbase& other) {
    if (this == &other) return *this;
    // The current table is closed first, committing its record, before the binding is replaced.
    Close();
    path_ = other.path_;
    name_ = other.name_;
    idx_names_ = other.idx_names_;
    idx_keys_ = other.idx_keys_;
    queued_fields_ = other.queued_fields_;
    return *this;
}

Wdbase::~Wdbase() { Close(); }

// --- files ------------------------------------------------------------------------------------

int Wdbase::SetFiles(const char* path, const char* name, int idx_count, const char* const* idx_names,
                     const char* const* idx_keys) {
    // Every argument is checked before any member changes, so a refused call leaves the old
    // binding intact.
    if (IsOpen() || name == nullptr || *name == '\0' || idx_count < 0 || idx_count > kWdbaseMaxIndexes)
        return 0;
    if (idx_count > 0 && (idx_names == nullptr || idx_keys == nullptr)) return 0;
    for (int i = 0; i < idx_count; ++i) {
        if (idx_names[i] == nullptr || *idx_names[i] == '\0' || idx_keys[i] == nullptr ||
            *idx_keys[i] == '\0') {
            return 0;
        }
    }
    // A null path keeps the directory set earlier.
    if (path != nullptr && !SetPath(path)) return 0;
    name_ = name;
    // Replaces the previous index lists; an idx_count of 0 clears them.
    idx_names_.assign(idx_names, idx_names + idx_count);
    idx_keys_.assign(idx_keys, idx_keys + idx_count);
    return 1;
}

int Wdbase::SetFiles(const DB_DEF* def) {
    if (def == nullptr) return 0;
    // The null path keeps the directory already set, since a catalogue entry carries none.
    return SetFiles(nullptr, def->name, def->idx_count, def->idx_names, def->idx_keys);
}

int Wdbase::SetPath(const char* path) {
    if (IsOpen()) return 0;
    path_ = path == nullptr ? "" : path;
    // The added separator is '/' only when the path has a '/' and no '\': "data/t" gives
    // "data/t/", while "C:\DATA" and "DATA" get '\'.
    if (!path_.empty() && path_.back() != '\\' && path_.back() != '/') {
        bool posix = path_.find('/') != std::string::npos && path_.find('\\') == std::string::npos;
        path_ += posix ? '/' : '\\';
    }
    return 1;
}

std::string Wdbase::GetPath() const { return path_; }

std::string Wdbase::GetName(int i) const {
    // An unbound handle has no table name and gets "", which HostFile and everything built on it
    // treat as no file.
    if (i == 0) return name_.empty() ? "" : FileName(name_, ".DBF");
    if (i < 1 || i > static_cast<int>(idx_names_.size())) return "";
    return FileName(idx_names_[static_cast<size_t>(i - 1)], ".NTX");
}

std::string Wdbase::HostFile(int i) const {
    std::string name = GetName(i);
    if (name.empty()) return "";
    // An empty result makes Access and Unlink report 0 without touching the file system.
    return platform::HostPathOrEmpty(path_ + name);
}

int Wdbase::Access(int i) const {
    std::string host = HostFile(i);
    return !host.empty() && ::access(host.c_str(), F_OK) == 0 ? 1 : 0;
}

int Wdbase::Unlink(int i) {
    if (IsOpen()) return 0;
    std::string host = HostFile(i);
    return !host.empty() && ::unlink(host.c_str()) == 0 ? 1 : 0;
}

// --- open / close -----------------------------------------------------------------------------

int Wdbase::Open() {
    // An open handle is left where it stands.
    if (IsOpen()) return 1;
    std::string error;
    // Another program may replace the files while we open them (a pack puts its new indexes
    // in place, then the table): then take them up again, for as long as a lock is waited for.
    for (int waited_ms = 0; waited_ms <= store::kDefaultLockTimeoutMs; ++waited_ms) {
        // An open that fails outright is not retried; CloseFiles drops whatever part was opened.
        if (!OpenFiles(&error)) {
            platform::Trace("\nWdbase::Open %s: %s", (path_ + GetName(0)).c_str(), error.c_str());
            CloseFiles();
            return 0;
        }
        bool replaced = dbf_->Replaced();
        for (const auto& index : indexes_) replaced = replaced || index->file.Replaced();
        if (!replaced) {
            // A fresh open starts in record order at the first record that passes.
            selected_ = 0;
            Top();
            return 1;
        }
        CloseFiles();
        struct timespec pause = {0, 1000000L};
        nanosleep(&pause, nullptr);
    }
    platform::Trace("\nWdbase::Open %s: its files keep being replaced", (path_ + GetName(0)).c_str());
    return 0;
}

bool Wdbase::OpenFiles(std::string* error) {
    std::string host = HostFile(0);
    // The comma expression stores the message and returns false.
    if (host.empty()) return *error = "no such path", false;
    // One look at the directory tells whether anything was left unfinished beside the table.
    const std::vector<std::string> side_files = store::SideFilesBeside(host);
    if (!side_files.empty()) {
        std::string message;
        // A replacement left half done beside the table is completed first; any outcome other than
        // none or completed fails the open with its message.
        switch (store::CompleteLeftReplacement(side_files, host, &message)) {
            case store::LeftReplacement::kNone:
                break;
            case store::LeftReplacement::kCompleted:
                platform::Trace("\nWdbase: %s", message.c_str());
                break;
            default:
                *error = message;
                return false;
        }
    }
    auto dbf = std::make_unique<store::DbfFile>();
    // `dbf_` is set only after a successful open, so IsOpen stays false when the table cannot be
    // opened.
    if (!dbf->Open(host, false, error)) return false;
    dbf_ = std::move(dbf);
    view_ = std::make_unique<store::DbfRecordView>(*dbf_);
    // The record buffer is the table's record length of blanks, bound to the view as record 0.
    record_.assign(static_cast<size_t>(dbf_->RecordLength()), ' ');
    view_->Set(record_.data(), 0);
    // Leftovers are only finished on a writable table.
    if (!side_files.empty() && !dbf_->IsReadOnly() && !FinishLeftovers(side_files, error)) return false;
    return OpenIndexes(error);
}

int Wdbase::Close() {
    if (!IsOpen()) return 0;
    // A failed commit drops the new record it held, and the batch is still flushed; each failure
    // keeps `ok` false.
    bool ok = Commit();
    if (!ok) DropUncommittedAppend();
    ok = FlushBatch() && ok;
    // A handle that wrote leaves everything on disk, then its marker goes: the files are
    // whole. After a failure the marker stays, and the next open rebuilds the indexes.
    if (writer_mark_ != nullptr) ok = SyncFiles() && ok;
    // An index change that failed earlier keeps the writer marker, so the next open rebuilds the
    // indexes.
    ok = ok && !indexes_suspect_;
    CloseFiles();
    if (writer_mark_ != nullptr) {
        if (ok) {
            // Removing the marker can fail too, and that becomes Close's result.
            ok = writer_mark_->Remove();
        } else {
            platform::Trace(
                "\nWdbase: %s: closed after a failed write; its indexes are rebuilt when next opened",
                name_.c_str());
            writer_mark_->Release();
        }
        writer_mark_.reset();
    }
    indexes_suspect_ = false;
    return ok ? 1 : 0;
}

void Wdbase::CloseFiles() {
    if (dbf_ != nullptr) {
        // CloseFiles also runs on failed opens and in Reopen, so it drops an uncommitted append
        // and flushes on its own; a failed flush marks the indexes for a rebuild.
        DropUncommittedAppend();
        if (!FlushBatch()) indexes_suspect_ = true;
        // Releases the table file lock taken by Lock.
        if (locked_)
            store::ReleaseRangeLock(dbf_->fd(), store::kDbfFileLockOffset, store::kDbfFileLockLength);
    }
    locked_ = false;
    indexes_.clear();
    view_.reset();
    dbf_.reset();
    selected_ = 0;
    recno_ = 0;
    eof_ = bof_ = true;
    dirty_ = appended_ = cursor_valid_ = false;
    record_.clear();
    marks_.clear();
    filter_.reset();
}

// A new record whose commit failed is not written blank in its place.
void Wdbase::DropUncommittedAppend() {
    // The drop applies only to an appended record at or after the first pending append that is
    // still unwritten.
    if (appended_ && !eof_ && dbf_->PendingFirst() != 0 && recno_ >= dbf_->PendingFirst()) {
        dbf_->DropLastAppend();
        appended_ = dirty_ = false;
        StandAtEof();
    }
}

// Closes without committing, then reopens; a recno of 0 leaves the handle on the first record
// chosen by Open.
bool Wdbase::Reopen(int32_t recno, int selected) {
    CloseFiles();
    if (!Open()) return false;
    SelectIdx(selected);
    if (recno > 0) Goto(recno);
    return true;
}

int Wdbase::IsOpen() const { return dbf_ != nullptr ? 1 : 0; }
int Wdbase::IsClosed() const { return dbf_ == nullptr ? 1 : 0; }

// --- indexes ----------------------------------------------------------------------------------

int Wdbase::SelectIdx(int k) {
    // k runs from 0 (record order) to the number of indexes.
    if (!IsOpen() || k < 0 || k > static_cast<int>(indexes_.size())) return 0;
    // On a read-only table an index whose file is missing or unusable stays in the list unopened,
    // and selecting it is refused here.
    if (k > 0 && !indexes_[static_cast<size_t>(k - 1)]->file.IsOpen()) {
        platform::Trace("\nWdbase: %s: index %s is not available", name_.c_str(), GetName(k).c_str());
        return 0;
    }
    if (!Commit()) return 0;
    selected_ = k;
    // The index cursor is positioned lazily, by PositionIndexOnCurrent, on the next step.
    cursor_valid_ = false;
    return 1;
}

int Wdbase::SelectedIdx() const { return selected_; }
int Wdbase::GetIdxCount() const { return static_cast<int>(idx_names_.size()); }

std::string Wdbase::GetIdxExpr(int k) const {
    if (k < 1 || k > static_cast<int>(idx_keys_.size())) return "";
    return idx_keys_[static_cast<size_t>(k - 1)];
}

Wdbase::Index* Wdbase::SelectedIndex() const {
    return selected_ > 0 ? indexes_[static_cast<size_t>(selected_ - 1)].get() : nullptr;
}

// --- navigation -------------------------------------------------------------------------------

bool Wdbase::Load(int32_t recno) {
    // On a failed read the previous record and flags stay; `cursor_valid_` is left to the caller.
    if (!dbf_->ReadRecord(recno, record_.data())) return false;
    recno_ = recno;
    view_->Set(record_.data(), recno_);
    eof_ = bof_ = false;
    return true;
}

void Wdbase::StandAtEof() {
    std::fill(record_.begin(), record_.end(), ' ');
    // With 10 records, end of file stands on record 11.
    recno_ = dbf_->RecordCount() + 1;
    view_->Set(record_.data(), recno_);
    eof_ = true;
    cursor_valid_ = false;
}

// Bulk work in record order keeps collecting; an index walk must see the records its
// entries name, so the collected records go in first, then the queued index changes.
bool Wdbase::FlushBatchBeforeIndexUse() { return SelectedIndex() == nullptr || FlushBatch(); }

bool Wdbase::Passes() const { return filter_ == nullptr || filter_->IsTrue(*view_); }

// Moves to the first (forward) or last record in the current order, ignoring the filter.
bool Wdbase::FirstRaw(bool forward) {
    Index* index = SelectedIndex();
    if (index != nullptr) {
        bool on = forward ? index->file.First() : index->file.Last();
        cursor_valid_ = on;
        return on && Load(static_cast<int32_t>(index->file.CurrentRecno()));
    }
    // Refresh gives the current record count, so appends by other handles are seen; an empty table
    // fails.
    int32_t count = dbf_->Refresh();
    return count > 0 && Load(forward ? 1 : count);
}

// One record forward or back in the current order, ignoring the filter.
bool Wdbase::StepRaw(bool forward) {
    Index* index = SelectedIndex();
    if (index != nullptr) {
        // After a Goto, a selection or a commit the cursor is found again from the current
        // record's key.
        if (!cursor_valid_ && !PositionIndexOnCurrent()) return false;
        bool on = forward ? index->file.Next() : index->file.Prev();
        cursor_valid_ = on;
        return on && Load(static_cast<int32_t>(index->file.CurrentRecno()));
    }
    // Record 0 and numbers past the count fail in Load or here.
    int32_t target = forward ? recno_ + 1 : recno_ - 1;
    return target >= 1 && Load(target);
}

// Stands on the first record from here on that passes the filter, else at end of file.
int Wdbase::SettleForward() {
    // A failing step means the end of the order, so the handle stands at end of file.
    while (!eof_ && !Passes()) {
        if (!StepRaw(true)) StandAtEof();
    }
    return eof_ ? 0 : 1;
}

bool Wdbase::PositionIndexOnCurrent() {
    Index* index = SelectedIndex();
    if (index == nullptr || eof_) return false;
    std::string key;
    index->key->Make(*view_, &key);
    // The record number picks the current record's entry among entries with equal keys.
    cursor_valid_ = index->file.SeekEntry(key, static_cast<uint32_t>(recno_));
    return cursor_valid_;
}

int Wdbase::Top() {
    if (!IsOpen()) return 0;
    // Top and Bottom flush the whole batch; Next and Previous do so only for index walks.
    if (!Commit() || !FlushBatch()) return 0;
    if (!FirstRaw(true)) {
        StandAtEof();
        // With no first record, both end of file and beginning of file are set.
        bof_ = true;
        return 0;
    }
    return SettleForward();
}

int Wdbase::Bottom() {
    if (!IsOpen()) return 0;
    if (!Commit() || !FlushBatch()) return 0;
    bool on = FirstRaw(false);
    while (on && !Passes()) on = StepRaw(false);
    if (!on) {
        StandAtEof();
        bof_ = true;
        return 0;
    }
    return 1;
}

int Wdbase::Next() {
    // The commit may change the record's keys, and StepRaw then repositions the cursor.
    if (!IsOpen() || !Commit() || !FlushBatchBeforeIndexUse()) return 0;
    if (eof_) return 0;
    if (!StepRaw(true)) {
        StandAtEof();
        return 0;
    }
    return SettleForward();
}

int Wdbase::Previous() {
    if (!IsOpen() || !Commit() || !FlushBatchBeforeIndexUse()) return 0;
    // Stepping back from end of file lands on the last record that passes.
    if (eof_) return Bottom();
    int32_t start = recno_;
    bool on = StepRaw(false);
    while (on && !Passes()) on = StepRaw(false);
    if (on) return 1;
    // Nothing before: stay on the first record, at the beginning of the table.
    if (!Load(start)) {
        StandAtEof();
    } else {
        // The cursor was left on a rejected record.
        cursor_valid_ = false;
    }
    bof_ = true;
    return 0;
}

// A closed handle reports both end and beginning of file.
int Wdbase::Eof() const { return !IsOpen() || eof_ ? 1 : 0; }
int Wdbase::Bof() const { return !IsOpen() || bof_ ? 1 : 0; }

int Wdbase::Goto(int32_t recno) {
    if (!IsOpen()) return 0;
    if (!Commit() || !FlushBatch()) return 0;
    cursor_valid_ = false;
    // Goto ignores the filter.
    if (!Load(recno)) {
        StandAtEof();
        return 0;
    }
    return 1;
}

int32_t Wdbase::RecNo() const { return IsOpen() ? recno_ : 0; }

int32_t Wdbase::RecCount() { return IsOpen() ? dbf_->Refresh() : 0; }

int Wdbase::Seek(const char* key) {
    Index* index = SelectedIndex();
    if (!IsOpen() || index == nullptr || key == nullptr || !Commit() || !FlushBatch()) return 0;
    // The key is put into the index's key form before seeking.
    std::string wanted = index->key->SeekKey(key);
    // A failed seek or read leaves the handle at end of file.
    if (!index->file.Seek(wanted) || !Load(static_cast<int32_t>(index->file.CurrentRecno()))) {
        StandAtEof();
        return 0;
    }
    cursor_valid_ = true;
    if (!SettleForward()) return 0;
    // A filtered record was skipped: the record reached must still carry the key.
    if (index->file.CurrentKey().substr(0, wanted.size()) != wanted) {
        StandAtEof();
        return 0;
    }
    return 1;
}

// --- filters and expressions ------------------------------------------------------------------

int Wdbase::GetExprResult(const char* expression, char* buffer, int size) {
    // The buffer is emptied first, so every later refusal leaves "".
    if (buffer == nullptr || size < 1) return 0;
    buffer[0] = '\0';
    if (!IsOpen() || expression == nullptr) return 0;
    std::string error;
    auto compiled = store::Expression::Compile(expression, *view_, &error);
    if (compiled == nullptr) {
        platform::Trace("\nWdbase::GetExprResult \"%s\": %s", expression, error.c_str());
        return 0;
    }
    std::string text = store::ValueToText(compiled->Evaluate(*view_));
    // The text is cut to size - 1 bytes: with size 5, "12345.67" becomes "1234".
    size_t n = std::min(text.size(), static_cast<size_t>(size - 1));
    std::memcpy(buffer, text.data(), n);
    buffer[n] = '\0';
    return 1;
}

std::shared_ptr<const store::Expression> Wdbase::StringToPtr(const char* text) {
    if (!IsOpen() || text == nullptr) return nullptr;
    std::string error;
    std::shared_ptr<const store::Expression> compiled = store::Expression::Compile(text, *view_, &error);
    // A compile failure returns null too, since `compiled` is null.
    if (compiled == nullptr) {
        platform::Trace("\nWdbase::StringToPtr \"%s\": %s", text, error.c_str());
    } else if (compiled->Type() != store::ValueType::kLogical) {
        platform::Trace("\nWdbase::StringToPtr \"%s\": not a condition", text);
        return nullptr;
    }
    return compiled;
}

int Wdbase::SpecialFilterInit(std::shared_ptr<const store::Expression> filter) {
    if (!IsOpen() || filter == nullptr) return 0;
    // The handle does not move; the filter acts from the next navigation call.
    filter_ = std::move(filter);
    return 1;
}

int Wdbase::SpecialFilterQuit() {
    // Succeeds even on a closed handle.
    filter_.reset();
    return 1;
}

std::string Wdbase::MakeDate(int year, int month, int day) {
    // An impossible day, such as February 30, gives "".
    return store::expr::IsValidDay(year, month, day) ? store::expr::FormatDate(year, month, day) : "";
}
