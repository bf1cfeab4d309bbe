// `zotool table info`: the header, the fields, the record count and the table's index files,
// as text or as one JSON object.
#include <cstdio>

#include "store/dbf/dbf_file.h"
#include "store/ntx/ntx_file.h"
#include "zotool/table_commands.h"
#include "zotool/table_indexes.h"
#include "zotool/table_json.h"

namespace zotool {
namespace {

// Prints the count of chosen index files, notes when the catalogue made the choice, then one line
// per file. Files listed in `unconfirmed` appear only by name as a hint, and files in `unreadable`
// are not printed here.
void PrintIndexes(const ChosenIndexes& chosen) {
    std::printf("index files    %zu", chosen.indexes.size());
    if (chosen.data_set_table >= 0) std::printf(" (the data set's catalogue)");
    std::printf("\n");
    for (const IndexFile& index : chosen.indexes) {
        // An unusable index gets no key line; its problem text is shown in place of the key, size
        // and unique flag.
        if (index.state != IndexState::kUsable) {
            std::printf("  %-14s %s\n", BaseName(index.path).c_str(), index.problem.c_str());
            continue;
        }
        store::NtxFile ntx;
        // Key size and the unique flag come from opening the NTX file again, while the key text
        // comes from the chosen IndexFile.
        ntx.Open(index.path, true);
        std::printf("  %-14s key \"%s\" (%d bytes%s)\n", BaseName(index.path).c_str(),
                    index.expression.c_str(), ntx.KeySize(), ntx.Unique() ? ", unique" : "");
    }
    // Shown only when the chooser left files beside the table unconfirmed, so the user learns
    // which flag would take them in.
    if (!chosen.unconfirmed.empty()) {
        std::printf(
            "  not in a data set: %zu beside it have a key that fits (%s); --indexes-beside lists them\n",
            chosen.unconfirmed.size(), IndexNames(chosen.unconfirmed).c_str());
    }
}

// Every object has the same four members, so scripts see one shape. A usable index gets its key,
// size and unique flag with problem null. Any other gets null size and flag, its problem text, and
// its key only if one is known. Two files give "[{...},{...}]" and none gives "[]".
std::string JsonIndexes(const std::vector<IndexFile>& indexes) {
    std::string json;
    for (const IndexFile& index : indexes) {
        // A comma goes before every object but the first, because `json` is non-empty once the
        // first object has been appended.
        json += json.empty() ? "" : ",";
        json += "{\"file\":" + JsonString(index.path);
        if (index.state == IndexState::kUsable) {
            store::NtxFile ntx;
            ntx.Open(index.path, true);
            json += ",\"key\":" + JsonString(index.expression) +
                    ",\"key_size\":" + std::to_string(ntx.KeySize()) +
                    ",\"unique\":" + (ntx.Unique() ? "true" : "false") + ",\"problem\":null}";
        } else {
            // An empty Key() becomes JSON null rather than "", so scripts can tell an unknown key
            // from a known one.
            json += ",\"key\":" + (index.Key().empty() ? std::string("null") : JsonString(index.Key())) +
                    ",\"key_size\":null,\"unique\":null,\"problem\":" + JsonString(index.problem) + "}";
        }
    }
    return "[" + json + "]";
}

// The same facts as one JSON object, for scripts.
void PrintJson(const std::string& host, const store::DbfFile& dbf, const ChosenIndexes& chosen) {
    const store::DbfHeader& h = dbf.Header();
    char updated[16];
    // Zero-padded as YYYY-MM-DD; snprintf truncates to the 16-byte buffer if a header field prints
    // wider than expected.
    std::snprintf(updated, sizeof updated, "%04d-%02d-%02d", h.year, h.month, h.day);
    std::string fields;
    for (int i = 0; i < dbf.FieldCount(); ++i) {
        const store::DbfField& f = dbf.Field(i);
        // The one-byte field type is written as a one-character JSON string.
        fields += std::string(i > 0 ? "," : "") + "{\"name\":" + JsonString(f.name) +
                  ",\"type\":" + JsonString(std::string(1, f.type)) +
                  ",\"length\":" + std::to_string(f.length) + ",\"decimals\":" + std::to_string(f.decimals) +
                  "}";
    }
    // Both the counted records and the header's own count are emitted, so a script can spot a
    // mismatch just as the text form marks it.
    std::printf(
        "{\"table\":%s,\"version\":%d,\"last_update\":\"%s\",\"records\":%ld,\"header_records\":%lu,"
        "\"header_length\":%d,\"record_length\":%d,\"fields\":[%s],\"in_data_set\":%s,\"indexes\":%s,"
        "\"unconfirmed_indexes\":%s}\n",
        JsonString(host).c_str(), h.version, updated, static_cast<long>(dbf.RecordCount()),
        static_cast<unsigned long>(h.record_count), h.header_length, h.record_length, fields.c_str(),
        chosen.data_set_table >= 0 ? "true" : "false", JsonIndexes(chosen.indexes).c_str(),
        JsonIndexes(chosen.unconfirmed).c_str());
}

}  // namespace

// Returns 1 when the table cannot be opened or a given index is refused, and 0 once the JSON
// object or the text report is printed.
int RunTableInfo() {
    const TableOptions& options = TableArgs();
    store::DbfFile dbf;
    std::string host;
    if (!OpenTable("info", options.file, &dbf, &host)) return 1;
    ChosenIndexes chosen;
    std::string error;
    // A refused --index file ends the command here, before anything is printed to standard output.
    if (!ChooseIndexes(host, dbf, {options.indexes, options.indexes_beside, false}, &chosen, &error)) {
        std::fprintf(stderr, "zotool table info: %s\n", error.c_str());
        return 1;
    }
    if (options.json) {
        PrintJson(host, dbf, chosen);
        return 0;
    }
    const store::DbfHeader& h = dbf.Header();
    std::printf("table          %s\n", host.c_str());
    std::printf("version        0x%02X\n", h.version);
    std::printf("last update    %04d-%02d-%02d\n", h.year, h.month, h.day);
    std::printf("records        %ld", static_cast<long>(dbf.RecordCount()));
    // The counted and header record counts are compared as unsigned 32-bit values; a table
    // counting 10 records whose header says 12 prints "records 10 (header says 12)".
    if (static_cast<uint32_t>(dbf.RecordCount()) != h.record_count) {
        std::printf(" (header says %lu)", static_cast<unsigned long>(h.record_count));
    }
    std::printf("\nheader length  %d\nrecord length  %d\nfields         %d\n", h.header_length,
                h.record_length, dbf.FieldCount());
    for (int i = 0; i < dbf.FieldCount(); ++i) {
        const store::DbfField& f = dbf.Field(i);
        // Fields are numbered from 1: name padded to 10, then type, length in 5 columns and
        // decimals in 2.
        std::printf("  %3d  %-10s %c %5d %2d\n", i + 1, f.name.c_str(), f.type, f.length, f.decimals);
    }
    PrintIndexes(chosen);
    return 0;
}

}  // namespace zotool
