// `zotool table info|dump|verify|reindex|pack|load`: look into a table and its index files,
// repair them, and add records.
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <optional>
#include <string>
#include <vector>

#include "platform/file_system.h"
#include "platform/host_path.h"
#include "platform/progress.h"
#include "store/bulk_mode.h"
#include "store/dbf/dbf_file.h"
#include "store/dbf_index_build.h"
#include "store/dbf_record_view.h"
#include "store/files/side_file.h"
#include "store/ntx/ntx_file.h"
#include "store/wdbase.h"
#include "store/wdbase_verify.h"
#include "zotool/command_registry.h"
#include "zotool/table_files.h"

namespace {

using zotool::BaseName;
using zotool::Directory;
using zotool::IndexesBeside;
using zotool::IndexFile;
using zotool::InspectIndex;
using zotool::Stem;

struct Options {
    std::string file;
    std::string fields;
    std::vector<std::string> indexes;
    std::string key;
    bool json = false;
    bool replace = false;
    bool bulk = false;
} options;

bool OpenTable(const std::string& file, store::DbfFile* dbf, std::string* host, bool for_writing = false) {
    *host = platform::HostPathOrEmpty(file);
    std::string error = "cannot map the path";
    if (host->empty() || !dbf->Open(*host, !for_writing, &error)) {
        std::fprintf(stderr, "zotool table: %s: %s\n", file.c_str(), error.c_str());
        return false;
    }
    return true;
}

std::vector<IndexFile> GivenIndexes(const std::vector<std::string>& given, store::DbfFile& dbf) {
    std::vector<IndexFile> found;
    for (const std::string& file : given) {
        std::string host = platform::HostPathOrEmpty(file);
        found.push_back(host.empty() ? IndexFile{file, "", "cannot map the path"} : InspectIndex(host, dbf));
    }
    return found;
}

// The indexes a command works on: those given with --index, else the table's own.
std::vector<IndexFile> WorkIndexes(const std::string& host, store::DbfFile& dbf) {
    return options.indexes.empty() ? IndexesBeside(host, dbf, true) : GivenIndexes(options.indexes, dbf);
}

// Binds `db` to the table `host` and index files beside it (names without extension).
bool BindTable(Wdbase& db, const std::string& host, const std::vector<std::string>& names,
               const std::vector<std::string>& keys) {
    std::vector<const char*> name_ptrs, key_ptrs;
    for (size_t i = 0; i < names.size(); ++i) {
        name_ptrs.push_back(names[i].c_str());
        key_ptrs.push_back(keys[i].c_str());
    }
    return names.size() <= kWdbaseMaxIndexes &&
           db.SetFiles(Directory(host).c_str(), Stem(host).c_str(), static_cast<int>(names.size()),
                       name_ptrs.data(), key_ptrs.data());
}

// --- info -------------------------------------------------------------------------------------

int RunInfo() {
    store::DbfFile dbf;
    std::string host;
    if (!OpenTable(options.file, &dbf, &host)) return 1;
    const store::DbfHeader& h = dbf.Header();
    std::printf("table          %s\n", host.c_str());
    std::printf("version        0x%02X\n", h.version);
    std::printf("last update    %04d-%02d-%02d\n", h.year, h.month, h.day);
    std::printf("records        %ld", static_cast<long>(dbf.RecordCount()));
    if (static_cast<uint32_t>(dbf.RecordCount()) != h.record_count) {
        std::printf(" (header says %lu)", static_cast<unsigned long>(h.record_count));
    }
    std::printf("\nheader length  %d\nrecord length  %d\nfields         %d\n", h.header_length,
                h.record_length, dbf.FieldCount());
    for (int i = 0; i < dbf.FieldCount(); ++i) {
        const store::DbfField& f = dbf.Field(i);
        std::printf("  %3d  %-10s %c %5d %2d\n", i + 1, f.name.c_str(), f.type, f.length, f.decimals);
    }
    std::vector<IndexFile> indexes = IndexesBeside(host, dbf, false);
    std::printf("index files    %zu\n", indexes.size());
    for (const IndexFile& index : indexes) {
        store::NtxFile ntx;
        ntx.Open(index.path, true);
        std::printf("  %-14s key \"%s\" (%d bytes%s)\n", BaseName(index.path).c_str(),
                    index.expression.c_str(), ntx.KeySize(), ntx.Unique() ? ", unique" : "");
    }
    return 0;
}

// --- dump -------------------------------------------------------------------------------------

// JSON text of table bytes: they are in the data set's 8-bit code page, so bytes above 0x7F
// are written as \u00XX (their Latin-1 reading), which keeps every byte recoverable.
void PutJsonString(std::string_view text) {
    std::putchar('"');
    for (unsigned char c : text) {
        if (c == '"' || c == '\\') {
            std::printf("\\%c", c);
        } else if (c < 0x20 || c >= 0x7F) {
            std::printf("\\u%04x", c);
        } else {
            std::putchar(c);
        }
    }
    std::putchar('"');
}

void DumpRecord(store::DbfFile& dbf, store::DbfRecordView& view, const std::string& record, int32_t recno) {
    view.Set(record.data(), recno);
    if (options.json) {
        std::printf("{\"recno\":%ld,\"deleted\":%s,\"fields\":{", static_cast<long>(recno),
                    view.IsDeleted() ? "true" : "false");
    } else {
        std::printf("%7ld %c", static_cast<long>(recno), view.IsDeleted() ? '*' : ' ');
    }
    for (int i = 0; i < dbf.FieldCount(); ++i) {
        std::string_view bytes = view.FieldBytes(i);
        if (dbf.Field(i).type == 'C') {
            size_t end = bytes.find_last_not_of(' ');
            bytes = end == std::string_view::npos ? std::string_view() : bytes.substr(0, end + 1);
        }
        if (options.json) {
            if (i > 0) std::putchar(',');
            PutJsonString(dbf.Field(i).name);
            std::putchar(':');
            PutJsonString(bytes);
        } else {
            std::printf("|%.*s", static_cast<int>(bytes.size()), bytes.data());
        }
    }
    std::printf(options.json ? "}}\n" : "|\n");
}

int RunDump() {
    store::DbfFile dbf;
    std::string host;
    if (!OpenTable(options.file, &dbf, &host)) return 1;
    store::DbfRecordView view(dbf);
    std::string record(static_cast<size_t>(dbf.RecordLength()), ' ');
    if (options.indexes.empty()) {
        for (int32_t r = 1; dbf.ReadRecord(r, record.data()); ++r) DumpRecord(dbf, view, record, r);
        return 0;
    }
    store::NtxFile ntx;
    std::string ntx_host = platform::HostPathOrEmpty(options.indexes.front());
    if (!ntx.Open(ntx_host, true)) {
        std::fprintf(stderr, "zotool table dump: %s: %s\n", options.indexes.front().c_str(),
                     ntx.Error().c_str());
        return 1;
    }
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

// --- verify -----------------------------------------------------------------------------------

// Every index file is checked, one that cannot even be opened too, so a damaged file of the
// table fails the check instead of passing unseen.
int RunVerify() {
    store::DbfFile dbf;
    std::string host;
    if (!OpenTable(options.file, &dbf, &host)) return 1;
    std::vector<IndexFile> indexes = WorkIndexes(host, dbf);
    int wrong = 0;
    std::printf("%s: %ld records\n", BaseName(host).c_str(), static_cast<long>(dbf.RecordCount()));
    for (const IndexFile& index : indexes) {
        store::IndexCheck check = store::VerifyIndexAgainstTable(host, index.path);
        const std::string name = BaseName(index.path);
        if (check.ok) {
            std::printf("ok    %s: %lld entries, key \"%s\"\n", name.c_str(),
                        static_cast<long long>(check.entries), index.expression.c_str());
        } else {
            std::printf("WRONG %s: %s\n", name.c_str(), check.problem.c_str());
            std::fprintf(stderr, "zotool table verify: %s: %s\n", index.path.c_str(), check.problem.c_str());
            ++wrong;
        }
    }
    std::printf("%zu index files, %d wrong\n", indexes.size(), wrong);
    return wrong == 0 ? 0 : 1;
}

// --- reindex, pack ----------------------------------------------------------------------------

int RunReindex() {
    store::DbfFile dbf;
    std::string host;
    if (!OpenTable(options.file, &dbf, &host, true)) return 1;
    std::vector<IndexFile> indexes = WorkIndexes(host, dbf);
    const std::vector<std::string> side_files = store::SideFilesBeside(host);
    int status = 0;
    for (IndexFile& index : indexes) {
        if (!options.key.empty()) index.expression = options.key;
        if (index.expression.empty()) {
            std::fprintf(stderr, "zotool table reindex: %s: no key (give --key)\n", index.path.c_str());
            status = 1;
            continue;
        }
        platform::TerminalProgress progress;
        progress.PostText(platform::kProgressPosition, 0, "reindex " + BaseName(index.path));
        std::string error;
        // Scratch files a killed rebuild left go first; no commit of another program lands
        // between reading the table and the new index taking its place.
        store::HeaderLock lock(dbf);
        if (!store::RemoveLeftoverScratch(side_files, index.path, &error) || !lock.Held() ||
            !store::BuildIndexFromTable(dbf, index.expression, index.path, &progress, &error)) {
            if (!lock.Held()) error = "the table is locked by another program";
            std::fprintf(stderr, "zotool table reindex: %s: %s\n", index.path.c_str(), error.c_str());
            status = 1;
        }
    }
    return status;
}

int RunPack() {
    store::DbfFile dbf;
    std::string host;
    if (!OpenTable(options.file, &dbf, &host)) return 1;
    std::vector<IndexFile> indexes = WorkIndexes(host, dbf);
    dbf.Close();
    std::vector<std::string> names, keys;
    for (const IndexFile& index : indexes) {
        // Packing renumbers the records, so an index left out would point at the wrong ones.
        if (!index.problem.empty()) {
            std::fprintf(stderr, "zotool table pack: %s: %s (rebuild it with reindex --key, or remove it)\n",
                         index.path.c_str(), index.problem.c_str());
            return 1;
        }
        if (Directory(index.path) != Directory(host)) {
            std::fprintf(stderr, "zotool table pack: %s must lie beside the table\n", index.path.c_str());
            return 1;
        }
        names.push_back(Stem(index.path));
        keys.push_back(index.expression);
    }
    Wdbase db;
    if (!BindTable(db, host, names, keys) || !db.Open()) {
        std::fprintf(stderr, "zotool table pack: cannot open %s with its indexes\n", host.c_str());
        return 1;
    }
    int32_t before = db.RecCount();
    if (!db.Pack()) {
        std::fprintf(stderr, "zotool table pack: packing %s failed\n", host.c_str());
        return 1;
    }
    std::printf("%s: %ld records, %ld removed, %zu index files rebuilt\n", BaseName(host).c_str(),
                static_cast<long>(db.RecCount()), static_cast<long>(before - db.RecCount()), names.size());
    return 0;
}

// --- load -------------------------------------------------------------------------------------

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
bool GivenLoadIndexes(const std::string& host, bool create, std::vector<LoadIndex>* indexes) {
    for (const std::string& spec : options.indexes) {
        size_t colon = spec.find(':');
        std::string file = spec.substr(0, colon);
        if (colon == std::string::npos || Directory(file) != Directory(host)) {
            std::fprintf(stderr, "zotool table load: --index wants FILE.NTX:KEY beside the table\n");
            return false;
        }
        std::string key = spec.substr(colon + 1);
        store::NtxFile ntx;
        if (!create && ntx.Open(platform::HostPathOrEmpty(file), true) && ntx.Expression() != key) {
            std::fprintf(stderr, "zotool table load: %s has the key \"%s\", not \"%s\"\n", file.c_str(),
                         ntx.Expression().c_str(), key.c_str());
            return false;
        }
        indexes->push_back({Stem(file), key});
    }
    return true;
}

// The table's own index files, each with the key of its header. One that cannot index the
// table is left as it is (verify reports it) rather than made to fail the load.
bool OwnLoadIndexes(const std::string& host, std::vector<LoadIndex>* indexes) {
    store::DbfFile dbf;
    std::string error;
    if (!dbf.Open(host, true, &error)) {
        std::fprintf(stderr, "zotool table load: %s: %s\n", options.file.c_str(), error.c_str());
        return false;
    }
    for (const IndexFile& index : IndexesBeside(host, dbf, true)) {
        if (index.problem.empty()) {
            indexes->push_back({Stem(index.path), index.expression});
        } else {
            std::fprintf(stderr, "zotool table load: %s not kept: %s\n", index.path.c_str(),
                         index.problem.c_str());
        }
    }
    return true;
}

// Appends one record per tab-separated line (values in field order; "*" and a tab in front
// marks the record deleted). False when the store refuses a record.
bool AppendLines(Wdbase& db, long* count) {
    char* line = nullptr;
    size_t capacity = 0;
    bool ok = true;
    while (ok && ::getline(&line, &capacity, stdin) != -1) {
        std::string text(line);
        while (!text.empty() && (text.back() == '\n' || text.back() == '\r')) text.pop_back();
        bool deleted = text.compare(0, 2, "*\t") == 0;
        size_t at = deleted ? 2 : 0;
        ok = db.AppendBlank() != 0;
        for (int field = 1; ok && field <= db.FieldCount() && at <= text.size(); ++field) {
            size_t end = text.find('\t', at);
            if (end == std::string::npos) end = text.size();
            ok = db.WriteString(field, text.substr(at, end - at).c_str()) != 0;
            at = end + 1;
        }
        if (ok && deleted) ok = db.Delete() != 0;
        if (ok) ++*count;
    }
    std::free(line);
    return ok;
}

// Appends the records of standard input to a table, creating it first when --fields is given,
// and keeps its indexes up to date record by record.
int RunLoad() {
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
    bool appended = AppendLines(db, &count);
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
    if (create) {
        std::printf("created %s with %ld records\n", options.file.c_str(), count);
    } else {
        std::printf("appended %ld records to %s\n", count, options.file.c_str());
    }
    return 0;
}

zotool::CommandRegistrar registrar(
    "table", "Inspect and repair dBase tables and their NTX indexes", [](CLI::App& table) {
        table.require_subcommand(1);
        CLI::App* info = table.add_subcommand("info", "Header, fields, record count and index files");
        info->add_option("file", options.file, "the table (.DBF)")->required();
        zotool::SetAction(*info, RunInfo);

        CLI::App* dump = table.add_subcommand("dump", "Records in record order or in the order of an index");
        dump->add_option("file", options.file, "the table (.DBF)")->required();
        dump->add_option("--index", options.indexes, "walk this index file (.NTX)")->expected(1);
        dump->add_flag("--json", options.json, "one JSON object per record");
        zotool::SetAction(*dump, RunDump);

        CLI::App* verify = table.add_subcommand(
            "verify", "Check that every index holds exactly one entry per record, in order (exit 1 if not)");
        verify->add_option("file", options.file, "the table (.DBF)")->required();
        verify->add_option("--index", options.indexes, "index files to check (default: the table's own)");
        zotool::SetAction(*verify, RunVerify);

        CLI::App* reindex = table.add_subcommand("reindex", "Rebuild index files from the table");
        reindex->add_option("file", options.file, "the table (.DBF)")->required();
        reindex->add_option("--index", options.indexes, "index files to rebuild (default: the table's own)");
        reindex->add_option("--key", options.key,
                            "key expression (for an index file that does not exist yet)");
        zotool::SetAction(*reindex, RunReindex);

        CLI::App* load = table.add_subcommand(
            "load",
            "Append the records read from standard input (tab-separated values) to a table, creating it "
            "when --fields is given");
        load->add_option("file", options.file, "the table (.DBF)")->required();
        load->add_option("--fields", options.fields,
                         "create the table with this structure, e.g. \"ID C5, QTY N10.3, BORN D, OK L\"");
        load->add_flag("--replace", options.replace, "with --fields: replace the table if it exists");
        load->add_option(
            "--index", options.indexes,
            "FILE.NTX:KEY, an index kept while loading (default when appending: the table's own)");
        load->add_flag("--bulk", options.bulk, "write in large batches, reaching the disk only at the end");
        zotool::SetAction(*load, RunLoad);

        CLI::App* pack = table.add_subcommand("pack", "Remove deleted records and rebuild the indexes");
        pack->add_option("file", options.file, "the table (.DBF)")->required();
        pack->add_option("--index", options.indexes, "index files to rebuild (default: the table's own)");
        zotool::SetAction(*pack, RunPack);
    });

}  // namespace
