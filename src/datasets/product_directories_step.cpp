// Second step of the tree check: every product and sub-product gets its directory.
#include "datasets/data_dir_text.h"
#include "datasets/product_walk.h"
#include "datasets/tree_check_steps.h"
#include "formula/c_format.h"
#include "platform/file_system.h"

namespace {

enum class DirectoryState { kThere, kCreated, kNone };

// The directory of `level` for the record the table set stands on, created when missing; shows
// `title`, followed by " *" when the directory was created. kNone when the record's directory is
// refused or cannot be created (reported).
DirectoryState EnsureDirectory(CZotableEx& tables, int level, Wdbase& record, const std::string& title,
                               TreeReport& report) {
    std::string directory;
    if (!tables.LevelToPath(level, directory)) {
        report.Finding(
            FormatC("%s : directory \"%s\" refused", title.c_str(), record.Read("PATH", 1, 1).c_str()));
        return DirectoryState::kNone;
    }
    if (platform::IsDirectory(directory)) {
        report.Show(title);
        return DirectoryState::kThere;
    }
    if (!platform::MakeDirectory(directory)) {
        report.Finding(FormatC("%s : directory %s cannot be created", title.c_str(), directory.c_str()));
        return DirectoryState::kNone;
    }
    report.Repaired(title + " *",
                    title + " : directory " + WithSeparatorsOf(directory, directory) + " created");
    return DirectoryState::kCreated;
}

}  // namespace

void CreateProductDirectories(const std::string& dir, TreeReport& report) {
    CZotableEx tables;
    tables.SetDataDir(dir);
    if (OpenTable(tables, Y_PRODUCTS) != TableOpening::kOpened) return;
    const int32_t count = tables.Handle(Y_PRODUCTS)->RecCount();
    int32_t done = 0;
    ForEachProduct(tables, [&](Wdbase& product) {
        const std::string title = product.Read("DESCR", 1, 1);
        // A product directory made just now has no sub-product directories to look at yet.
        if (EnsureDirectory(tables, ZO_LEVEL_PRODUCT, product, title, report) == DirectoryState::kThere) {
            ForEachSubProduct(tables, [&](Wdbase& subproduct) {
                EnsureDirectory(tables, ZO_LEVEL_SUBPRODUCT, subproduct,
                                title + " : " + subproduct.Read("DESCR", 1, 1), report);
            });
        }
        report.Position(static_cast<long>(++done) * 100 / count);
    });
    tables.CloseAll();
}
