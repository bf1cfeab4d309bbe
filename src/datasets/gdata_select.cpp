#include "datasets/data_dir_text.h"
#include "datasets/gdata_selection.h"
#include "datasets/problem_log.h"
#include "datasets/program_signature.h"
#include "datasets/progress_frame.h"
#include "datasets/table_upgrade.h"
#include "datasets/tree_check.h"
#include "dictionary/table_set_ex.h"
#include "platform/file_system.h"

namespace {

constexpr int kCheckTree = 1;
constexpr int kCheckDirectories = 2;
constexpr int kTraceFindings = 4;

// The check flags given, or for none, a tree check when this program (or version) has not
// checked the data set yet.
int CheckDecision(CZotableEx& tables, int checkFlags) {
    if (checkFlags != 0) return checkFlags;
    std::string last, current;
    return NeedsAdvancedCheck(tables, last, current) ? kCheckTree : 0;
}

int Select(CZotableEx& tables, const std::string& dir, platform::ProgressSink* progress, int checkFlags,
           ProblemLog& log) {
    tables.CloseAll();
    if (dir.empty() || !platform::IsDirectory(dir)) return ZO_GDATA_BAD_DIR;
    tables.SetDataDir(dir);
    if (!tables.Exist(Y_PARAM)) return ZO_GDATA_NO_SETTINGS;
    tables.AlignTable(dir, 0, 0);
    if (tables.GetDataId() == 0) return ZO_GDATA_NO_DATAID;

    const int decision = CheckDecision(tables, checkFlags);
    if (decision & kCheckTree) {
        Zo_GDataTreeCheck(tables.GetDataDir(), progress, (decision & kTraceFindings) != 0,
                          (decision & kCheckDirectories) != 0, true);
    }
    const bool upgraded = UpgradeGDataTables(tables, decision, progress, log);
    log.Write(ProblemLog::LogFile());
    // A table left in an older structure would be read with the wrong fields: the data set is
    // not selected, and not recorded as checked, until a selection upgrades every table.
    if (!upgraded) return ZO_GDATA_NOT_UPGRADED;
    if (!tables.Exist(Y_COLORKEY)) tables.Create(Y_COLORKEY);
    if (decision != 0) {
        std::string value, comment;
        tables.GetParamLastCheck(value, comment);
        tables.SetParamLastCheck(value, GetSignature());
    }
    tables.CloseAll();
    return ZO_GDATA_SELECTED;
}

}  // namespace

int SelectGData(CZotableEx& tables, std::string dir, platform::ProgressSink* progress, int checkFlags,
                ProblemLog* noted) {
    ProgressFrame frame(progress);
    ProblemLog log;
    const int result = Select(tables, DataDirText(std::move(dir)), progress, checkFlags, log);
    if (noted != nullptr) *noted = log;
    if (result != ZO_GDATA_SELECTED) tables.ClearDataSet();
    return result;
}
