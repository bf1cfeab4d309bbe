/*
 * Keeps one process-wide notice handler behind a mutex. Notify copies the handler under the lock
 * and calls the copy, falling back to stderr and the trace channel when none is set;
 * SetNoticeHandler swaps in a new handler and returns the old one.
 */
#include "platform/notice.h"

#include <cstdio>
#include <mutex>
#include <utility>

#include "platform/trace.h"

namespace platform {
namespace {

std::mutex& HandlerMutex() {
    static std::mutex mutex;
    return mutex;
}

NoticeHandler& Handler() {
    static NoticeHandler handler;
    return handler;
}

void DefaultNotice(const std::string& title, const std::string& text) {
    std::fprintf(stderr, "%s: %s\n", title.c_str(), text.c_str());
    Trace("%s: %s", title.c_str(), text.c_str());
}

}  // namespace

void Notify(const std::string& title, const std::string& text) {
    NoticeHandler handler;
    {
        std::lock_guard<std::mutex> lock(HandlerMutex());
        handler = Handler();
    }
    // Called outside the lock: a handler may itself notify or replace the handler.
    if (handler) {
        handler(title, text);
    } else {
        DefaultNotice(title, text);
    }
}

NoticeHandler SetNoticeHandler(NoticeHandler handler) {
    std::lock_guard<std::mutex> lock(HandlerMutex());
    // Storing an empty handler here makes the next Notify use the default again.
    return std::exchange(Handler(), std::move(handler));
}

}  // namespace platform
