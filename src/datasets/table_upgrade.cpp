#include "datasets/table_upgrade.h"

#include <algorithm>
#include <cctype>
#include <set>
#include <string>
#include <vector>

#include "datasets/data_dir_text.h"
#include "datasets/problem_log.h"
#include "datasets/table_opening.h"
#include "datasets/upgrade_record_patches.h"
#include "datasets/upgrade_summary.h"
#include "dictionary/table_set_ex.h"
#include "platform/file_system.h"
#include "platform/host_path.h"
#include "registry/directories.h"
#include "store/wdbase.h"

namespace {

constexpr int kCountDepthLimitDecision = 16;
constexpr int kCountDepthLimit = 3;

// Older releases named the blend tables' pointer fields after their owner.
constexpr YTABLE_RENAMEFIELD kColorantBlendRenames[] = {
    {"CNT_ID", "PTR_ID"}, {"CNT_CONC", "PTR_CONCP"}, {nullptr, nullptr}};
constexpr YTABLE_RENAMEFIELD kBaseBlendRenames[] = {
    {"BAS_ID", "PTR_ID"}, {"BAS_CONC", "PTR_CONCP"}, {nullptr, nullptr}};

const YTABLE_RENAMEFIELD* RenamesOf(ZOSPEC spec) {
    if (spec == Y_CNT_BLND || spec == Y_SINGLE_BLND) return kColorantBlendRenames;
    if (spec == Y_BAS_BLND) return kBaseBlendRenames;
    return nullptr;
}

std::string Upper(std::string text) {
    for (char& c : text) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return text;
}

class TableUpgrade {
  public:
    TableUpgrade(CZotableEx& tables, platform::ProgressSink* progress, ProblemLog& log, int total)
        : tables_(tables),
          progress_(progress),
          log_(log),
          total_(std::max(total, 1)),
          descr_(tables.GetGdataDescr()) {}

    // The tables that lie in the directory of `level` (for the product and sub-product on
    // which the table set stands).
    void Level(int level) {
        std::string dir;
        if (!tables_.LevelToPath(level, dir) || dir.empty()) return;
        for (int spec = 0; spec < Y_N_MAX; ++spec) {
            const ZOSPEC table = static_cast<ZOSPEC>(spec);
            if (!(tables_.GetLevelMask(tables_.Handle(table)) & level)) continue;
            const std::string file = dir + ZoGetFileInfo(table)->name + ".DBF";
            std::string host;
            // Product directories may be shared: each file is upgraded once.
            if (!platform::HostPath(file, &host) || !platform::FileExists(file) || !seen_.insert(host).second)
                continue;
            One(table, dir);
        }
    }

    bool ok() const { return ok_; }

  private:
    void One(ZOSPEC spec, const std::string& dir) {
        Wdbase* db = tables_.Handle(spec);
        const YTABLE* entry = ZoGetFileInfo(spec);
        ++done_;
        if (progress_ != nullptr) {
            progress_->PostText(platform::kProgressPosition, std::min(100, done_ * 100 / total_), descr_);
            progress_->Text(WithSeparatorsOf(tables_.GetDataDir(), dir + db->GetName(0)));
        }
        // Opened without indexes: an older table may lack the fields today's keys name.
        db->SetFiles(dir.c_str(), entry->name, 0, nullptr, nullptr);
        std::vector<std::string> lines;
        const bool opened = db->Open();
        if (!opened) lines.push_back(UnopenedTableReason(dir + db->GetName(0)));
        const short converted = opened ? tables_.Convert(spec, RenamesOf(spec), lines, false) : -1;
        db->Close();
        db->SetFiles(dir.c_str(), entry->name, entry->idx_count, entry->idx_names, entry->idx_keys);
        std::string problem;
        if (converted < 0) {
            Fail(spec, converted, dir, lines);
            return;
        }
        if (converted > 0) log_.Changed(Name(spec), dir, db->GetName(0), SummariseFieldChanges(lines));
        if (HasRecordPatch(spec)) {
            // The table has today's structure whatever its records hold: a record the patch
            // leaves as it was is logged, and the next selection patches it again.
            if (!db->Open()) {
                Note(spec, -2, dir, {"cannot be opened"});
            } else if (!PatchRecords(spec, *db, &problem)) {
                Note(spec, -2, dir, {problem});
            }
            db->Close();
        }
    }

    static std::string Name(ZOSPEC spec) { return Upper(ZoGetFileInfo(spec)->name); }

    void Note(ZOSPEC spec, int code, const std::string& dir, const std::vector<std::string>& details) {
        log_.Failed(Name(spec), code, dir, tables_.Handle(spec)->GetName(0), details);
    }

    void Fail(ZOSPEC spec, int code, const std::string& dir, const std::vector<std::string>& details) {
        Note(spec, code, dir, details);
        ok_ = false;
    }

    CZotableEx& tables_;
    platform::ProgressSink* progress_;
    ProblemLog& log_;
    const int total_;
    const std::string descr_;
    int done_ = 0;
    bool ok_ = true;
    std::set<std::string> seen_;
};

// Walks the products and, below each, its sub-products, upgrading the tables of their
// directories. The products table itself was upgraded with the data directory.
void UpgradeProductLevels(CZotableEx& tables, TableUpgrade& upgrade) {
    Wdbase* products = tables.Handle(Y_PRODUCTS);
    Wdbase* subprods = tables.Handle(Y_SUBPRODS);
    if (!tables.Open(products)) return;
    for (products->Top(); !products->Eof(); products->Next()) {
        tables.CloseAll(ZO_LEVEL_PRODUCT | ZO_LEVEL_SUBPRODUCT);
        upgrade.Level(ZO_LEVEL_PRODUCT);
        if (!tables.Open(subprods)) continue;
        for (subprods->Top(); !subprods->Eof(); subprods->Next()) {
            tables.CloseAll(ZO_LEVEL_SUBPRODUCT);
            upgrade.Level(ZO_LEVEL_SUBPRODUCT);
        }
    }
}

}  // namespace

bool UpgradeGDataTables(CZotableEx& tables, int decision, platform::ProgressSink* progress, ProblemLog& log) {
    int32_t dirs = 0, files = 0;
    Zo_ScanDir(dirs, files, tables.GetDataDir(), "*.DBF", true,
               decision == kCountDepthLimitDecision ? kCountDepthLimit : 0);
    tables.CloseAll();
    TableUpgrade upgrade(tables, progress, log, files);
    upgrade.Level(ZO_LEVEL_DATA);
    UpgradeProductLevels(tables, upgrade);
    // The workstation's own tables (archive, history, registers) are not the data set's: they
    // have checks of their own that keep fields the dictionary does not list.
    tables.CloseAll();
    return upgrade.ok();
}
