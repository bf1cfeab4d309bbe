#pragma once
// `zotool dataset child DEFINITION [--build]`: shows what a child definition holds, and with
// --build makes the child data set it describes.
#include <CLI/CLI.hpp>

namespace zotool {

// Adds the "child" subcommand to `dataset`.
void AddDatasetChildCommand(CLI::App& dataset);

}  // namespace zotool
