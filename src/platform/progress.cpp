/*
 * Turns the three progress messages into terminal output. Post and PostText both feed Apply, which
 * updates position, step, heading and text, then either redraws the whole bar in place or, on a
 * stream that is not a terminal, prints one line when the text changes to something non-empty. The
 * destructor ends the bar's line once something was drawn.
 */
#include "platform/progress.h"

#include <unistd.h>

#include <algorithm>

namespace platform {
namespace {

constexpr int kBarWidth = 30;
constexpr size_t kLabelWidth = 60;  // longer texts are cut so the bar stays on one line

// Out-of-range values are pinned: -5 becomes 0, 150 becomes 100.
long Percent(long value) { return std::clamp(value, 0L, 100L); }

}  // namespace

TerminalProgress::TerminalProgress(std::FILE* out)
    : TerminalProgress(out, out != nullptr && ::isatty(fileno(out))) {}

TerminalProgress::TerminalProgress(std::FILE* out, bool redraw) : out_(out), redraw_(redraw) {}

TerminalProgress::~TerminalProgress() {
    if (out_ != nullptr && redraw_ && drawn_) {
        std::fputc('\n', out_);
        std::fflush(out_);
    }
}

void TerminalProgress::Post(unsigned message, long wparam, long /*lparam*/) {
    Apply(message, wparam, nullptr);
}

void TerminalProgress::PostText(unsigned message, long wparam, const std::string& text) {
    Apply(message, wparam, &text);
}

void TerminalProgress::Apply(unsigned message, long wparam, const std::string* text) {
    // Kept so line mode can tell whether this message changed the text.
    const std::string old_text = text_;
    switch (message) {
        case kProgressPosition:
            position_ = Percent(wparam);
            if (text != nullptr) heading_ = *text;
            break;
        case kProgressStep:
            step_ = Percent(wparam);
            if (text != nullptr) text_ = *text;
            break;
        case kProgressText:
            if (wparam == 2) {
                text_.clear();
            } else if (text != nullptr) {
                text_ = *text;
            }
            break;
        // Unknown messages change nothing and draw nothing.
        default:
            return;
    }
    if (out_ == nullptr) return;
    if (redraw_) {
        Draw();
    } else if (text_ != old_text && !text_.empty()) {
        std::fprintf(out_, "%3ld%% %s\n", position_, text_.c_str());
        std::fflush(out_);
    }
}

void TerminalProgress::Draw() {
    // With position 50 and a 30-column bar: 50 * 30 / 100 = 15 filled columns.
    const int filled = static_cast<int>(position_ * kBarWidth / 100);
    std::string label = heading_.empty() ? text_ : (text_.empty() ? heading_ : heading_ + ": " + text_);
    if (label.size() > kLabelWidth) label.resize(kLabelWidth);
    // The overall step shows only while it is under way; "\033[K" clears what a longer previous
    // line left behind.
    const std::string bar = std::string(filled, '#') + std::string(kBarWidth - filled, ' ');
    const std::string step = (step_ > 0 && step_ < 100) ? " (" + std::to_string(step_) + "%)" : "";
    std::fprintf(out_, "\r[%s] %3ld%%%s %s\033[K", bar.c_str(), position_, step.c_str(), label.c_str());
    std::fflush(out_);
    drawn_ = true;
}

}  // namespace platform
