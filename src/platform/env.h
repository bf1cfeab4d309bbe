#pragma once
// Environment lookup that keeps "unset" apart from "set to empty" (an empty LOCALDIR means
// something different from a missing one).
#include <optional>
#include <string>

namespace platform {

std::optional<std::string> GetEnv(const char* name);

// The value, or `fallback` when the variable is unset (an empty value is returned as is).
std::string GetEnvOr(const char* name, const std::string& fallback);

}  // namespace platform
