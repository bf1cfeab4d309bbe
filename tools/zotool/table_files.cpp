/*
 * Path splitting, table opening and index inspection for the table commands. OpenTable maps a
 * stored path to a host path. It refuses an unmappable path, a directory or a file the store
 * cannot open, each with a message on stderr, and only warns when the header counts more records
 * than the file holds. InspectIndex judges an index in steps: a directory or an unreadable file is
 * damaged and an absent file is missing. A readable index is usable only when its key compiles
 * against the table and yields keys of the index's size; otherwise it is foreign.
 */
#include "zotool/table_files.h"

#include <cstdio>
#include <memory>

#include "platform/file_system.h"
#include "platform/host_path.h"
#include "store/dbf_record_view.h"
#include "store/key_encoding.h"
#include "store/ntx/ntx_file.h"
#include "store/wdbase_verify.h"

namespace zotool {

// "/a/b.dbf" gives "/a/" and "b.dbf" gives "./".
std::string Directory(const std::string& path) {
    size_t slash = path.find_last_of('/');
    return slash == std::string::npos ? "./" : path.substr(0, slash + 1);
}

std::string BaseName(const std::string& path) {
    size_t slash = path.find_last_of('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

// Only the last dot is cut, so "/a/b.c.dbf" gives "b.c".
std::string Stem(const std::string& path) {
    std::string base = BaseName(path);
    size_t dot = base.find_last_of('.');
    return dot == std::string::npos ? base : base.substr(0, dot);
}

bool OpenTable(const char* command, const std::string& file, store::DbfFile* dbf, std::string* host,
               bool for_writing) {
    *host = platform::HostPathOrEmpty(file);
    // This reason stands when mapping yields no path; the directory check and Open may replace it.
    std::string error = "cannot map the path";
    const bool directory = !host->empty() && platform::IsDirectory(*host);
    if (directory) error = "is a directory, not a table";
    if (host->empty() || directory || !dbf->Open(*host, !for_writing, &error)) {
        std::fprintf(stderr, "zotool table %s: %s: %s\n", command, file.c_str(), error.c_str());
        return false;
    }
    // A short file is reported, but the table still opens and the command goes on with the records
    // present.
    const std::string missing = MissingRecords(*dbf);
    if (!missing.empty())
        std::fprintf(stderr, "zotool table %s: %s: %s\n", command, file.c_str(), missing.c_str());
    return true;
}

std::string MissingRecords(const store::DbfFile& dbf) {
    const uint32_t counted = dbf.Header().record_count;
    const uint32_t held = static_cast<uint32_t>(dbf.RecordCount());
    // A file holding more records than its header counts is not reported.
    if (counted <= held) return "";
    return "header says " + std::to_string(counted) + " records, file holds " + std::to_string(held);
}

namespace {

// The store names the file in its reasons; the callers name it already.
std::string WithoutPath(const std::string& error, const std::string& path) {
    const std::string prefix = path + ": ";
    return error.compare(0, prefix.size(), prefix) == 0 ? error.substr(prefix.size()) : error;
}

}  // namespace

IndexFile InspectIndex(const std::string& path, store::DbfFile& dbf) {
    // Every early return below, except the one for a missing file, leaves the index marked
    // damaged.
    IndexFile index{path, "", "", IndexState::kDamaged, ""};
    if (platform::IsDirectory(path)) {
        index.problem = "is a directory, not an index file";
        return index;
    }
    if (!platform::FileExists(path)) {
        index.state = IndexState::kMissing;
        index.problem = "does not exist";
        return index;
    }
    index.problem = store::IndexHeaderProblem(path);
    store::NtxFile ntx;
    if (index.problem.empty() && !ntx.Open(path, true)) index.problem = WithoutPath(ntx.Error(), path);
    if (!index.problem.empty()) return index;
    index.expression = ntx.Expression();
    store::DbfRecordView view(dbf);
    // The key is compiled against an all-blank record numbered 0, only to learn the key size it
    // yields for this table's fields.
    std::string blank(static_cast<size_t>(dbf.RecordLength()), ' ');
    view.Set(blank.data(), 0);
    std::string error;
    std::unique_ptr<store::IndexKey> key = store::IndexKey::Compile(index.expression, view, &error);
    index.state = IndexState::kForeign;
    if (key == nullptr) {
        index.problem = "key \"" + index.expression + "\": " + error;
    } else if (key->KeySize() != ntx.KeySize()) {
        index.problem = "key \"" + index.expression + "\" makes " + std::to_string(key->KeySize()) +
                        "-byte keys of this table, the index holds " + std::to_string(ntx.KeySize()) +
                        "-byte keys";
    } else {
        index.state = IndexState::kUsable;
    }
    return index;
}

}  // namespace zotool
