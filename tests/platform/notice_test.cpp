/*
 * Tests the notice channel. SetNoticeHandler returns the previous handler, and the new handler
 * receives title and text. The default handler prints "Title: Text" to stderr and sends the same
 * text to the trace callback.
 */
#include "platform/notice.h"

#include <gtest/gtest.h>

#include <string>

#include "platform/trace.h"
#include "support/scoped_env.h"

namespace {

// Trace callback that appends each text to the std::string passed as user data, ignoring the code.
void Collect(const char* text, int /*code*/, void* user) { *static_cast<std::string*>(user) += text; }

TEST(Notice, HandlerReceivesTitleAndTextAndCanBeRestored) {
    std::string seen;
    auto previous = platform::SetNoticeHandler(
        [&seen](const std::string& title, const std::string& text) { seen = title + "|" + text; });
    EXPECT_FALSE(previous);  // the default was active
    platform::Notify("Tinting", "Table missing");
    EXPECT_EQ(seen, "Tinting|Table missing");
    // The handler returned is the test's own, so it tests true; passing null reinstates the
    // default.
    EXPECT_TRUE(platform::SetNoticeHandler(nullptr));
}

TEST(Notice, DefaultGoesToStderrAndTheTraceChannel) {
    testing_support::ScopedEnv no_env_sink("ZO_TRACE", std::nullopt);
    std::string traced;
    platform::SetTraceCallback(Collect, &traced);
    ::testing::internal::CaptureStderr();
    platform::Notify("Title", "Text");
    const std::string err = ::testing::internal::GetCapturedStderr();
    platform::SetTraceCallback(nullptr, nullptr);
    EXPECT_EQ(err, "Title: Text\n");
    EXPECT_EQ(traced, "Title: Text");
}

}  // namespace
