/*
 * Turns an optional caller-given time into a broken-down local time, falling back to the current
 * clock, and formats it as the log stamp.
 */
#include "platform/clock.h"

#include <cstdio>

namespace platform {

std::tm LocalTime(const std::tm* when) {
    if (when != nullptr) return *when;
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    return local;
}

std::string LogStamp(const std::tm* when) {
    const std::tm t = LocalTime(when);
    char text[64];
    std::snprintf(text, sizeof text, "%04d-%02d-%02d (%02d:%02d:%02d)", t.tm_year + 1900, t.tm_mon + 1,
                  t.tm_mday, t.tm_hour, t.tm_min, t.tm_sec);
    return text;
}

}  // namespace platform
