// `zotool demo`: runs every demo step the program carries, after showing where things are.
#include <cstdio>
#include <string>

#include "platform/app_dir.h"
#include "platform/code_page.h"
#include "platform/env.h"
#include "platform/file_system.h"
#include "platform/host_path.h"
#include "zotool/command_registry.h"
#include "zotool/demo_steps.h"

namespace {

// An unset or empty ZO_DEMO_DIR gives "./zotool-demo/".
std::string WorkDirectory() {
    const std::string configured = platform::GetEnvOr("ZO_DEMO_DIR", "");
    return configured.empty() ? "./zotool-demo/" : configured;
}

void ShowSetting(const char* what, const std::string& value) {
    std::printf("  %-22s %s\n", what, value.c_str());
}

// Set by the parser before RunDemo runs.
bool list_only = false;
bool verbose = false;

int ListSteps() {
    const auto steps = zotool::DemoSteps();
    for (size_t i = 0; i < steps.size(); ++i) std::printf("%zu. %s\n", i + 1, steps[i].title.c_str());
    return 0;
}

int RunDemo() {
    // --list only prints the step titles: no setting is shown and no directory is made.
    if (list_only) return ListSteps();
    zotool::SetDemoVerbose(verbose);
    std::printf("zotool %s demo\n\n", ZO_VERSION);
    const std::string work_dir = WorkDirectory();
    ShowSetting("work directory", work_dir);
    ShowSetting("drive C: is", platform::HostPathOrEmpty("C:\\"));
    ShowSetting("application directory", platform::ApplicationDirectory());
    ShowSetting("code pages (ANSI/OEM)",
                std::to_string(platform::AnsiCodePage()) + " / " + std::to_string(platform::OemCodePage()));
    // The work directory is made before any step runs; if it cannot be made, no step runs and the
    // exit code is 1.
    if (!platform::MakeDirectories(work_dir)) {
        std::fprintf(stderr, "zotool demo: cannot create the work directory %s\n", work_dir.c_str());
        return 1;
    }

    const auto steps = zotool::DemoSteps();
    // "step" takes an "s" for any count other than one.
    std::printf("\n%zu demo step%s in this build:\n", steps.size(), steps.size() == 1 ? "" : "s");
    int number = 0;
    for (const auto& step : steps) {
        std::printf("\n[%d/%zu] %s\n", ++number, steps.size(), step.title.c_str());
        // Flushing shows the title before the step writes output of its own.
        std::fflush(stdout);
        // The first failing step ends the demo with exit 1, and later steps are not run.
        if (!step.run(work_dir)) {
            std::fprintf(stderr, "zotool demo: step \"%s\" failed\n", step.title.c_str());
            return 1;
        }
    }
    std::printf("\ndemo done\n");
    return 0;
}

zotool::CommandRegistrar registrar("demo", "Run the demonstration on the sample data set",
                                   [](CLI::App& demo) {
                                       demo.add_flag("--list", list_only, "Only list the steps");
                                       demo.add_flag("--verbose", verbose,
                                                     "Also show the raw data behind what is printed");
                                       zotool::SetAction(demo, RunDemo);
                                   });

}  // namespace
