// `zotool dataset`: make a new data set, select one (checked and upgraded to this release's
// table structures), check a data set's directory tree, or derive a child data set.
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <string>
#include <system_error>
#include <vector>

#include "datasets/gdata_selection.h"
#include "datasets/new_data_set_dir.h"
#include "datasets/problem_log.h"
#include "datasets/tree_check.h"
#include "dictionary/table_set_ex.h"
#include "platform/host_path.h"
#include "platform/progress.h"
#include "platform/stored_root.h"
#include "zotool/command_registry.h"
#include "zotool/dataset_child_command.h"
#include "zotool/given_directory.h"
#include "zotool/shown_path.h"

namespace {

// Option values shared by every subcommand in this file: the parser writes them and the Run
// functions and Report read them afterwards. Each Run rewrites `dir` in place through
// GivenDirectory, so every later message shows that form.
struct Options {
    std::string dir;
    std::string descr;
    std::string version = "1.00";
    int check = 0;
    bool force = false;
} options;

// Why `dir` names no directory of its own for a data set; "" when it does.
std::string PlaceReason(const std::string& dir) {
    // ParseStoredRoot gives the kind of root and its length in characters; a relative or
    // incomplete root leaves the data set no fixed place.
    const platform::StoredRoot root = platform::ParseStoredRoot(dir);
    if (root.kind == platform::StoredRootKind::kRelative ||
        root.kind == platform::StoredRootKind::kIncomplete)
        return "names no place of its own: give a drive path (C:\\GDATA\\01) or an absolute directory";
    // When only separators follow the first `root.length` characters, the path is the root itself
    // and is refused.
    if (dir.find_first_not_of("\\/", root.length) == std::string::npos)
        return "names a drive or root itself: a data set needs a directory below it";
    return "";
}

// The one reason why `dir` is no directory a data set can be created in (`creating`) or
// selected from.
std::string BadDirectoryReason(const std::string& dir, bool creating) {
    // The place check comes first, so such a path gets its reason without the disk being touched.
    if (std::string place = PlaceReason(dir); !place.empty()) return place;
    std::string host;
    if (!platform::HostPath(dir, &host)) return "cannot be mapped to a directory of this machine";
    std::error_code error;
    std::filesystem::path at = host;
    // The error_code overloads do not throw: a failed query counts as false and the code falls
    // through to the next reason.
    if (std::filesystem::exists(at, error)) {
        // The directory exists, yet creating or selecting still failed, so no more exact reason
        // can be given.
        return std::filesystem::is_directory(at, error) ? "cannot be used as a data set's directory"
                                                        : "is a file, not a directory";
    }
    // For a select the missing directory is the whole reason; only a create goes on to ask why it
    // could not be made.
    if (!creating) return "does not exist";
    // The nearest existing directory on the way says why the rest cannot be made.
    while (at.has_parent_path() && at != at.parent_path() && !std::filesystem::exists(at, error))
        at = at.parent_path();
    // The walk stops at the first path that exists or at the top; for /a/b/c with only /a present,
    // `at` ends at /a, and its kind and write permission give the reason.
    if (!std::filesystem::is_directory(at, error)) return "cannot be created: " + at.string() + " is a file";
    // access() checks write permission for the process's real user.
    if (::access(at.c_str(), W_OK) != 0) return "cannot be created: " + at.string() + " is not writable";
    // The nearest existing ancestor is a writable directory, so no more exact reason is known.
    return "cannot be created";
}

// Text for selection results other than ZO_GDATA_BAD_DIR, which Report explains from the path
// instead; any other code gets the general text.
const char* FailureText(int result) {
    switch (result) {
        case ZO_GDATA_NO_DATAID:
            return "holds no data id (DATAID in PARAM.DBF)";
        case ZO_GDATA_NO_SETTINGS:
            return "has no settings table PARAM.DBF that can be opened or created";
        case ZO_GDATA_NOT_UPGRADED:
            return "has tables that could not be upgraded; they are as they were";
        default:
            return "cannot be selected";
    }
}

// An empty list prints nothing, not even its heading.
void PrintEntries(std::FILE* out, const char* heading, const std::vector<std::string>& entries) {
    if (entries.empty()) return;
    std::fprintf(out, "%s\n", heading);
    for (const std::string& entry : entries) std::fprintf(out, "  %s\n", entry.c_str());
}

// The result line, then the tables the upgrade changed and those it could not handle, as the
// upgrade log has them.
int Report(const char* command, const char* done, int result, const CZotableEx& tables,
           const ProblemLog& noted) {
    // The log path is worked out before the branch because both the failure and the success output
    // may name it.
    const std::string log = zotool::ShownPath(ProblemLog::LogFile());
    if (result != ZO_GDATA_SELECTED) {
        const std::string why = result == ZO_GDATA_BAD_DIR
                                    ? BadDirectoryReason(options.dir, std::string(command) == "create")
                                    : FailureText(result);
        std::fprintf(stderr, "zotool dataset %s: %s %s\n", command, zotool::ShownPath(options.dir).c_str(),
                     why.c_str());
        PrintEntries(stderr, "tables left as they were:", noted.failures());
        if (!noted.empty()) std::fprintf(stderr, "upgrade log: %s\n", log.c_str());
        return 1;
    }
    // The data id is read from the tables the call filled, so it is the id actually found or made.
    std::printf("data set %s: %s (data id %lu)\n", done, zotool::ShownPath(options.dir).c_str(),
                static_cast<unsigned long>(tables.GetDataId()));
    PrintEntries(stdout, "tables upgraded:", noted.changes());
    // On success the same failure list appears under a different heading: those records were kept
    // unchanged.
    PrintEntries(stdout, "records kept as they were:", noted.failures());
    if (!noted.empty()) std::printf("upgrade log: %s\n", log.c_str());
    // Exit 2 marks a data set that was selected while the log holds failures, apart from a clean 0
    // and a failed 1.
    return noted.failures().empty() ? 0 : 2;
}

int RunCreate() {
    // The directory is resolved before anything else, so the obstacle check, the creation and
    // Report all use the same path.
    options.dir = zotool::GivenDirectory(options.dir);
    // A new data set goes into a new or empty directory: anything else there would be mixed
    // with it, and a data set there would lose its description.
    const std::vector<std::string> obstacles =
        PlaceReason(options.dir).empty() ? NewDataSetObstacles(options.dir) : std::vector<std::string>{};
    // Obstacles are looked for only when the path has a place of its own; otherwise the list stays
    // empty and Report later explains the failure through PlaceReason. --force skips only this
    // refusal.
    if (!obstacles.empty() && !options.force) {
        std::string listed;
        // Joins the obstacles with ", ": {"A", "B"} becomes "A, B".
        for (const std::string& obstacle : obstacles) listed += (listed.empty() ? "" : ", ") + obstacle;
        std::fprintf(stderr,
                     "zotool dataset create: %s is not empty (it holds %s): nothing written; --force creates "
                     "the data set there anyway\n",
                     zotool::ShownPath(options.dir).c_str(), listed.c_str());
        return 1;
    }
    // The description line: the version in its first six columns, then the description.
    char version[32];
    // "%-5s " left-aligns the version in five columns and adds a blank, so "1.00" becomes "1.00
    // "; a longer version is kept whole (up to 31 characters) and moves the description right.
    std::snprintf(version, sizeof version, "%-5s ", options.version.c_str());
    const std::string line = version + options.descr;
    CZotableEx tables;
    ProblemLog noted;
    int result;
    {
        platform::TerminalProgress progress;  // its line ends before the result is printed
        // The check flags pass through unchanged; creating reports through the same result codes
        // and log as selecting, so Report serves both.
        result = CreateGData(tables, options.dir, line, &progress, options.check, &noted);
    }
    return Report("create", "created", result, tables, noted);
}

int RunSelect() {
    options.dir = zotool::GivenDirectory(options.dir);
    CZotableEx tables;
    ProblemLog noted;
    int result;
    {
        // The braces limit the progress display to the selection, so its line has ended before
        // Report writes.
        platform::TerminalProgress progress;
        result = SelectGData(tables, options.dir, &progress, options.check, &noted);
    }
    return Report("select", "selected", result, tables, noted);
}

int RunCheck() {
    options.dir = zotool::GivenDirectory(options.dir);
    std::vector<std::string> findings;
    int result;
    {
        platform::TerminalProgress progress;  // its line ends before the findings are printed
        // The findings are only collected here and are printed once the progress line has ended.
        result = Zo_GDataTreeCheck(options.dir, &progress, false, true, true, &findings);
    }
    const std::string shown = zotool::ShownPath(options.dir);
    // Result 1 stops before any findings are printed.
    if (result == 1) {
        std::fprintf(stderr, "zotool dataset check: %s holds no data set\n", shown.c_str());
        return 1;
    }
    for (const std::string& finding : findings) std::printf("%s\n", finding.c_str());
    switch (result) {
        case 0:
            std::printf("data set checked: %s: %s\n", shown.c_str(),
                        findings.empty() ? "nothing found" : "directories created (listed above)");
            return 0;
        default:
            std::printf(
                "data set checked: %s: %s (listed above)\n", shown.c_str(),
                result == 2 ? "directories that do not fit its products" : "files that are not its own");
            // The exit code is the check's own result, so 2 and any other value reach the caller
            // unchanged.
            return result;
    }
}

// Constructing this static object registers `dataset`; the lambda builds its subcommands, each
// bound to its Run function and to the shared options.
zotool::CommandRegistrar registrar(
    "dataset", "Create, select (check and upgrade), check or derive a data set", [](CLI::App& dataset) {
        // Exactly one subcommand is required, so a bare `zotool dataset` is a usage error.
        dataset.require_subcommand(1);
        CLI::App* create = dataset.add_subcommand("create", "Create a data set in a new or empty directory");
        create->add_option("dir", options.dir, "its directory (a host path or a stored C:\\... path)")
            ->required();
        create->add_option("--descr", options.descr, "its description")->required();
        create->add_option("--version", options.version, "its version (default 1.00)");
        create->add_option("--check", options.check, "check flags of the selection that follows")
            ->check(CLI::Range(0, 255));
        create->add_flag("--force", options.force,
                         "create it even in a directory holding other files or a data set (kept; tables "
                         "it shares are kept and upgraded)");
        zotool::SetAction(*create, RunCreate);

        CLI::App* select = dataset.add_subcommand(
            "select", "Select a data set: check it once per release and upgrade its tables");
        select->add_option("dir", options.dir, "its directory")->required();
        select
            ->add_option("--check", options.check,
                         "1 tree check, +2 its directory step, +4 trace findings, 16 no check "
                         "(default: check when this release has not)")
            ->check(CLI::Range(0, 255));
        zotool::SetAction(*select, RunSelect);

        CLI::App* check = dataset.add_subcommand(
            "check", "Check a data set's directories and files, and create missing product directories");
        check->add_option("dir", options.dir, "its directory")->required();
        zotool::SetAction(*check, RunCheck);

        // `child` is added from its own file, with options of its own.
        zotool::AddDatasetChildCommand(dataset);
    });

}  // namespace
