// First step of the tree check: the tree's directories against the products and sub-products.
#include <vector>

#include "datasets/data_dir_text.h"
#include "datasets/product_walk.h"
#include "datasets/tree_check_steps.h"
#include "formula/c_format.h"
#include "platform/ascii_case.h"
#include "platform/file_system.h"

namespace {

// Reports the subdirectories of `parent` that none of `names` (PATH fields) names.
void ReportUnnamedDirectories(const std::string& parent, const std::vector<std::string>& names,
                              const char* owner, TreeReport& report) {
    for (const platform::DirEntry& entry : platform::ListDirectory(parent, "*")) {
        if (!entry.is_directory) continue;
        bool named = false;
        for (const std::string& name : names) named = named || platform::EqualsIgnoringCase(name, entry.name);
        if (!named)
            report.Finding(WithSeparatorsOf(parent, parent + entry.name) + " : directory of no " + owner);
    }
}

// Reports a record whose directory is refused, shows one that is missing; true when the
// directory is there.
bool CheckRecordDirectory(CZotableEx& tables, int level, Wdbase& record, const std::string& title,
                          TreeReport& report, std::string& directory) {
    if (!tables.LevelToPath(level, directory)) {
        report.Finding(
            FormatC("%s : directory \"%s\" refused", title.c_str(), record.Read("PATH", 1, 1).c_str()));
        return false;
    }
    if (platform::IsDirectory(directory)) return true;
    // Not a fault of the tree: the next step makes the directory.
    report.Show(title + " : directory " + WithSeparatorsOf(directory, directory) + " missing");
    return false;
}

void CheckProduct(CZotableEx& tables, Wdbase& product, TreeReport& report) {
    const std::string title = product.Read("DESCR", 1, 1);
    std::string productDir;
    if (!CheckRecordDirectory(tables, ZO_LEVEL_PRODUCT, product, title, report, productDir)) return;
    std::vector<std::string> names;
    const TableOpening opening = ForEachSubProduct(tables, [&](Wdbase& subproduct) {
        names.push_back(subproduct.Read("PATH", 1, 1));
        const std::string subTitle = title + " : " + subproduct.Read("DESCR", 1, 1);
        std::string subproductDir;
        CheckRecordDirectory(tables, ZO_LEVEL_SUBPRODUCT, subproduct, subTitle, report, subproductDir);
    });
    if (opening == TableOpening::kFailed) report.Finding(title + " : SUBPRODS.DBF cannot be opened");
    ReportUnnamedDirectories(productDir, names, "sub-product", report);
}

}  // namespace

bool CheckTreeDirectories(const std::string& dir, TreeReport& report) {
    CZotableEx tables;
    tables.SetDataDir(dir);
    const TableOpening opening = OpenTable(tables, Y_PRODUCTS);
    if (opening == TableOpening::kFailed) report.Finding(dir + "PRODUCTS.DBF cannot be opened");
    if (opening != TableOpening::kOpened) return report.clean();
    std::vector<std::string> names;
    ForEachProduct(tables, [&](Wdbase& product) {
        names.push_back(product.Read("PATH", 1, 1));
        CheckProduct(tables, product, report);
    });
    tables.CloseAll();
    ReportUnnamedDirectories(dir, names, "product", report);
    return report.clean();
}
