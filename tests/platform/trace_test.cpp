/*
 * Tests the trace channel. Trace formats printf-style and cuts the text at kTraceMaxLength. A
 * callback, when set, takes the text. Otherwise it goes to the sink ZO_TRACE names, either stderr
 * or a file to append to, or to stderr when SetTraceToStderr forces it. With none of these it
 * stays silent.
 */
#include "platform/trace.h"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>

#include "support/scoped_env.h"
#include "support/temp_dir.h"

namespace {

using testing_support::ScopedEnv;
using testing_support::TempDir;

// Records each trace as "code:text" plus a newline in the std::string passed as user data.
void Collect(const char* text, int code, void* user) {
    auto* seen = static_cast<std::string*>(user);
    *seen += std::to_string(code) + ":" + text + "\n";
}

TEST(Trace, CallbackReceivesFormattedTextWithCode) {
    std::string seen;
    platform::SetTraceCallback(Collect, &seen);
    platform::Trace("table %s: %d records", "PRODUCTS", 12);
    platform::SetTraceCallback(nullptr, nullptr);
    // Trace messages reach the callback with code 1002.
    EXPECT_EQ(seen, "1002:table PRODUCTS: 12 records\n");
}

TEST(Trace, LongMessagesAreCutAtTheLimit) {
    std::string seen;
    platform::SetTraceCallback(Collect, &seen);
    std::string big(10000, 'x');
    platform::Trace("%s", big.c_str());
    platform::SetTraceCallback(nullptr, nullptr);
    // The expected size is the "1002:" prefix, kTraceMaxLength characters of text, and the newline
    // Collect adds.
    EXPECT_EQ(seen.size(), std::string("1002:").size() + platform::kTraceMaxLength + 1);
}

TEST(TraceSinks, SilentByDefault) {
    ScopedEnv unset("ZO_TRACE", std::nullopt);
    EXPECT_FALSE(platform::TraceEnabled());
    ::testing::internal::CaptureStderr();
    platform::Trace("nobody hears this");
    EXPECT_EQ(::testing::internal::GetCapturedStderr(), "");
}

TEST(TraceSinks, StderrByEnvironmentOrSwitch) {
    {
        ScopedEnv sink("ZO_TRACE", "stderr");
        EXPECT_TRUE(platform::TraceEnabled());
        ::testing::internal::CaptureStderr();
        platform::Trace("open %s", "BASES");
        EXPECT_EQ(::testing::internal::GetCapturedStderr(), "open BASES\n");
    }
    ScopedEnv unset("ZO_TRACE", std::nullopt);
    // The switch sends traces to stderr with ZO_TRACE unset; once it is turned off again,
    // TraceEnabled reports false.
    platform::SetTraceToStderr(true);
    ::testing::internal::CaptureStderr();
    platform::Trace("forced");
    const std::string seen = ::testing::internal::GetCapturedStderr();
    platform::SetTraceToStderr(false);
    EXPECT_EQ(seen, "forced\n");
    EXPECT_FALSE(platform::TraceEnabled());
}

TEST(TraceSinks, FileSinkAppendsLines) {
    TempDir tmp;
    const std::string file = tmp.File("trace.log");
    // A ZO_TRACE value other than stderr is taken as a file path, and each trace is appended as
    // one line.
    ScopedEnv sink("ZO_TRACE", file);
    platform::Trace("first %d", 1);
    platform::Trace("second %d", 2);
    std::ostringstream text;
    text << std::ifstream(file).rdbuf();
    EXPECT_EQ(text.str(), "first 1\nsecond 2\n");
}

TEST(TraceSinks, CallbackTakesPrecedenceOverEnvironment) {
    ScopedEnv sink("ZO_TRACE", "stderr");
    std::string seen;
    platform::SetTraceCallback(Collect, &seen);
    ::testing::internal::CaptureStderr();
    // With a callback set, nothing reaches the ZO_TRACE sink.
    platform::Trace("only the host");
    const std::string err = ::testing::internal::GetCapturedStderr();
    platform::SetTraceCallback(nullptr, nullptr);
    EXPECT_EQ(seen, "1002:only the host\n");
    EXPECT_EQ(err, "");
}

}  // namespace
