#pragma once
// The trace channel: the library's diagnostic messages. Silent by default; a host program
// registers a callback, or the environment routes messages to stderr (ZO_TRACE=stderr) or
// appends them to a file (ZO_TRACE=/path/to/file).

namespace platform {

// Every trace message carries this code (the one the original trace window expected).
constexpr int kTraceCode = 1002;
// Longest message text; longer messages are cut.
constexpr int kTraceMaxLength = 4096;

using TraceCallback = void (*)(const char* text, int code, void* user);

// Installs (or, with nullptr, removes) the host's sink. It takes precedence over ZO_TRACE.
void SetTraceCallback(TraceCallback callback, void* user);

// Routes the channel to stderr regardless of ZO_TRACE (zotool --trace).
void SetTraceToStderr(bool on);

// True when a message would go anywhere; lets callers skip expensive formatting.
bool TraceEnabled();

// printf-style message, at most kTraceMaxLength characters.
void Trace(const char* format, ...) __attribute__((format(printf, 1, 2)));

}  // namespace platform
