#pragma once
// The progress messages around a maintenance run: the bar reset and the text cleared when it
// starts, the bar full and the text cleared when it ends, whichever way it ends.
#include <string>

#include "platform/progress.h"

class ProgressFrame {
  public:
    // `sink` may be null: nothing is shown then.
    explicit ProgressFrame(platform::ProgressSink* sink);
    ~ProgressFrame();
    ProgressFrame(const ProgressFrame&) = delete;
    ProgressFrame& operator=(const ProgressFrame&) = delete;

    void Position(long percent);  // the bar
    void Step(long percent);      // the step of the overall work
    void Text(const std::string& text);

  private:
    platform::ProgressSink* sink_;
};
