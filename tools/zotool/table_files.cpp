#include "zotool/table_files.h"

#include "platform/file_system.h"
#include "store/dbf_record_view.h"
#include "store/key_encoding.h"
#include "store/ntx/ntx_file.h"
#include "store/wdbase_verify.h"

namespace zotool {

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

IndexFile InspectIndex(const std::string& path, store::DbfFile& dbf) {
    IndexFile index{path, "", ""};
    index.problem = store::IndexHeaderProblem(path);
    store::NtxFile ntx;
    if (index.problem.empty() && !ntx.Open(path, true)) index.problem = ntx.Error();
    if (!index.problem.empty()) return index;
    index.expression = ntx.Expression();
    store::DbfRecordView view(dbf);
    std::string blank(static_cast<size_t>(dbf.RecordLength()), ' ');
    view.Set(blank.data(), 0);
    std::string error;
    if (store::IndexKey::Compile(index.expression, view, &error) == nullptr) {
        index.problem = "key \"" + index.expression + "\": " + error;
    }
    return index;
}

std::vector<IndexFile> IndexesBeside(const std::string& host, store::DbfFile& dbf, bool own_only) {
    std::vector<IndexFile> found;
    std::string dir = Directory(host);
    std::string stem = Stem(host);
    for (const platform::DirEntry& entry : platform::ListDirectory(dir, "*.NTX")) {
        if (entry.is_directory) continue;
        if (own_only && !platform::MatchWildcard(stem + "*", Stem(entry.name))) continue;
        IndexFile index = InspectIndex(dir + entry.name, dbf);
        if (own_only || index.problem.empty()) found.push_back(std::move(index));
    }
    return found;
}

}  // namespace zotool
