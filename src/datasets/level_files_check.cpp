// Third step of the tree check: files in the level directories that are not the data set's.
#include <set>
#include <string_view>

#include "datasets/data_dir_text.h"
#include "datasets/product_walk.h"
#include "datasets/tree_check_steps.h"
#include "platform/ascii_case.h"
#include "platform/file_system.h"

namespace {

constexpr std::string_view kOwnFiles[] = {"FVERS.DAT", "TANKS.DBF", "DISPS.DBF"};
// The store's working files beside a table or index ("CNTS.DBF.~zo.w.12.1") belong to it.
constexpr std::string_view kStoreSideMark = ".~ZO.";

std::string Upper(std::string text) {
    for (char& c : text) c = platform::AsciiUpper(c);
    return text;
}

// Whether `name` (upper case) belongs to the data set, among the tables `tables` (upper-case
// names without extension) of its directory.
bool BelongsToDataSet(std::string_view name, const std::set<std::string, std::less<>>& tables) {
    for (std::string_view own : kOwnFiles) {
        if (name == own) return true;
    }
    name = name.substr(0, name.find(kStoreSideMark));
    const size_t dot = name.rfind('.');
    if (dot == std::string_view::npos) return false;
    const std::string_view base = name.substr(0, dot), extension = name.substr(dot + 1);
    if (extension == "DBF") return true;
    if (extension != "NTX") return false;
    if (tables.count(base) != 0) return true;
    const int32_t spec = ZoSpecOfIndex(base);
    return spec >= 0 && tables.count(Upper(ZoGetFileInfo(spec)->name)) != 0;
}

void ReportForeignFiles(const std::string& directory, TreeReport& report) {
    const std::vector<platform::DirEntry> entries = platform::ListDirectory(directory, "*");
    std::set<std::string, std::less<>> tables;
    for (const platform::DirEntry& entry : entries) {
        const std::string name = Upper(entry.name);
        if (!entry.is_directory && name.size() > 4 && name.compare(name.size() - 4, 4, ".DBF") == 0)
            tables.insert(name.substr(0, name.size() - 4));
    }
    for (const platform::DirEntry& entry : entries) {
        if (!entry.is_directory && !BelongsToDataSet(Upper(entry.name), tables))
            report.Finding(WithSeparatorsOf(directory, directory + entry.name) +
                           " : not a file of the data set");
    }
}

}  // namespace

bool CheckLevelFiles(const std::string& dir, TreeReport& report) {
    // Sub-products may share a directory; each is looked at once.
    std::set<std::string> seen;
    auto check = [&](const std::string& directory) {
        if (seen.insert(Upper(directory)).second) ReportForeignFiles(directory, report);
    };
    check(dir);
    CZotableEx tables;
    tables.SetDataDir(dir);
    if (OpenTable(tables, Y_PRODUCTS) != TableOpening::kOpened) return report.clean();
    auto checkLevel = [&](int level) {
        std::string directory;
        if (tables.LevelToPath(level, directory) && platform::IsDirectory(directory)) check(directory);
    };
    ForEachProduct(tables, [&](Wdbase&) {
        checkLevel(ZO_LEVEL_PRODUCT);
        ForEachSubProduct(tables, [&](Wdbase&) { checkLevel(ZO_LEVEL_SUBPRODUCT); });
    });
    tables.CloseAll();
    return report.clean();
}
