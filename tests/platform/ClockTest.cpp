/*
 * Checks that sleeping until a deadline two milliseconds ahead does not end before that deadline.
 */
#include <gtest/gtest.h>

#include "platform/Clock.h"

TEST(Clock, MonotonicAndSleepsToDeadline) {
    uint64_t a = platform::monotonicNanoseconds();
    platform::sleepUntilNanoseconds(a + 2000000);
    uint64_t b = platform::monotonicNanoseconds();
    EXPECT_GE(b, a + 2000000);
    EXPECT_GT(platform::wallClockSeconds(), 1600000000);
}
