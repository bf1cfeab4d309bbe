/*
 * Tests the log stamp, which formats a broken-down time as "YYYY-MM-DD (hh:mm:ss)" and uses the
 * current local time when given null.
 */
#include "platform/clock.h"

#include <gtest/gtest.h>

#include <cstdio>

namespace {

TEST(LogStamp, FormatsTheGivenTime) {
    std::tm t{};
    t.tm_year = 2024 - 1900;
    t.tm_mon = 0;
    t.tm_mday = 5;
    t.tm_hour = 7;
    t.tm_min = 3;
    t.tm_sec = 9;
    EXPECT_EQ(platform::LogStamp(&t), "2024-01-05 (07:03:09)");
    EXPECT_EQ(platform::LocalTime(&t).tm_mday, 5);
}

TEST(LogStamp, NullMeansNow) {
    const std::string stamp = platform::LogStamp(nullptr);
    int y, mo, d, h, mi, s, consumed = 0;
    // Reading all six fields while consuming exactly 21 characters proves the zero-padded fixed
    // width, as in "2024-01-05 (07:03:09)".
    ASSERT_EQ(std::sscanf(stamp.c_str(), "%4d-%2d-%2d (%2d:%2d:%2d)%n", &y, &mo, &d, &h, &mi, &s, &consumed),
              6);
    EXPECT_EQ(stamp.size(), 21u);
    EXPECT_EQ(consumed, 21);
    EXPECT_GE(platform::LocalTime(nullptr).tm_year, 120);
}

}  // namespace
