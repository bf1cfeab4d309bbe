#pragma once
// What a step of the tree check shows and finds: lines of text for the progress sink (and the
// trace channel when asked), the findings and repairs for the caller, and whether anything was
// found.
#include <string>
#include <vector>

#include "datasets/progress_frame.h"

class TreeReport {
  public:
    // `noted` (may be null) receives every finding and repair, one line each.
    TreeReport(ProgressFrame& frame, bool trace, std::vector<std::string>* noted)
        : frame_(frame), trace_(trace), noted_(noted) {}

    // A line of progress.
    void Show(const std::string& text);
    // A line about something wrong.
    void Finding(const std::string& text);
    // Something the check put right: `shown` on the progress, `note` among the findings.
    void Repaired(const std::string& shown, const std::string& note);
    void Position(long percent) { frame_.Position(percent); }
    bool clean() const { return clean_; }

  private:
    ProgressFrame& frame_;
    bool trace_;
    std::vector<std::string>* noted_;
    bool clean_ = true;
};
