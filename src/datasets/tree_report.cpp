/*
 * Every line goes to the progress frame, and to the trace channel when tracing is on. Finding also
 * clears clean_, and both Finding and Repaired add their note to `noted_` when one is given;
 * Repaired leaves clean_ as it is.
 */
#include "datasets/tree_report.h"

#include "platform/trace.h"

void TreeReport::Show(const std::string& text) {
    frame_.Text(text);
    if (trace_) platform::Trace("%s\n", text.c_str());
}

void TreeReport::Finding(const std::string& text) {
    clean_ = false;
    Show(text);
    if (noted_ != nullptr) noted_->push_back(text);
}

void TreeReport::Repaired(const std::string& shown, const std::string& note) {
    Show(shown);
    if (noted_ != nullptr) noted_->push_back(note);
}
