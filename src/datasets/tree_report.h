#pragma once
// What a step of the tree check shows and finds: lines of text for the progress sink (and the
// trace channel when asked), and whether anything was found.
#include <string>

#include "datasets/progress_frame.h"

class TreeReport {
  public:
    TreeReport(ProgressFrame& frame, bool trace) : frame_(frame), trace_(trace) {}

    // A line of progress.
    void Show(const std::string& text);
    // A line about something wrong.
    void Finding(const std::string& text);
    void Position(long percent) { frame_.Position(percent); }
    bool clean() const { return clean_; }

  private:
    ProgressFrame& frame_;
    bool trace_;
    bool clean_ = true;
};
