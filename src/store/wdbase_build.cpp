// Wdbase: whole-file work. Creating tables, building index files, packing, and copying a
// table into a new structure. Every new file is written beside its target; a table replaced
// together with its indexes goes in place through one journaled replacement, so that a crash
// leaves the old files or the new ones, never a new table beside old indexes.
#include <unistd.h>

#include <cstring>
#include <optional>

#include "platform/ascii_case.h"
#include "platform/host_path.h"
#include "platform/trace.h"
#include "store/dbf/dbf_block_reader.h"
#include "store/dbf/dbf_codec.h"
#include "store/dbf/dbf_file.h"
#include "store/dbf/dbf_writer.h"
#include "store/dbf_index_build.h"
#include "store/dbf_record_view.h"
#include "store/files/file_replacement.h"
#include "store/files/record_lock.h"
#include "store/files/side_file.h"
#include "store/wdbase.h"
#include "store/wdbase_index.h"
#include "store/wdbase_verify.h"

namespace {

std::vector<store::DbfField> ToDbfFields(const WDBASE_FIELD* fields) {
    std::vector<store::DbfField> out;
    for (const WDBASE_FIELD* f = fields; f->name[0] != '\0'; ++f) {
        store::DbfField d;
        d.name.assign(f->name, strnlen(f->name, sizeof f->name));
        d.type = f->type;
        d.length = f->length;
        d.decimals = f->decimals;
        out.push_back(std::move(d));
    }
    return out;
}

// An expression as written by whoever built an index: case and blanks do not change it.
std::string Normalized(const std::string& expression) {
    std::string out;
    for (char c : expression) {
        if (c != ' ') out += platform::AsciiUpper(c);
    }
    return out;
}

// The FOR condition stored in the index file (host path); "" when it has none or its header
// cannot be read (a damaged index is rebuilt as what its key says).
std::string ForConditionOf(const std::string& host) {
    store::ntx::Header header;
    return store::ReadIndexHeader(host, &header).empty() ? header.for_expression : "";
}

}  // namespace

// Builds index k (1-based) of the open table into its file, replacing what was there (or,
// with `unplaced`, beside it). A FOR condition the file holds stays: other programs share the
// index and expect only the records that meet it.
bool Wdbase::BuildIndexFile(int k, platform::ProgressSink* progress, store::SideFile* unplaced) {
    std::string host = HostFile(k);
    std::string error = "no file name";
    if (host.empty() || !store::BuildIndexFromTable(*dbf_, idx_keys_[static_cast<size_t>(k - 1)], host,
                                                    progress, &error, unplaced, ForConditionOf(host))) {
        platform::Trace("\nWdbase: building index %s of %s: %s", GetName(k).c_str(), name_.c_str(),
                        error.c_str());
        return false;
    }
    return true;
}

// Compiles every key and opens every index file; a missing file is built first, and so is
// one that is not this key's index: another expression, another key size, a damaged header
// or root page.
bool Wdbase::OpenIndexes(std::string* error) {
    indexes_.clear();
    for (size_t i = 0; i < idx_keys_.size(); ++i) {
        int k = static_cast<int>(i) + 1;
        auto index = std::make_unique<Index>();
        index->key = store::IndexKey::Compile(idx_keys_[i], *view_, error);
        if (index->key == nullptr) {
            *error = "key \"" + idx_keys_[i] + "\": " + *error;
            return false;
        }
        std::string host = HostFile(k);
        const bool missing = !Access(k);
        if (missing && dbf_->IsReadOnly()) {
            // Data sets run from read-only media and shares: the table opens without it, and
            // asking for its order fails.
            platform::Trace("\nWdbase: %s missing; the table is read-only, so it opens without it",
                            host.c_str());
            indexes_.push_back(std::move(index));
            continue;
        }
        // A build reads the table: no other program's commit may land between that and the
        // new file taking its place.
        std::optional<store::HeaderLock> lock;
        if (missing) lock.emplace(*dbf_);
        if (missing && (!lock->Held() || !BuildIndexFile(k, nullptr))) {
            *error = "cannot build " + GetName(k);
            return false;
        }
        bool opened = index->file.Open(host, dbf_->IsReadOnly());
        std::string why = index->file.Error();
        if (opened && index->file.KeySize() != index->key->KeySize()) {
            why = "key size " + std::to_string(index->file.KeySize()) + ", " +
                  std::to_string(index->key->KeySize()) + " expected";
        } else if (opened && Normalized(index->file.Expression()) != Normalized(idx_keys_[i])) {
            why = "key \"" + index->file.Expression() + "\", \"" + idx_keys_[i] + "\" expected";
        } else if (opened) {
            why.clear();
        }
        if (!why.empty()) {
            index->file.Close();
            if (dbf_->IsReadOnly()) {
                platform::Trace("\nWdbase: %s unusable (%s); the table is read-only, so it opens without it",
                                host.c_str(), why.c_str());
                indexes_.push_back(std::move(index));
                continue;
            }
            platform::Trace("\nWdbase: %s unusable (%s), rebuilding", host.c_str(), why.c_str());
            if (!lock.has_value()) lock.emplace(*dbf_);
            if (!lock->Held() || !BuildIndexFile(k, nullptr) || !index->file.Open(host, false)) {
                *error = "cannot open " + GetName(k) + ": " + why;
                return false;
            }
        }
        if (!index->condition.Compile(index->file.ForExpression(), *view_, error)) {
            // Kept without its condition, the index would gain records its other users do
            // not expect in it; a reader may still use it as it is.
            platform::Trace("\nWdbase: %s: index %s cannot be kept: %s", name_.c_str(), GetName(k).c_str(),
                            error->c_str());
            *error = GetName(k) + ": " + *error;
            if (!dbf_->IsReadOnly()) return false;
        }
        indexes_.push_back(std::move(index));
    }
    return true;
}

int Wdbase::CreateIdx(int k, platform::ProgressSink* progress) {
    if (k < 0 || k > GetIdxCount()) return 0;
    bool was_open = IsOpen();
    if (was_open) {
        if (!Commit() || !FlushBatch()) return 0;
    } else if (!Open()) {
        return 0;
    }
    int32_t at = recno_;
    int selected = selected_;
    bool ok;
    {
        // No commit may land between reading the table and the new index taking its place.
        store::HeaderLock lock(*dbf_);
        ok = lock.Held() && TakeUpReplacedFiles();  // build from the table now in place
        for (int i = 1; ok && i <= GetIdxCount(); ++i) {
            if (k != 0 && i != k) continue;
            store::NtxFile& file = indexes_[static_cast<size_t>(i - 1)]->file;
            file.Close();
            ok = BuildIndexFile(i, progress) && ok;
            ok = file.Open(HostFile(i), dbf_->IsReadOnly()) && ok;
        }
    }
    if (ok && k == 0) indexes_suspect_ = false;  // every index is whole again
    if (!was_open) {
        if (!Close()) ok = false;
    } else {
        selected_ = selected;
        Goto(at);
    }
    return ok ? 1 : 0;
}

int Wdbase::RebuildIdx(platform::ProgressSink* progress) { return CreateIdx(0, progress); }

bool Wdbase::PutInPlace(store::DbfWriter& writer, platform::ProgressSink* progress, std::string* error) {
    if (!writer.Finish(error)) return false;
    const std::string table = HostFile(0);
    store::SideFile table_file = writer.TakeFile();
    store::DbfFile fresh;
    if (!fresh.Open(table_file.path(), true, error)) return false;
    store::FileReplacement replacement(table);
    for (int k = 1; k <= GetIdxCount(); ++k) {
        store::SideFile built;
        if (!store::BuildIndexFromTable(fresh, idx_keys_[static_cast<size_t>(k - 1)], HostFile(k), progress,
                                        error, &built, ForConditionOf(HostFile(k)))) {
            *error = GetName(k) + ": " + *error;
            return false;
        }
        replacement.Add(std::move(built), HostFile(k));
    }
    fresh.Close();
    // The table goes last: a handle that finds the new table finds its new indexes too.
    replacement.Add(std::move(table_file), table);
    return replacement.Commit(error);
}

int Wdbase::CreateDb(const WDBASE_FIELD* fields) {
    if (IsOpen()) return 0;
    std::vector<store::DbfField> list;
    if (fields != nullptr) {
        list = ToDbfFields(fields);
    } else {
        queued_fields_.push_back(WDBASE_FIELD{});
        list = ToDbfFields(queued_fields_.data());
        queued_fields_.pop_back();
    }
    std::string host = HostFile(0);
    std::string error = "no such path";
    store::DbfWriter writer;
    if (host.empty() || !writer.Begin(host, list, nullptr, &error) || !PutInPlace(writer, nullptr, &error)) {
        platform::Trace("\nWdbase::CreateDb %s: %s", host.c_str(), error.c_str());
        return 0;
    }
    queued_fields_.clear();
    return 1;
}

int Wdbase::FieldAdd(const char* name, char type, int length, int decimals) {
    if (name == nullptr || *name == '\0' || length < 0 || decimals < 0 || length > 65535) return 0;
    WDBASE_FIELD added = {};
    std::strncpy(added.name, name, 10);
    added.type = type;
    added.length = static_cast<uint16_t>(length);
    added.decimals = static_cast<uint16_t>(decimals);
    if (!IsOpen() && !Access(0)) {
        queued_fields_.push_back(added);
        return 1;
    }
    bool was_open = IsOpen();
    if (!was_open && !Open()) return 0;
    std::vector<WDBASE_FIELD> fields(static_cast<size_t>(FieldCount()) + 2);
    for (int i = 1; i <= FieldCount(); ++i) FieldInfo(i, &fields[static_cast<size_t>(i - 1)]);
    fields[static_cast<size_t>(FieldCount())] = added;
    int ok = WdbaseCopyUpdateDb(this, GetName(0).c_str(), fields.data());
    if (!was_open && !Close()) ok = 0;
    return ok;
}

// --- pack -------------------------------------------------------------------------------------

int Wdbase::Pack() {
    if (!IsOpen() || dbf_->IsReadOnly() || !Commit() || !FlushBatch()) return 0;
    bool had_lock = locked_;
    if (!Lock()) return 0;
    const int selected = selected_;
    std::string error = "header lock not granted";
    bool ok;
    {
        // Writers wait on the header lock of this file; once it is replaced they notice and
        // take up the new one, so none of their records goes into the old file.
        store::HeaderLock header(*dbf_);
        ok = header.Held() && TakeUpReplacedFiles();
        store::DbfWriter writer;
        ok = ok && writer.BeginCopy(dbf_->Path(), *dbf_, &error);
        store::DbfBlockReader records(*dbf_, dbf_->Refresh());
        int32_t r = 0;
        while (ok) {
            const char* record = records.Next(&r);
            if (record == nullptr) break;
            if (record[0] != '*') ok = writer.Add(record);
        }
        if (records.failed()) {
            error = "record " + std::to_string(r + 1) + " cannot be read";
            ok = false;
        }
        ok = ok && PutInPlace(writer, nullptr, &error);
    }
    if (!ok) {
        platform::Trace("\nWdbase::Pack %s: %s", dbf_->Path().c_str(), error.c_str());
        if (!had_lock) Unlock();
        return 0;
    }
    // The table and every index were written anew from it.
    indexes_suspect_ = false;
    if (!Reopen(0, selected)) return 0;
    if (had_lock) Lock();
    Top();
    return 1;
}

// --- structure copy ---------------------------------------------------------------------------

int WdbaseCopyUpdateDb(Wdbase* source, const char* target, const WDBASE_FIELD* fields) {
    if (source == nullptr || target == nullptr || *target == '\0' || fields == nullptr) return 0;
    bool was_open = source->IsOpen();
    if (!was_open && !source->Open()) return 0;
    if (!source->Commit() || !source->FlushBatch()) return 0;
    int32_t at = source->recno_;
    int selected = source->selected_;

    std::string stored = target;
    bool has_dir = stored.find_first_of("\\/:") != std::string::npos;
    if (!has_dir) stored = source->path_ + stored;
    std::string base = stored.substr(stored.find_last_of("\\/:") + 1);
    if (base.find('.') == std::string::npos) stored += ".DBF";
    std::string host = platform::HostPathOrEmpty(stored);
    bool in_place = !host.empty() && host == source->dbf_->Path();

    store::DbfFile& from = *source->dbf_;
    std::vector<store::DbfField> new_fields = ToDbfFields(fields);
    store::DbfWriter writer;
    std::string error = "no such path";
    bool ok;
    {
        // In place, no commit may land in the old file while it is copied.
        store::HeaderLock lock(from);
        ok = !host.empty() && lock.Held() && source->TakeUpReplacedFiles() &&
             writer.Begin(host, new_fields, &from, &error);
        if (ok) {
            // For each new field, the old field of that name (-1 for a new field).
            std::vector<int> source_of;
            for (const store::DbfField& f : writer.Fields()) source_of.push_back(from.FieldIndex(f.name));
            std::string out(static_cast<size_t>(writer.RecordLength()), ' ');
            store::DbfBlockReader records(from, from.Refresh());
            int32_t r = 0;
            while (ok) {
                const char* in = records.Next(&r);
                if (in == nullptr) break;
                std::fill(out.begin(), out.end(), ' ');
                out[0] = in[0];
                for (size_t i = 0; i < source_of.size(); ++i) {
                    if (source_of[i] < 0) continue;
                    const store::DbfField& sf = from.Field(source_of[i]);
                    const store::DbfField& tf = writer.Fields()[i];
                    store::ConvertFieldValue(sf,
                                             std::string_view(in + sf.offset, static_cast<size_t>(sf.length)),
                                             tf, out.data() + tf.offset);
                }
                ok = writer.Add(out.data());
            }
            if (records.failed()) {
                error = "record " + std::to_string(r + 1) + " cannot be read";
                ok = false;
            }
        }
        ok = ok && (in_place ? source->PutInPlace(writer, nullptr, &error) : writer.Commit(&error));
    }
    if (!ok) platform::Trace("\nWdbaseCopyUpdateDb %s: %s", stored.c_str(), error.c_str());
    if (in_place && ok && !source->Reopen(0, 0)) return 0;
    if (!was_open) {
        if (!source->Close()) ok = false;
    } else if (source->IsOpen()) {
        source->SelectIdx(selected);
        source->Goto(at);
    }
    return ok ? 1 : 0;
}
