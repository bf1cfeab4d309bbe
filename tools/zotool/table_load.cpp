// `zotool table load`: appends records read from standard input to a table, creating it first
// when asked, and keeps its indexes up to date record by record. The whole input is checked
// first: a value the table cannot hold stops the load before anything is written.
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <optional>
#include <string>
#include <vector>

#include "platform/file_system.h"
#include "platform/host_path.h"
#include "store/bulk_mode.h"
#include "store/dbf/dbf_file.h"
#include "store/ntx/ntx_file.h"
#include "store/wdbase.h"
#include "tables/catalogue.h"
#include "zotool/index_agreement.h"
#include "zotool/load_input.h"
#include "zotool/load_value.h"
#include "zotool/table_binding.h"
#include "zotool/table_commands.h"
#include "zotool/table_indexes.h"

namespace zotool {
namespace {

// "ID C5, QTY N10.3, BORN D, OK L" as a field list.
bool ParseFieldList(const std::string& text, std::vector<WDBASE_FIELD>* fields) {
    size_t at = 0;
    while (at < text.size()) {
        size_t end = text.find(',', at);
        if (end == std::string::npos) end = text.size();
        std::string item = text.substr(at, end - at);
        at = end + 1;
        char name[64] = {}, spec[64] = {};
        if (std::sscanf(item.c_str(), " %63s %63s", name, spec) != 2 || std::strlen(name) > 10) return false;
        WDBASE_FIELD f = {};
        std::strncpy(f.name, name, 10);
        f.type = spec[0];
        f.length = static_cast<uint16_t>(std::atoi(spec + 1));
        const char* dot = std::strchr(spec, '.');
        f.decimals = static_cast<uint16_t>(dot != nullptr ? std::atoi(dot + 1) : 0);
        if (f.type == 'D') f.length = 8;
        if (f.type == 'L') f.length = 1;
        fields->push_back(f);
    }
    fields->push_back(WDBASE_FIELD{});
    return fields->size() > 1;
}

struct LoadIndex {
    std::string name;  // beside the table, without extension
    std::string key;
};

// --index FILE.NTX:KEY. An existing file must have that key: the store would otherwise keep
// adding entries of one key to a tree ordered by another whenever both keys have one size.
// In a data set, an index the catalogue gives to another table is refused; one it does not
// give to this table must agree with it.
bool GivenLoadIndexes(const std::string& host, bool create, std::vector<LoadIndex>* indexes) {
    const int32_t table = DataSetTable(host);
    for (const std::string& spec : TableArgs().indexes) {
        size_t colon = spec.find(':');
        std::string file = spec.substr(0, colon);
        if (colon == std::string::npos || Directory(file) != Directory(host)) {
            std::fprintf(stderr, "zotool table load: --index wants FILE.NTX:KEY beside the table\n");
            return false;
        }
        const int32_t owner = ZoSpecOfIndex(Stem(file));
        if (table >= 0 && owner >= 0 && owner != table) {
            std::fprintf(stderr, "zotool table load: %s is an index of another table of the data set\n",
                         file.c_str());
            return false;
        }
        std::string key = spec.substr(colon + 1);
        const std::string index_host = platform::HostPathOrEmpty(file);
        store::NtxFile ntx;
        if (!create && ntx.Open(index_host, true) && ntx.Expression() != key) {
            std::fprintf(stderr, "zotool table load: %s has the key \"%s\", not \"%s\"\n", file.c_str(),
                         ntx.Expression().c_str(), key.c_str());
            return false;
        }
        const std::string foreign = table >= 0 && owner == table ? "" : ForeignIndexReason(host, index_host);
        if (!foreign.empty()) {
            std::fprintf(stderr, "zotool table load: %s %s\n", file.c_str(), foreign.c_str());
            return false;
        }
        indexes->push_back({Stem(file), key});
    }
    return true;
}

// The table's own index files (the same choice as every other command makes). One that cannot
// index the table is left as it is (verify reports it) rather than made to fail the load.
bool OwnLoadIndexes(const std::string& host, std::vector<LoadIndex>* indexes) {
    store::DbfFile dbf;
    std::string table_host, error;
    if (!OpenTable("load", TableArgs().file, &dbf, &table_host)) return false;
    ChosenIndexes chosen;
    if (!ChooseIndexes(host, dbf, {{}, TableArgs().indexes_beside, true}, &chosen, &error)) {
        std::fprintf(stderr, "zotool table load: %s\n", error.c_str());
        return false;
    }
    if (!chosen.unconfirmed.empty()) {
        std::fprintf(stderr,
                     "zotool table load: %s is in no data set and %s beside it may be its indexes, which "
                     "appending would leave behind: give --indexes-beside to keep them up to date, or name "
                     "its indexes with --index FILE.NTX:KEY\n",
                     BaseName(host).c_str(), IndexNames(chosen.unconfirmed).c_str());
        return false;
    }
    for (const IndexFile& index : chosen.indexes) {
        const bool checked = chosen.data_set_table < 0 && index.state == IndexState::kUsable;
        const std::string foreign = checked ? ForeignIndexReason(host, index.path) : "";
        if (!foreign.empty()) {
            std::fprintf(stderr, "zotool table load: %s %s\n", index.path.c_str(), foreign.c_str());
            return false;
        }
        if (index.state == IndexState::kUsable) {
            indexes->push_back({Stem(index.path), index.Key()});
        } else {
            std::fprintf(stderr, "zotool table load: %s not kept: %s\n", index.path.c_str(),
                         index.problem.c_str());
        }
    }
    return true;
}

// The fields the input is checked against: those of --fields for a new table, else the table's.
bool TableFields(const std::string& host, const std::vector<WDBASE_FIELD>& created,
                 std::vector<store::DbfField>* fields) {
    if (!created.empty()) {
        for (const WDBASE_FIELD& field : created) {
            if (field.name[0] != '\0')
                fields->push_back({field.name, field.type, field.length, field.decimals, 0});
        }
        return true;
    }
    store::DbfFile dbf;
    std::string error;
    if (!dbf.Open(host, true, &error)) {
        std::fprintf(stderr, "zotool table load: %s\n", error.c_str());
        return false;
    }
    for (int i = 0; i < dbf.FieldCount(); ++i) fields->push_back(dbf.Field(i));
    return true;
}

// Appends the checked records. False when the store refuses one.
bool AppendRecords(Wdbase& db, const LoadInput& input, const std::vector<store::DbfField>& fields,
                   long* count) {
    return input.ForEach([&](const std::string& record) {
        if (db.AppendBlank() == 0) return false;
        size_t offset = 1;
        for (size_t i = 0; i < fields.size(); ++i) {
            const std::string bytes = record.substr(offset, static_cast<size_t>(fields[i].length));
            if (db.WriteString(static_cast<int>(i) + 1, bytes.c_str()) == 0) return false;
            offset += bytes.size();
        }
        if (record[0] == '*' && db.Delete() == 0) return false;
        ++*count;
        return true;
    });
}

}  // namespace

int RunTableLoad() {
    const TableOptions& options = TableArgs();
    std::string host = platform::HostPathOrEmpty(options.file);
    if (host.empty()) {
        std::fprintf(stderr, "zotool table load: %s: cannot map the path\n", options.file.c_str());
        return 1;
    }
    const bool create = !options.fields.empty();
    const bool exists = platform::FileExists(host);
    if (create && exists && !options.replace) {
        std::fprintf(stderr,
                     "zotool table load: %s exists; leave out --fields to append to it, or give --replace "
                     "to create it anew\n",
                     options.file.c_str());
        return 1;
    }
    if (!create && !exists) {
        std::fprintf(stderr, "zotool table load: %s does not exist; give --fields to create it\n",
                     options.file.c_str());
        return 1;
    }
    std::vector<WDBASE_FIELD> fields;
    if (create && !ParseFieldList(options.fields, &fields)) {
        std::fprintf(stderr, "zotool table load: bad --fields \"%s\"\n", options.fields.c_str());
        return 1;
    }
    std::vector<LoadIndex> indexes;
    bool listed = options.indexes.empty() && !create ? OwnLoadIndexes(host, &indexes)
                                                     : GivenLoadIndexes(host, create, &indexes);
    if (!listed) return 1;
    const bool in_data_set = DataSetTable(host) >= 0;
    std::vector<store::DbfField> table_fields;
    LoadInput input;
    if (!TableFields(host, fields, &table_fields) ||
        !input.Read(stdin, table_fields,
                    {options.json, options.skip_bad, in_data_set ? InDataSetIdForm : nullptr})) {
        return 1;
    }
    std::vector<std::string> names, keys;
    for (const LoadIndex& index : indexes) {
        names.push_back(index.name);
        keys.push_back(index.key);
    }
    Wdbase db;
    if (!BindTable(db, host, names, keys) || (create && !db.CreateDb(fields.data())) || !db.Open()) {
        std::fprintf(stderr, "zotool table load: cannot %s %s with %zu index files\n",
                     create ? "create" : "open", options.file.c_str(), names.size());
        return 1;
    }
    std::optional<store::BulkMode> bulk;
    if (options.bulk) bulk.emplace();
    long count = 0;
    bool appended = AppendRecords(db, input, table_fields, &count);
    bulk.reset();
    bool stored = db.Flush() != 0;
    stored = db.Close() != 0 && stored;
    if (!appended) {
        std::fprintf(stderr, "zotool table load: %s: the store refused record %ld of the input\n",
                     options.file.c_str(), count + 1);
    }
    if (!stored)
        std::fprintf(stderr, "zotool table load: %s: writing to disk failed\n", options.file.c_str());
    if (!appended || !stored) return 1;
    const std::string skipped =
        input.Skipped() > 0 ? ", skipped " + std::to_string(input.Skipped()) + " lines that do not fit" : "";
    if (create) {
        std::printf("created %s with %ld records%s\n", options.file.c_str(), count, skipped.c_str());
    } else {
        std::printf("appended %ld records to %s%s\n", count, options.file.c_str(), skipped.c_str());
    }
    return 0;
}

}  // namespace zotool
