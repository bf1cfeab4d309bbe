// Wdbase: whole-file work. Creating tables, building index files, packing, and copying a
// table into a new structure. Every new file is written beside its target and renamed into
// place, so a crash leaves the old file or the new one.
#include <unistd.h>

#include <cstring>

#include "platform/host_path.h"
#include "platform/trace.h"
#include "store/dbf_block_reader.h"
#include "store/dbf_codec.h"
#include "store/dbf_file.h"
#include "store/dbf_index_build.h"
#include "store/dbf_record_view.h"
#include "store/dbf_writer.h"
#include "store/record_lock.h"
#include "store/wdbase.h"
#include "store/wdbase_index.h"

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

}  // namespace

// Builds index k (1-based) of the open table into its file, replacing what was there.
bool Wdbase::BuildIndexFile(int k, platform::ProgressSink* progress) {
    std::string host = HostFile(k);
    std::string error = "no file name";
    if (host.empty() ||
        !store::BuildIndexFromTable(*dbf_, idx_keys_[static_cast<size_t>(k - 1)], host, progress, &error)) {
        platform::Trace("\nWdbase: building index %s of %s: %s", GetName(k).c_str(), name_.c_str(),
                        error.c_str());
        return false;
    }
    return true;
}

// Compiles every key and opens every index file; a missing file is built first, and so is
// one whose key size does not match its expression on this table.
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
        if (!Access(k) && !BuildIndexFile(k, nullptr)) {
            *error = "cannot build " + GetName(k);
            return false;
        }
        bool opened = index->file.Open(host, dbf_->IsReadOnly());
        if (opened && index->file.KeySize() != index->key->KeySize()) {
            index->file.Close();
            opened = false;
        }
        if (!opened) {
            platform::Trace("\nWdbase: %s unusable (%s), rebuilding", host.c_str(),
                            index->file.Error().c_str());
            if (dbf_->IsReadOnly() || !BuildIndexFile(k, nullptr) || !index->file.Open(host, false)) {
                *error = "cannot open " + GetName(k) + ": " + index->file.Error();
                return false;
            }
        }
        indexes_.push_back(std::move(index));
    }
    return true;
}

int Wdbase::CreateIdx(int k, platform::ProgressSink* progress) {
    if (k < 0 || k > GetIdxCount()) return 0;
    bool was_open = IsOpen();
    int32_t at = recno_;
    int selected = selected_;
    if (was_open) {
        Commit();
        FlushBatch();
    } else if (!Open()) {
        return 0;
    }
    bool ok = true;
    for (int i = 1; i <= GetIdxCount(); ++i) {
        if (k != 0 && i != k) continue;
        indexes_[static_cast<size_t>(i - 1)]->file.Close();
        ok = BuildIndexFile(i, progress) && ok;
        ok = indexes_[static_cast<size_t>(i - 1)]->file.Open(HostFile(i), false) && ok;
    }
    if (!was_open) {
        Close();
    } else {
        selected_ = selected;
        Goto(at);
    }
    return ok ? 1 : 0;
}

int Wdbase::RebuildIdx(platform::ProgressSink* progress) { return CreateIdx(0, progress); }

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
    std::string error;
    store::DbfWriter writer;
    if (host.empty() || !writer.Begin(host, list, &error) || !writer.Commit(&error)) {
        platform::Trace("\nWdbase::CreateDb %s: %s", host.c_str(), error.c_str());
        return 0;
    }
    queued_fields_.clear();
    for (int i = 1; i <= GetIdxCount(); ++i) Unlink(i);
    if (!Open()) return 0;  // builds the empty indexes
    Close();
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
    if (!was_open) Close();
    return ok;
}

// --- pack -------------------------------------------------------------------------------------

int Wdbase::Pack() {
    if (!IsOpen() || dbf_->IsReadOnly()) return 0;
    Commit();
    FlushBatch();
    bool had_lock = locked_;
    if (!Lock()) return 0;
    std::string host = dbf_->Path();
    store::DbfWriter writer;
    std::string error;
    bool ok = writer.Begin(host, dbf_->Header().fields, &error);
    store::DbfBlockReader records(*dbf_, dbf_->Refresh());
    int32_t r = 0;
    while (ok) {
        const char* record = records.Next(&r);
        if (record == nullptr) break;
        if (record[0] != '*') ok = writer.Add(record);
    }
    if (records.failed()) error = "record " + std::to_string(r + 1) + " cannot be read";
    ok = ok && !records.failed() && writer.Commit(&error);
    if (!ok) {
        platform::Trace("\nWdbase::Pack %s: %s", host.c_str(), error.c_str());
        if (!had_lock) Unlock();
        return 0;
    }
    // The table file was replaced: take it up again and rebuild every index from it.
    int selected = selected_;
    CloseFiles();
    for (int i = 1; i <= GetIdxCount(); ++i) Unlink(i);
    if (!Open()) return 0;
    if (had_lock) Lock();
    SelectIdx(selected);
    Top();
    return 1;
}

// --- structure copy ---------------------------------------------------------------------------

int WdbaseCopyUpdateDb(Wdbase* source, const char* target, const WDBASE_FIELD* fields) {
    if (source == nullptr || target == nullptr || *target == '\0' || fields == nullptr) return 0;
    bool was_open = source->IsOpen();
    if (!was_open && !source->Open()) return 0;
    source->Commit();
    source->FlushBatch();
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
    std::string error;
    bool ok = !host.empty() && writer.Begin(host, new_fields, &error);
    if (ok) {
        // For each new field, the old field of that name (-1 for a new field).
        std::vector<int> source_of;
        for (const store::DbfField& f : writer.Fields()) source_of.push_back(from.FieldIndex(f.name));
        std::string in(static_cast<size_t>(from.RecordLength()), ' ');
        std::string out(static_cast<size_t>(writer.RecordLength()), ' ');
        int32_t count = from.Refresh();
        for (int32_t r = 1; ok && r <= count; ++r) {
            ok = from.ReadRecord(r, in.data());
            std::fill(out.begin(), out.end(), ' ');
            out[0] = in[0];
            for (size_t i = 0; ok && i < source_of.size(); ++i) {
                if (source_of[i] < 0) continue;
                const store::DbfField& sf = from.Field(source_of[i]);
                const store::DbfField& tf = writer.Fields()[i];
                store::ConvertFieldValue(
                    sf, std::string_view(in.data() + sf.offset, static_cast<size_t>(sf.length)), tf,
                    out.data() + tf.offset);
            }
            ok = ok && writer.Add(out.data());
        }
        ok = ok && writer.Commit(&error);
    }
    if (!ok) platform::Trace("\nWdbaseCopyUpdateDb %s: %s", stored.c_str(), error.c_str());
    if (in_place && ok) {
        source->CloseFiles();
        for (int i = 1; i <= source->GetIdxCount(); ++i) source->Unlink(i);
        if (!source->Open()) return 0;  // rebuilds the indexes for the new structure
    }
    if (!was_open) {
        source->Close();
    } else {
        source->SelectIdx(selected);
        source->Goto(at);
    }
    return ok ? 1 : 0;
}
