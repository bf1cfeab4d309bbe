#pragma once
// `zotool demo` runs the demo steps that the program's parts register, in order. A part adds its
// step from its own file:
//
//   zotool::DemoStepRegistrar step(30, "resize the formula to base and can", [](const std::string& dir) {
//       ...
//       return true;
//   });
//
// `dir` is the demo's working directory (ZO_DEMO_DIR, made when missing). A step that fails ends
// the demo with status 1.
#include <functional>
#include <string>
#include <vector>

namespace zotool {

using DemoStep = std::function<bool(const std::string& work_dir)>;

struct DemoStepEntry {
    int order;
    std::string title;
    DemoStep run;
};

class DemoStepRegistrar {
  public:
    DemoStepRegistrar(int order, std::string title, DemoStep run);
};

// Every registered step, by order (then title).
std::vector<DemoStepEntry> DemoSteps();

// Whether the steps show the raw data behind what they print (`zotool demo --verbose`).
bool DemoVerbose();
void SetDemoVerbose(bool verbose);

}  // namespace zotool
