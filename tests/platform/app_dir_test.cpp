/*
 * Tests the application directory lookup. With ZO_APPDIR unset it is the absolute,
 * slash-terminated directory holding the test_platform executable, and a non-empty ZO_APPDIR
 * replaces it verbatim.
 */
#include "platform/app_dir.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include "support/scoped_env.h"

namespace {

using testing_support::ScopedEnv;

TEST(ApplicationDirectory, IsTheExecutablesDirectory) {
    ScopedEnv unset("ZO_APPDIR", std::nullopt);
    const std::string dir = platform::ApplicationDirectory();
    ASSERT_FALSE(dir.empty());
    EXPECT_EQ(dir.front(), '/');
    EXPECT_EQ(dir.back(), '/');
    EXPECT_EQ(platform::ApplicationName(), "test_platform");
    EXPECT_EQ(::access((dir + "test_platform").c_str(), X_OK), 0) << dir;
}

TEST(ApplicationDirectory, OverriddenByTheEnvironmentUnlessEmpty) {
    {
        ScopedEnv dir("ZO_APPDIR", "C:\\TINT\\");
        EXPECT_EQ(platform::ApplicationDirectory(), "C:\\TINT\\");
    }
    // An empty ZO_APPDIR counts as unset, so the lookup falls back to a real directory instead of
    // returning the empty value.
    ScopedEnv empty("ZO_APPDIR", "");
    EXPECT_NE(platform::ApplicationDirectory(), "");
}

}  // namespace
