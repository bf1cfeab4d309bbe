/*
 * Tests environment lookup. GetEnv tells an unset variable (nullopt) from an empty one, and
 * GetEnvOr uses its fallback only when the variable is unset.
 */
#include "platform/env.h"

#include <gtest/gtest.h>

#include "support/scoped_env.h"

namespace {

using testing_support::ScopedEnv;

TEST(Env, UnsetAndEmptyStayApart) {
    struct Case {
        std::optional<std::string> value;
        std::optional<std::string> seen;
        std::string with_fallback;
    } cases[] = {
        {std::nullopt, std::nullopt, "fallback"},
        {"", "", ""},  // an empty LOCALDIR is a setting of its own, not a missing one
        {"/var/lib/tint/local/", "/var/lib/tint/local/", "/var/lib/tint/local/"},
    };
    for (const Case& c : cases) {
        ScopedEnv local("LOCALDIR", c.value);
        EXPECT_EQ(platform::GetEnv("LOCALDIR"), c.seen);
        EXPECT_EQ(platform::GetEnvOr("LOCALDIR", "fallback"), c.with_fallback);
    }
    // A null name is accepted and reads as unset.
    EXPECT_EQ(platform::GetEnv(nullptr), std::nullopt);
}

}  // namespace
