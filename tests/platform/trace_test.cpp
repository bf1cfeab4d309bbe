#include "platform/trace.h"

#include <gtest/gtest.h>

#include <string>

namespace {

void Collect(const char* text, int code, void* user) {
    auto* seen = static_cast<std::string*>(user);
    *seen += std::to_string(code) + ":" + text + "\n";
}

TEST(Trace, CallbackReceivesFormattedTextWithCode) {
    std::string seen;
    platform::SetTraceCallback(Collect, &seen);
    platform::Trace("table %s: %d records", "PRODUCTS", 12);
    platform::SetTraceCallback(nullptr, nullptr);
    EXPECT_EQ(seen, "1002:table PRODUCTS: 12 records\n");
}

TEST(Trace, LongMessagesAreCutAtTheLimit) {
    std::string seen;
    platform::SetTraceCallback(Collect, &seen);
    std::string big(10000, 'x');
    platform::Trace("%s", big.c_str());
    platform::SetTraceCallback(nullptr, nullptr);
    EXPECT_EQ(seen.size(), std::string("1002:").size() + platform::kTraceMaxLength + 1);
}

}  // namespace
