// zotool: the library's command-line face. Subcommands live in cmd_<name>.cpp files and register
// themselves (command_registry.h).
#include <CLI/CLI.hpp>
#include <cstdio>
#include <string>
#include <vector>

#include "platform/trace.h"
#include "zotool/command_registry.h"

namespace {

// Exit status of every command: 0 done, 1 the command failed or found a fault, and this one when
// the command line itself is wrong, whatever CLI11 would say, so scripts can tell the two apart.
constexpr int kUsageError = 2;
constexpr const char* kExitStatusHelp =
    "Exit status: 0 when done, 1 when the command failed or found a fault, 2 when the command line is "
    "wrong.";

// The deepest subcommand named on the command line ("table" for `zotool table`, "reindex" for
// `zotool table reindex`), or the program itself when none was.
const CLI::App* ChosenCommand(const CLI::App& app) {
    const CLI::App* chosen = &app;
    for (;;) {
        const auto subcommands = chosen->get_subcommands();
        if (subcommands.empty()) return chosen;
        chosen = subcommands.front();
    }
}

// "zotool datasets register": how a person types the command.
std::string CommandLineName(const CLI::App& command) {
    std::string name = command.get_name();
    for (const CLI::App* parent = command.get_parent(); parent != nullptr; parent = parent->get_parent()) {
        name = parent->get_name() + " " + name;
    }
    return name;
}

std::string SubcommandNames(const CLI::App& command) {
    std::string names;
    for (const CLI::App* sub : command.get_subcommands([](const CLI::App*) { return true; })) {
        names += (names.empty() ? "" : ", ") + sub->get_name();
    }
    return names;
}

// A word nobody took while `command`, the deepest one named, expected one of its subcommands: a
// mistyped command word. "" when `command` has no subcommands (a word left over there is an extra
// argument, and CLI11's own text says so).
std::string UnknownCommandWord(const CLI::App& app, const CLI::App& command) {
    if (SubcommandNames(command).empty()) return "";
    for (const std::string& word : app.remaining(true)) {
        if (!word.empty() && word[0] != '-') return word;
    }
    return "";
}

// Every usage error names the command it concerns and where its help is: CLI11's own texts say
// neither, and for `zotool table bogus` would only say that a subcommand is required.
int ReportUsageError(const CLI::App& app, const CLI::ParseError& error) {
    const CLI::App& command = *ChosenCommand(app);
    const std::string name = CommandLineName(command);
    const std::string unknown = UnknownCommandWord(app, command);
    if (!unknown.empty()) {
        std::fprintf(stderr, "%s: unknown command \"%s\" (its commands: %s)\n", name.c_str(), unknown.c_str(),
                     SubcommandNames(command).c_str());
    } else {
        std::fprintf(stderr, "%s: %s\n", name.c_str(), error.what());
    }
    std::fprintf(stderr, "Run `%s --help` for more information.\n", name.c_str());
    return kUsageError;
}

}  // namespace

int main(int argc, char** argv) {
    CLI::App app("zotool: colour-formula data sets of a tinting point of sale", "zotool");
    app.set_version_flag("--version", "zotool " ZO_VERSION);
    app.footer(kExitStatusHelp);
    bool trace = false;
    app.add_flag("--trace", trace, "Print the library's trace messages on stderr");
    app.require_subcommand(0, 1);
    app.fallthrough();  // `zotool demo --trace` works as well as `zotool --trace demo`
    zotool::AddRegisteredCommands(app);

    try {
        app.parse(argc, argv);
    } catch (const CLI::ParseError& e) {
        // --help and --version arrive as "errors" that succeed.
        if (e.get_exit_code() == static_cast<int>(CLI::ExitCodes::Success)) return app.exit(e);
        return ReportUsageError(app, e);
    }
    if (trace) platform::SetTraceToStderr(true);

    const CLI::App* chosen = ChosenCommand(app);
    if (const zotool::Action* action = zotool::FindAction(chosen)) return (*action)();
    // A command group without an action of its own: show what it offers (a group named alone is
    // a command line left unfinished).
    std::fputs(chosen->help().c_str(), chosen == &app ? stdout : stderr);
    return chosen == &app ? 0 : kUsageError;
}
