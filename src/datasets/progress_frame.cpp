/*
 * Each method forwards one message to the sink and does nothing when it is null. The constructor
 * and the destructor each send a position, a step and a text-clearing post, in that order, so a
 * frame on the stack brackets every exit from the function that holds it.
 */
#include "datasets/progress_frame.h"

namespace {

constexpr long kClearText = 2;

}  // namespace

ProgressFrame::ProgressFrame(platform::ProgressSink* sink) : sink_(sink) {
    Position(0);
    Step(100);
    if (sink_ != nullptr) sink_->Post(platform::kProgressText, kClearText, 0);
}

ProgressFrame::~ProgressFrame() {
    Position(100);
    Step(100);
    if (sink_ != nullptr) sink_->Post(platform::kProgressText, kClearText, 0);
}

void ProgressFrame::Position(long percent) {
    if (sink_ != nullptr) sink_->Post(platform::kProgressPosition, percent, 0);
}

void ProgressFrame::Step(long percent) {
    if (sink_ != nullptr) sink_->Post(platform::kProgressStep, percent, 0);
}

void ProgressFrame::Text(const std::string& text) {
    if (sink_ != nullptr) sink_->Text(text);
}
