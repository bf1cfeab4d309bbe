// `zotool table info|dump|verify|reindex|pack`: look into a table and its index files, and
// repair them.
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "platform/file_system.h"
#include "platform/host_path.h"
#include "platform/progress.h"
#include "store/dbf_file.h"
#include "store/dbf_index_build.h"
#include "store/dbf_record_view.h"
#include "store/expression.h"
#include "store/ntx_file.h"
#include "store/wdbase.h"
#include "store/wdbase_verify.h"
#include "zotool/command_registry.h"

namespace {

struct Options {
    std::string file;
    std::string fields;
    std::vector<std::string> indexes;
    std::string key;
    bool json = false;
} options;

std::string Directory(const std::string& path) {
    size_t slash = path.find_last_of('/');
    return slash == std::string::npos ? "./" : path.substr(0, slash + 1);
}

std::string BaseName(const std::string& path) {
    size_t slash = path.find_last_of('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

std::string Stem(const std::string& path) {
    std::string base = BaseName(path);
    size_t dot = base.find_last_of('.');
    return dot == std::string::npos ? base : base.substr(0, dot);
}

bool OpenTable(const std::string& file, store::DbfFile* dbf, std::string* host) {
    *host = platform::HostPathOrEmpty(file);
    std::string error = "cannot map the path";
    if (host->empty() || !dbf->Open(*host, true, &error)) {
        std::fprintf(stderr, "zotool table: %s: %s\n", file.c_str(), error.c_str());
        return false;
    }
    return true;
}

struct IndexFile {
    std::string path;  // host path
    std::string expression;
};

// The index files in the table's directory whose key is an expression over this table. With
// `own_only`, only those whose name starts with the table's name (FRM.DBF: FRM*.NTX), since
// keys such as "ID" fit many tables of one directory.
std::vector<IndexFile> IndexesBeside(const std::string& host, store::DbfFile& dbf, bool own_only) {
    std::vector<IndexFile> found;
    std::string dir = Directory(host);
    std::string stem = Stem(host);
    store::DbfRecordView view(dbf);
    std::string blank(static_cast<size_t>(dbf.RecordLength()), ' ');
    view.Set(blank.data(), 0);
    for (const platform::DirEntry& entry : platform::ListDirectory(dir, "*.NTX")) {
        if (entry.is_directory) continue;
        if (own_only && !platform::MatchWildcard(stem + "*", Stem(entry.name))) continue;
        store::NtxFile ntx;
        if (!ntx.Open(dir + entry.name, true)) continue;
        std::string error;
        if (store::Expression::Compile(ntx.Expression(), view, &error) == nullptr) continue;
        found.push_back({dir + entry.name, ntx.Expression()});
    }
    return found;
}

std::vector<IndexFile> GivenIndexes(const std::vector<std::string>& given) {
    std::vector<IndexFile> found;
    for (const std::string& file : given) {
        std::string host = platform::HostPathOrEmpty(file);
        store::NtxFile ntx;
        found.push_back({host.empty() ? file : host, ntx.Open(host, true) ? ntx.Expression() : ""});
    }
    return found;
}

// The indexes a command works on: those given with --index, else the table's own.
std::vector<IndexFile> WorkIndexes(const std::string& host, store::DbfFile& dbf) {
    return options.indexes.empty() ? IndexesBeside(host, dbf, true) : GivenIndexes(options.indexes);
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

int RunVerify() {
    store::DbfFile dbf;
    std::string host;
    if (!OpenTable(options.file, &dbf, &host)) return 1;
    std::vector<IndexFile> indexes = WorkIndexes(host, dbf);
    int status = 0;
    std::printf("%s: %ld records\n", BaseName(host).c_str(), static_cast<long>(dbf.RecordCount()));
    for (const IndexFile& index : indexes) {
        store::IndexCheck check = store::VerifyIndexAgainstTable(host, index.path);
        if (check.ok) {
            std::printf("ok    %s: %lld entries, key \"%s\"\n", BaseName(index.path).c_str(),
                        static_cast<long long>(check.entries), index.expression.c_str());
        } else {
            std::printf("WRONG %s: %s\n", BaseName(index.path).c_str(), check.problem.c_str());
            status = 1;
        }
    }
    return status;
}

// --- reindex, pack ----------------------------------------------------------------------------

int RunReindex() {
    store::DbfFile dbf;
    std::string host;
    if (!OpenTable(options.file, &dbf, &host)) return 1;
    std::vector<IndexFile> indexes = WorkIndexes(host, dbf);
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
        if (!store::BuildIndexFromTable(dbf, index.expression, index.path, &progress, &error)) {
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

// Creates a table and appends one record per line of standard input (values separated by
// tabs, in field order; a line starting with "*" and a tab is a deleted record).
int RunLoad() {
    std::vector<WDBASE_FIELD> fields;
    if (!ParseFieldList(options.fields, &fields)) {
        std::fprintf(stderr, "zotool table load: bad --fields \"%s\"\n", options.fields.c_str());
        return 1;
    }
    std::string host = platform::HostPathOrEmpty(options.file);
    std::vector<std::string> names, keys;
    for (const std::string& spec : options.indexes) {
        size_t colon = spec.find(':');
        if (colon == std::string::npos || Directory(spec.substr(0, colon)) != Directory(host)) {
            std::fprintf(stderr, "zotool table load: --index wants FILE.NTX:KEY beside the table\n");
            return 1;
        }
        names.push_back(Stem(spec.substr(0, colon)));
        keys.push_back(spec.substr(colon + 1));
    }
    Wdbase db;
    if (host.empty() || !BindTable(db, host, names, keys) || !db.CreateDb(fields.data()) || !db.Open()) {
        std::fprintf(stderr, "zotool table load: cannot create %s\n", options.file.c_str());
        return 1;
    }
    char line[65536];
    long count = 0;
    while (std::fgets(line, sizeof line, stdin) != nullptr) {
        std::string text(line);
        while (!text.empty() && (text.back() == '\n' || text.back() == '\r')) text.pop_back();
        if (!db.AppendBlank()) return 1;
        size_t at = 0;
        bool deleted = text.compare(0, 2, "*\t") == 0;
        if (deleted) at = 2;
        for (int field = 1; field <= db.FieldCount() && at <= text.size(); ++field) {
            size_t end = text.find('\t', at);
            if (end == std::string::npos) end = text.size();
            db.WriteString(field, text.substr(at, end - at).c_str());
            at = end + 1;
        }
        if (deleted) db.Delete();
        ++count;
    }
    if (!db.Close()) return 1;
    std::printf("%s: %ld records\n", BaseName(host).c_str(), count);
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
            "load", "Create a table and append the records read from standard input (tab-separated values)");
        load->add_option("file", options.file, "the table to create (.DBF)")->required();
        load->add_option("--fields", options.fields, "structure, e.g. \"ID C5, QTY N10.3, BORN D, OK L\"")
            ->required();
        load->add_option("--index", options.indexes, "FILE.NTX:KEY, an index kept while loading");
        zotool::SetAction(*load, RunLoad);

        CLI::App* pack = table.add_subcommand("pack", "Remove deleted records and rebuild the indexes");
        pack->add_option("file", options.file, "the table (.DBF)")->required();
        pack->add_option("--index", options.indexes, "index files to rebuild (default: the table's own)");
        zotool::SetAction(*pack, RunPack);
    });

}  // namespace
