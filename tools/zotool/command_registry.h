#pragma once
// zotool's subcommands register themselves: a file tools/zotool/cmd_<name>.cpp holds one static
// registrar, and main.cpp never needs to know about it.
//
//   namespace {
//   std::string table_file;
//   zotool::CommandRegistrar registrar("table", "Inspect and repair tables", [](CLI::App& table) {
//       CLI::App* reindex = table.add_subcommand("reindex", "Rebuild the indexes of a table");
//       reindex->add_option("file", table_file, "the table")->required();
//       zotool::SetAction(*reindex, [] { return RunReindex(table_file); });
//   });
//   }  // namespace
//
// Options are bound to variables of the command's own file; the action runs after the whole
// command line was parsed (and --trace applied), and its result is zotool's exit status.
#include <CLI/CLI.hpp>
#include <functional>
#include <string>

namespace zotool {

using Action = std::function<int()>;
using CommandSetup = std::function<void(CLI::App& command)>;

class CommandRegistrar {
  public:
    CommandRegistrar(std::string name, std::string description, CommandSetup setup);
};

// Makes `action` what runs when `command` is the deepest subcommand given.
void SetAction(CLI::App& command, Action action);

// Adds every registered command to `app` (in name order, so --help reads the same every time).
void AddRegisteredCommands(CLI::App& app);

// The action of `command`, or null when it has none.
const Action* FindAction(const CLI::App* command);

}  // namespace zotool
