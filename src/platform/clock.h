#pragma once
// Local time and the stamp written at the head of log entries.
#include <ctime>
#include <string>

namespace platform {

// `when` itself, or the current local time when it is null.
std::tm LocalTime(const std::tm* when);

// "YYYY-MM-DD (hh:mm:ss)" of `when` (null: now), as every log of the system stamps its entries.
std::string LogStamp(const std::tm* when);

}  // namespace platform
