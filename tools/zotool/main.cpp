// zotool: the library's command-line face. Subcommands live in cmd_<name>.cpp files and register
// themselves (command_registry.h).
#include <CLI/CLI.hpp>
#include <cstdio>

#include "platform/trace.h"
#include "zotool/command_registry.h"

namespace {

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

}  // namespace

int main(int argc, char** argv) {
    CLI::App app("zotool: colour-formula data sets of a tinting point of sale", "zotool");
    app.set_version_flag("--version", "zotool " ZO_VERSION);
    bool trace = false;
    app.add_flag("--trace", trace, "Print the library's trace messages on stderr");
    app.require_subcommand(0, 1);
    app.fallthrough();  // `zotool demo --trace` works as well as `zotool --trace demo`
    zotool::AddRegisteredCommands(app);

    try {
        app.parse(argc, argv);
    } catch (const CLI::ParseError& e) {
        return app.exit(e);
    }
    if (trace) platform::SetTraceToStderr(true);

    const CLI::App* chosen = ChosenCommand(app);
    if (const zotool::Action* action = zotool::FindAction(chosen)) return (*action)();
    // A command group without an action of its own: show what it offers.
    std::fputs(chosen->help().c_str(), chosen == &app ? stdout : stderr);
    return chosen == &app ? 0 : 1;
}
