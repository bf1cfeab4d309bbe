/*
 * Reads a child data set's definition file, prints what it describes and, with --build, makes the
 * child from it. Run reads the definition first and stops on a read failure. Show then prints from
 * the same Zo_GDataChild, and only a build goes on to CreateChild under a progress display. The
 * exit code is 1 for a failed read or build, 3 for rules that applied to no table unless
 * --ignore-unused-rules is given, 2 when the child log notes more than those rules, and 0
 * otherwise. AddDatasetChildCommand hangs the `child` subcommand under `dataset` and binds the
 * options below.
 */
#include <cstdio>
#include <map>
#include <string>
#include <vector>

#include "datasets/gdata_child.h"
#include "datasets/problem_log.h"
#include "platform/progress.h"
#include "zotool/command_registry.h"
#include "zotool/dataset_child_command.h"
#include "zotool/given_directory.h"
#include "zotool/shown_path.h"

namespace {

// Filled by the parser and read by Run.
struct Options {
    std::string definition;
    bool build = false;
    bool ignoreUnusedRules = false;
} options;

// Text for CreateChild results other than ZO_CHILD_DONE; any unknown code gets the general build
// failure.
const char* FailureText(int result) {
    switch (result) {
        case ZO_CHILD_BAD_DIR:
            return "names a child directory that cannot hold a child (relative, a drive itself, a link, "
                   "or inside the parent or holding it)";
        case ZO_CHILD_NO_DATAID:
            return "names a parent (or makes a child) without a data id";
        case ZO_CHILD_NOT_DATA_SET:
            return "names a child directory that holds something else than a data set: left alone";
        case ZO_CHILD_RULES_FAILED:
            return "holds rules that could not be applied; the former child is as it was";
        default:
            return "could not be built; the former child is as it was";
    }
}

// The rule cards by key ("SELECT  =" 3, "PRUNE   ." 1, ...).
std::map<std::string, int> RuleCounts(const Zo_GDataChild& child) {
    std::map<std::string, int> counts;
    for (const std::string& line : child.GetCards()) {
        // A card is counted unless its section is "00000000" and its table field is all blanks.
        const Zo_GDataChild::Card card = Zo_GDataChild::SplitCard(line);
        if (card.section != "00000000" || card.table.find_first_not_of(' ') != std::string::npos)
            ++counts[card.key];
    }
    // std::map orders the keys, so Show prints the rule counts sorted by key.
    return counts;
}

void Show(const Zo_GDataChild& child) {
    std::string from, to, descr;
    bool own_id = false;
    child.GetInfo(&from, &to, &descr, &own_id);
    std::printf("parent:      %s\n", zotool::ShownPath(from).c_str());
    std::printf("child:       %s\n", zotool::ShownPath(to).c_str());
    std::printf("description: %s\n", descr.c_str());
    // Without its own id the child shares the parent's, and no id is printed.
    std::printf("data id:     %s\n", own_id ? child.GetChildDataId().c_str() : "the parent's");
    for (const auto& [key, count] : RuleCounts(child)) std::printf("rules %s %d\n", key.c_str(), count);
}

int Run() {
    // The definition file's path is resolved like a directory argument, so host and stored paths
    // are both accepted.
    const std::string file = zotool::GivenDirectory(options.definition);
    Zo_GDataChild child;
    if (!child.Read(file)) {
        std::fprintf(stderr, "zotool dataset child: %s is no child definition that can be read: it %s\n",
                     zotool::ShownPath(file).c_str(), child.ReadProblem().c_str());
        return 1;
    }
    Show(child);
    // Without --build the definition is only shown and nothing is written.
    if (!options.build) return 0;
    int result;
    {
        platform::TerminalProgress progress;  // its line ends before the result is printed
        result = child.CreateChild(&progress, true);
    }
    const std::string log = zotool::ShownPath(ProblemLog::LogFile(ProblemLog::kChildSuffix));
    if (result != ZO_CHILD_DONE) {
        std::fprintf(stderr, "zotool dataset child: %s %s\n", zotool::ShownPath(file).c_str(),
                     FailureText(result));
        // The log is named only when something was logged.
        if (child.LoggedProblems() > 0) std::fprintf(stderr, "child log: %s\n", log.c_str());
        return 1;
    }
    std::string to;
    // Only the child's directory is needed; null pointers ask for no other field.
    child.GetInfo(nullptr, &to, nullptr, nullptr);
    std::printf("child data set built: %s\n", zotool::ShownPath(to).c_str());
    const std::vector<std::string>& unused = child.UnusedRules();
    for (const std::string& rule : unused) std::printf("rule applied to no table: %s\n", rule.c_str());
    // The log is pointed to only when it holds more entries than there are unused rules: with 3
    // logged and 2 unused, it is.
    if (child.LoggedProblems() > unused.size())
        std::printf("the child log notes what was left out: see %s\n", log.c_str());
    // A rule that applies nowhere is usually a misspelt table or level: the child is not what
    // its definition meant.
    if (!unused.empty() && !options.ignoreUnusedRules) {
        std::fprintf(stderr,
                     "zotool dataset child: %zu rule(s) applied to no table (--ignore-unused-rules "
                     "accepts that)\n",
                     unused.size());
        // Exit 3 takes precedence over exit 2.
        return 3;
    }
    return child.LoggedProblems() > unused.size() ? 2 : 0;
}

}  // namespace

namespace zotool {

// Adds `child` under the `dataset` command; CLI11 fills the options above before Run is called.
void AddDatasetChildCommand(CLI::App& dataset) {
    CLI::App* child = dataset.add_subcommand(
        "child", "Show a child data set's definition; with --build, make the child it describes");
    child->add_option("definition", options.definition, "the definition file (a host path or a stored path)")
        ->required();
    child->add_flag("--build", options.build,
                    "copy the parent, prune it and apply the rules; the former child is replaced only "
                    "when the new one is whole");
    child->add_flag("--ignore-unused-rules", options.ignoreUnusedRules,
                    "exit 0 even when some rules applied to no table (they are listed all the same)");
    SetAction(*child, Run);
}

}  // namespace zotool
