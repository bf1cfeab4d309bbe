// `zotool sample DIR [--formulas N] [--id N]`: writes the sample data set into DIR and registers
// it. The demo starts with the same data set in its own work directory.
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <limits>
#include <string>

#include "platform/env.h"
#include "platform/host_path.h"
#include "platform/progress.h"
#include "registry/directories.h"
#include "sample/sample_data_set.h"
#include "zotool/command_registry.h"
#include "zotool/demo_steps.h"
#include "zotool/shown_path.h"

namespace {

const std::pair<const char*, const char*> kEmbeddedSources[] = {
#include "sample_sources.inc"
};

sample::SampleSources EmbeddedSources() {
    sample::SampleSources sources;
    for (const auto& [name, content] : kEmbeddedSources) sources[name] = content;
    return sources;
}

// A relative directory is taken from the working directory: stored paths are absolute.
std::string StoredDirectory(const std::string& dir) {
    if (platform::IsAbsoluteStoredPath(dir)) return dir;
    return std::filesystem::absolute(dir).lexically_normal().string();
}

bool WriteSample(const std::string& dir, const sample::SampleOptions& options) {
    sample::SampleSummary summary;
    std::string error;
    bool ok;
    {
        platform::TerminalProgress progress;  // its line ends before the summary is printed
        ok = sample::WriteSampleDataSet(StoredDirectory(dir), EmbeddedSources(), options, &progress, &summary,
                                        &error);
    }
    if (!ok) {
        std::fprintf(stderr, "zotool sample: %s\n", error.c_str());
        return false;
    }
    std::printf("sample data set \"%s\" in %s\n", summary.description.c_str(),
                zotool::ShownPath(summary.data_dir).c_str());
    std::string id_note;
    if (summary.data_id != summary.source_data_id && options.data_id == 0) {
        id_note = " (the sample's own id " + std::to_string(summary.source_data_id) + " is taken)";
    }
    const std::string registered = options.register_in_datactl
                                       ? ", registered in " + zotool::ShownPath(zotool::DatactlFile())
                                       : ", not registered";
    std::printf("  data id %lu%s%s\n", static_cast<unsigned long>(summary.data_id), id_note.c_str(),
                registered.c_str());
    std::printf("  %d products, %d sub-products, %d colorants, %d bases, %d cans, %d formulas\n",
                summary.products, summary.subproducts, summary.colorants, summary.bases, summary.cans,
                summary.formulas);
    return true;
}

std::string g_dir;
sample::SampleOptions g_options;
bool g_no_register = false;

zotool::CommandRegistrar registrar(
    "sample", "Write the sample data set into a directory", [](CLI::App& command) {
        command.add_option("dir", g_dir, "directory of the new data set (created; must not hold one)")
            ->required();
        command.add_option("--formulas", g_options.formulas_per_subproduct, "formulas per sub-product")
            ->check(CLI::Range(0, sample::kMaxFormulasPerSubproduct));
        command
            .add_option("--id", g_options.data_id,
                        "its data id (default: the sample's own, or the next free one when that is "
                        "registered already); refused when registered already")
            ->check(CLI::Range(uint32_t{1}, std::numeric_limits<uint32_t>::max()));
        command.add_flag("--no-register", g_no_register, "do not register the data set in DATACTL");
        zotool::SetAction(command, [] {
            g_options.register_in_datactl = !g_no_register;
            // An unregistered sample belongs to no workstation: the table set's workstation level
            // (which building the colour keys visits) is the sample's own directory, so nothing
            // outside it is made.
            if (g_no_register) setenv("LOCALDIR", StoredDirectory(g_dir).c_str(), 1);
            return WriteSample(g_dir, g_options) ? 0 : 1;
        });
    });

// The demo works in its own directory: unless the caller chose a workstation root, the
// workstation's directories (DATACTL among them) are made there too, not in the home directory.
zotool::DemoStepRegistrar demo_step(10, "write the sample data set", [](const std::string& work_dir) {
    const std::string root = StoredDirectory(work_dir + "/workstation");
    if (!platform::GetEnv("ZO_ROOT")) setenv("ZO_ROOT", root.c_str(), 1);
    std::printf("workstation root: %s\n", platform::GetEnvOr("ZO_ROOT", "").c_str());
    const std::string dir = StoredDirectory(work_dir + "/sample");
    Zo_PruneDir(dir);
    return WriteSample(dir, sample::SampleOptions());
});

}  // namespace
