// `zotool dataset`: make a new data set, select one (checked and upgraded to this release's
// table structures), check a data set's directory tree, or derive a child data set.
#include <sys/stat.h>

#include <cstdio>
#include <string>

#include "datasets/gdata_selection.h"
#include "datasets/problem_log.h"
#include "datasets/tree_check.h"
#include "dictionary/table_set_ex.h"
#include "platform/host_path.h"
#include "platform/progress.h"
#include "zotool/command_registry.h"
#include "zotool/dataset_child_command.h"
#include "zotool/given_directory.h"
#include "zotool/shown_path.h"

namespace {

struct Options {
    std::string dir;
    std::string descr;
    std::string version = "1.00";
    int check = 0;
} options;

const char* FailureText(int result) {
    switch (result) {
        case ZO_GDATA_BAD_DIR:
            return "is no directory a data set can be in (missing, relative, or cannot be created)";
        case ZO_GDATA_NO_DATAID:
            return "holds no data id (DATAID in PARAM.DBF)";
        case ZO_GDATA_NO_SETTINGS:
            return "has no settings table PARAM.DBF that can be opened or created";
        case ZO_GDATA_NOT_UPGRADED:
            return "has tables that could not be upgraded; they are as they were (see the upgrade log)";
        default:
            return "cannot be selected";
    }
}

// The size of the upgrade log, to tell whether this run wrote to it.
long LogSize() {
    struct stat st;
    const std::string host = platform::HostPathOrEmpty(ProblemLog::LogFile());
    return !host.empty() && ::stat(host.c_str(), &st) == 0 ? static_cast<long>(st.st_size) : 0;
}

int Report(const char* command, const char* done, int result, const CZotableEx& tables, long logBefore) {
    if (result != ZO_GDATA_SELECTED) {
        std::fprintf(stderr, "zotool dataset %s: %s %s\n", command, zotool::ShownPath(options.dir).c_str(),
                     FailureText(result));
        if (LogSize() != logBefore)
            std::fprintf(stderr, "upgrade log: %s\n", zotool::ShownPath(ProblemLog::LogFile()).c_str());
        return 1;
    }
    std::printf("data set %s: %s (data id %lu)\n", done, zotool::ShownPath(options.dir).c_str(),
                static_cast<unsigned long>(tables.GetDataId()));
    if (LogSize() != logBefore) {
        std::printf("some records were kept as they were: see %s\n",
                    zotool::ShownPath(ProblemLog::LogFile()).c_str());
        return 2;
    }
    return 0;
}

int RunCreate() {
    options.dir = zotool::GivenDirectory(options.dir);
    // The description line: the version in its first six columns, then the description.
    char version[32];
    std::snprintf(version, sizeof version, "%-5s ", options.version.c_str());
    const std::string line = version + options.descr;
    CZotableEx tables;
    const long log_before = LogSize();
    int result;
    {
        platform::TerminalProgress progress;  // its line ends before the result is printed
        result = CreateGData(tables, options.dir, line, &progress, options.check);
    }
    return Report("create", "created", result, tables, log_before);
}

int RunSelect() {
    options.dir = zotool::GivenDirectory(options.dir);
    CZotableEx tables;
    const long log_before = LogSize();
    int result;
    {
        platform::TerminalProgress progress;
        result = SelectGData(tables, options.dir, &progress, options.check);
    }
    return Report("select", "selected", result, tables, log_before);
}

int RunCheck() {
    options.dir = zotool::GivenDirectory(options.dir);
    int result;
    {
        platform::TerminalProgress progress;
        result = Zo_GDataTreeCheck(options.dir, &progress, false, true, true);
    }
    const std::string shown = zotool::ShownPath(options.dir);
    switch (result) {
        case 0:
            std::printf("data set checked: %s: nothing found\n", shown.c_str());
            return 0;
        case 1:
            std::fprintf(stderr, "zotool dataset check: %s holds no data set\n", shown.c_str());
            return 1;
        default:
            std::printf(
                "data set checked: %s: %s (shown above)\n", shown.c_str(),
                result == 2 ? "directories that do not fit its products" : "files that are not its own");
            return result;
    }
}

zotool::CommandRegistrar registrar(
    "dataset", "Create, select (check and upgrade), check or derive a data set", [](CLI::App& dataset) {
        dataset.require_subcommand(1);
        CLI::App* create = dataset.add_subcommand("create", "Create a data set in a new or empty directory");
        create->add_option("dir", options.dir, "its directory (a host path or a stored C:\\... path)")
            ->required();
        create->add_option("--descr", options.descr, "its description")->required();
        create->add_option("--version", options.version, "its version (default 1.00)");
        create->add_option("--check", options.check, "check flags of the selection that follows")
            ->check(CLI::Range(0, 255));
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

        CLI::App* check = dataset.add_subcommand("check", "Check a data set's directories and files");
        check->add_option("dir", options.dir, "its directory")->required();
        zotool::SetAction(*check, RunCheck);

        zotool::AddDatasetChildCommand(dataset);
    });

}  // namespace
