/*
 * Wraps getenv so a missing variable and a null name both come back as no value, while a variable
 * set to empty stays an empty string.
 */
#include "platform/env.h"

#include <cstdlib>

namespace platform {

std::optional<std::string> GetEnv(const char* name) {
    if (name == nullptr) return std::nullopt;
    const char* value = std::getenv(name);
    if (value == nullptr) return std::nullopt;
    return std::string(value);
}

std::string GetEnvOr(const char* name, const std::string& fallback) {
    auto value = GetEnv(name);
    return value ? *value : fallback;
}

}  // namespace platform
