#pragma once
// Notices: the few messages the library shows a person (where the original showed a message box).
// A host program installs its own handler; by default a notice goes to stderr and the trace channel.
#include <functional>
#include <string>

namespace platform {

using NoticeHandler = std::function<void(const std::string& title, const std::string& text)>;

// Shows a notice through the current handler.
void Notify(const std::string& title, const std::string& text);

// Installs `handler` (an empty one restores the default) and returns the previous handler
// (empty when it was the default).
NoticeHandler SetNoticeHandler(NoticeHandler handler);

}  // namespace platform
