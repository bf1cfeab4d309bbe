// `zotool table dump`: the records in record order or in the order of one index, as text in
// aligned columns under a heading of the field names, or one JSON object per record.
#include <algorithm>
#include <cstdio>
#include <string>

#include "store/dbf/dbf_file.h"
#include "store/dbf_record_view.h"
#include "store/ntx/ntx_file.h"
#include "zotool/table_commands.h"
#include "zotool/table_indexes.h"
#include "zotool/table_json.h"

namespace zotool {
namespace {

std::string_view Shown(const store::DbfField& field, std::string_view bytes, bool raw) {
    if (raw || field.type != 'C') return bytes;
    const size_t end = bytes.find_last_not_of(' ');
    return end == std::string_view::npos ? std::string_view() : bytes.substr(0, end + 1);
}

// Text columns: the record number, "*" for a deleted record, then each field padded to the
// wider of its name and its length, numbers right-aligned as the field holds them. Every value
// fits its field, so the columns line up without reading the table twice.
constexpr int kRecnoWidth = 7;

int ColumnWidth(const store::DbfField& field) {
    return std::max(field.length, static_cast<int>(field.name.size()));
}

bool RightAligned(const store::DbfField& field) { return field.type == 'N' || field.type == 'F'; }

void AppendColumn(std::string* line, std::string_view text, int width, bool right) {
    const size_t pad =
        text.size() < static_cast<size_t>(width) ? static_cast<size_t>(width) - text.size() : 0;
    *line += "  ";
    if (right) line->append(pad, ' ');
    line->append(text);
    if (!right) line->append(pad, ' ');
}

void EndLine(std::string* line) {
    const size_t end = line->find_last_not_of(' ');
    line->resize(end == std::string::npos ? 0 : end + 1);
    *line += '\n';
    std::fwrite(line->data(), 1, line->size(), stdout);
}

void PrintHeading(store::DbfFile& dbf) {
    std::string line(static_cast<size_t>(kRecnoWidth) - 5, ' ');
    line += "RECNO   ";  // and the deletion mark's column, blank
    for (int i = 0; i < dbf.FieldCount(); ++i) {
        const store::DbfField& field = dbf.Field(i);
        AppendColumn(&line, field.name, ColumnWidth(field), RightAligned(field));
    }
    EndLine(&line);
}

void DumpRecord(store::DbfFile& dbf, store::DbfRecordView& view, const std::string& record, int32_t recno) {
    const TableOptions& options = TableArgs();
    view.Set(record.data(), recno);
    std::string line;
    if (options.json) {
        line = "{\"recno\":" + std::to_string(recno) +
               ",\"deleted\":" + (view.IsDeleted() ? "true" : "false") + ",\"fields\":{";
    } else {
        char head[32];
        std::snprintf(head, sizeof head, "%*ld  %c", kRecnoWidth, static_cast<long>(recno),
                      view.IsDeleted() ? '*' : ' ');
        line = head;
    }
    for (int i = 0; i < dbf.FieldCount(); ++i) {
        const store::DbfField& field = dbf.Field(i);
        const std::string_view bytes = view.FieldBytes(i);
        if (!options.json) {
            AppendColumn(&line, Shown(field, bytes, options.raw), ColumnWidth(field), RightAligned(field));
            continue;
        }
        if (i > 0) line += ',';
        line += JsonString(field.name) + ":" + (options.raw ? JsonString(bytes) : JsonValue(field, bytes));
    }
    if (options.json) {
        line += "}}\n";
        std::fwrite(line.data(), 1, line.size(), stdout);
    } else {
        EndLine(&line);
    }
}

// The one index to walk: given, and usable for this table.
bool WalkedIndex(const std::string& host, store::DbfFile& dbf, IndexFile* index) {
    const TableOptions& options = TableArgs();
    ChosenIndexes chosen;
    std::string error;
    if (!ChooseIndexes(host, dbf, {options.indexes, false, false}, &chosen, &error)) {
        std::fprintf(stderr, "zotool table dump: %s\n", error.c_str());
        return false;
    }
    *index = chosen.indexes.front();
    if (index->state != IndexState::kUsable) {
        std::fprintf(stderr, "zotool table dump: %s: %s\n", options.indexes.front().c_str(),
                     index->problem.c_str());
        return false;
    }
    return true;
}

}  // namespace

int RunTableDump() {
    const TableOptions& options = TableArgs();
    store::DbfFile dbf;
    std::string host;
    if (!OpenTable("dump", options.file, &dbf, &host)) return 1;
    store::DbfRecordView view(dbf);
    std::string record(static_cast<size_t>(dbf.RecordLength()), ' ');
    if (options.indexes.empty()) {
        if (!options.json) PrintHeading(dbf);
        for (int32_t r = 1; dbf.ReadRecord(r, record.data()); ++r) DumpRecord(dbf, view, record, r);
        return 0;
    }
    IndexFile index;
    if (!WalkedIndex(host, dbf, &index)) return 1;
    store::NtxFile ntx;
    if (!ntx.Open(index.path, true)) {
        std::fprintf(stderr, "zotool table dump: %s\n", ntx.Error().c_str());
        return 1;
    }
    if (!options.json) PrintHeading(dbf);
    for (bool on = ntx.First(); on; on = ntx.Next()) {
        int32_t recno = static_cast<int32_t>(ntx.CurrentRecno());
        if (!dbf.ReadRecord(recno, record.data())) {
            std::fprintf(stderr, "zotool table dump: the index names record %ld, which the table lacks\n",
                         static_cast<long>(recno));
            return 1;
        }
        DumpRecord(dbf, view, record, recno);
    }
    if (!ntx.Error().empty()) {
        std::fprintf(stderr, "zotool table dump: %s\n", ntx.Error().c_str());
        return 1;
    }
    return 0;
}

}  // namespace zotool
