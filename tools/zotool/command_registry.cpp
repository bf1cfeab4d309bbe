/*
 * Collects the commands that registrars add during static initialisation, and the actions attached
 * to their subcommands. Each CommandRegistrar appends its name, description and setup to a list.
 * AddRegisteredCommands adds them to the application sorted by name and runs each setup, which
 * binds options and calls SetAction. Actions are kept by the address of their CLI::App, and
 * FindAction returns the stored action or null.
 */
#include "zotool/command_registry.h"

#include <algorithm>
#include <map>
#include <utility>
#include <vector>

namespace zotool {
namespace {

struct Registered {
    std::string name;
    std::string description;
    CommandSetup setup;
};

// Function-local statics: registrars in other files run during static initialisation, in an
// order nobody controls.
std::vector<Registered>& Commands() {
    static std::vector<Registered> commands;
    return commands;
}

std::map<const CLI::App*, Action>& Actions() {
    static std::map<const CLI::App*, Action> actions;
    return actions;
}

}  // namespace

CommandRegistrar::CommandRegistrar(std::string name, std::string description, CommandSetup setup) {
    Commands().push_back({std::move(name), std::move(description), std::move(setup)});
}

// A second call for the same command replaces its earlier action.
void SetAction(CLI::App& command, Action action) { Actions()[&command] = std::move(action); }

void AddRegisteredCommands(CLI::App& app) {
    // A sorted copy is used, leaving the registration list in its original order.
    std::vector<Registered> commands = Commands();
    std::sort(commands.begin(), commands.end(),
              [](const Registered& a, const Registered& b) { return a.name < b.name; });
    for (const Registered& command : commands) {
        command.setup(*app.add_subcommand(command.name, command.description));
    }
}

// Looked up by the App's address, so only the exact object passed to SetAction is found.
const Action* FindAction(const CLI::App* command) {
    const auto found = Actions().find(command);
    return found == Actions().end() ? nullptr : &found->second;
}

}  // namespace zotool
