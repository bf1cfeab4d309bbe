/*
 * Routes formatted trace lines to one destination chosen anew at each call: an installed callback
 * first, then stderr when forced, else whatever ZO_TRACE names at that moment. All settings sit in
 * one mutex-guarded state.
 */
#include "platform/trace.h"

#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <mutex>
#include <string>

#include "platform/env.h"

namespace platform {
namespace {

struct TraceState {
    std::mutex mutex;
    TraceCallback callback = nullptr;
    void* user = nullptr;
    bool force_stderr = false;
};

TraceState& State() {
    static TraceState state;
    return state;
}

// Where ZO_TRACE points: "" (silent), "stderr", or a file to append to.
std::string EnvironmentSink() { return GetEnvOr("ZO_TRACE", ""); }

}  // namespace

void SetTraceCallback(TraceCallback callback, void* user) {
    std::lock_guard<std::mutex> lock(State().mutex);
    State().callback = callback;
    State().user = user;
}

void SetTraceToStderr(bool on) {
    std::lock_guard<std::mutex> lock(State().mutex);
    State().force_stderr = on;
}

bool TraceEnabled() {
    {
        std::lock_guard<std::mutex> lock(State().mutex);
        if (State().callback != nullptr || State().force_stderr) return true;
    }
    return !EnvironmentSink().empty();
}

void Trace(const char* format, ...) {
    // Checking first spares formatting when tracing is off.
    if (format == nullptr || !TraceEnabled()) return;
    char text[kTraceMaxLength + 1];
    va_list args;
    va_start(args, format);
    // Longer messages are cut to kTraceMaxLength characters; vsnprintf always ends the buffer with
    // a terminator.
    std::vsnprintf(text, sizeof text, format, args);
    va_end(args);

    std::lock_guard<std::mutex> lock(State().mutex);
    if (State().callback != nullptr) {
        // The callback runs while the lock is held.
        State().callback(text, kTraceCode, State().user);
        return;
    }
    const std::string sink = State().force_stderr ? "stderr" : EnvironmentSink();
    if (sink == "stderr") {
        std::fprintf(stderr, "%s\n", text);
    } else if (!sink.empty()) {
        // The file is opened and closed for each line, so every line is appended and flushed on
        // its own; if it cannot be opened, the line is dropped.
        if (std::FILE* f = std::fopen(sink.c_str(), "a")) {
            std::fprintf(f, "%s\n", text);
            std::fclose(f);
        }
    }
}

}  // namespace platform
