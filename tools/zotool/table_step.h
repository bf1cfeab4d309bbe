#pragma once
// The steps of a command that changes files, shown as they happen: a bar on a terminal, else
// one line per step on stderr. Standard output is flushed first so that results and steps
// read in the order they happened when both go to one log.
#include <string>

#include "platform/progress.h"

namespace zotool {

class TableSteps {
  public:
    // Starts step `what` ("reindex FRM_KEY1.NTX"); the sink then takes its progress.
    platform::ProgressSink* Begin(const std::string& what);

  private:
    platform::TerminalProgress progress_;
};

}  // namespace zotool
