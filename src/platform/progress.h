#pragma once
// Progress reports of long work (table rebuilds, data-set checks and upgrades). The caller passes a
// sink, or null for none; the library posts the same three messages the original progress window
// understood:
//   kProgressPosition  (0x8702)  wparam = position in percent (with text: also a heading)
//   kProgressStep      (0x8703)  wparam = range or step of the overall work (with text: what it is)
//   kProgressText      (0x8704)  wparam 1 = show the text, 2 = clear it
#include <cstdio>
#include <string>

namespace platform {

constexpr unsigned kProgressPosition = 0x8702;
constexpr unsigned kProgressStep = 0x8703;
constexpr unsigned kProgressText = 0x8704;

class ProgressSink {
  public:
    virtual ~ProgressSink() = default;
    // A message whose second parameter is a number (0 when it carries nothing).
    virtual void Post(unsigned message, long wparam, long lparam) = 0;
    // A message whose second parameter is a text.
    virtual void PostText(unsigned message, long wparam, const std::string& text) = 0;
    // Shows a line of text: kProgressText with 1 and `text`.
    virtual void Text(const std::string& text) { PostText(kProgressText, 1, text); }
};

// A progress bar on a terminal, drawn on one line that is redrawn in place. When the stream is not
// a terminal, only changes of the text are written, one per line, so logs stay readable.
class TerminalProgress : public ProgressSink {
  public:
    explicit TerminalProgress(std::FILE* out = stderr);
    TerminalProgress(std::FILE* out, bool redraw);
    ~TerminalProgress() override;  // ends the bar's line

    void Post(unsigned message, long wparam, long lparam) override;
    void PostText(unsigned message, long wparam, const std::string& text) override;

    long position() const { return position_; }
    long step() const { return step_; }
    const std::string& text() const { return text_; }

  private:
    void Apply(unsigned message, long wparam, const std::string* text);
    void Draw();

    std::FILE* out_;
    bool redraw_;
    bool drawn_ = false;
    long position_ = 0;
    long step_ = 0;
    std::string heading_;
    std::string text_;
};

}  // namespace platform
