#pragma once
// Bringing a process's window to the front on the X display ($DISPLAY). libX11 is loaded when
// first needed, so programs run without it (and without a display) as long as they do not ask.
#include <cstdint>

namespace process {

// Among the top-level windows of process `pid` that carry its id (_NET_WM_PID), are owned by
// no other window, have a title and are shown or minimised, restores and raises the topmost one,
// asks the window manager to activate it and gives it the input focus. True when a window was
// found and the requests reached the display.
bool ActivateProcessWindow(uint32_t pid);

}  // namespace process
