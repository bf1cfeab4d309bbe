/*
 * Flushes standard output, then reuses one terminal sink for each new step.
 */
#include "zotool/table_step.h"

#include <cstdio>

namespace zotool {

platform::ProgressSink* TableSteps::Begin(const std::string& what) {
    std::fflush(stdout);
    // Zeroes the position carried over from the previous step before naming this one.
    progress_.Post(platform::kProgressPosition, 0, 0);
    progress_.Text(what);
    return &progress_;
}

}  // namespace zotool
