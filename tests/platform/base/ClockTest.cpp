/*
 * A fixed time set on the clock is what now() and the local year report, and clearing it brings
 * back the real, later time.
 */
#include <gtest/gtest.h>

#include "platform/base/Clock.h"

namespace {

TEST(Clock, FixedTimeIsReportedUntilCleared) {
    platform::Clock::setFixedNow(1338479999);  // 2012-05-31 23:59:59 in Asia/Shanghai
    EXPECT_EQ(platform::Clock::now(), 1338479999);
    EXPECT_EQ(platform::Clock::currentLocalYear(), 2012);
    platform::Clock::setFixedNow(std::nullopt);
    EXPECT_GT(platform::Clock::now(), 1338479999);
}

}  // namespace
