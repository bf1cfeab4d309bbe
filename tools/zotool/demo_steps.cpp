/*
 * Gathers the steps that DemoStepRegistrar objects add during static initialization in a
 * function-local list, which exists on first use whatever order the files start in, and hands out
 * a sorted copy.
 */
#include "zotool/demo_steps.h"

#include <algorithm>
#include <utility>

namespace zotool {
namespace {

std::vector<DemoStepEntry>& Registered() {
    static std::vector<DemoStepEntry> steps;
    return steps;
}

bool verbose = false;

}  // namespace

DemoStepRegistrar::DemoStepRegistrar(int order, std::string title, DemoStep run) {
    Registered().push_back({order, std::move(title), std::move(run)});
}

std::vector<DemoStepEntry> DemoSteps() {
    // Sorting a copy leaves the registered list in registration order, and the stable sort keeps
    // that order for entries with equal order and title.
    std::vector<DemoStepEntry> steps = Registered();
    std::stable_sort(steps.begin(), steps.end(), [](const DemoStepEntry& a, const DemoStepEntry& b) {
        return a.order != b.order ? a.order < b.order : a.title < b.title;
    });
    return steps;
}

bool DemoVerbose() { return verbose; }

void SetDemoVerbose(bool on) { verbose = on; }

}  // namespace zotool
