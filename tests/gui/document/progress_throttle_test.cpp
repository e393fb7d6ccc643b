// Progress reporting without a display: the throttle that decides which
// reports a dialog draws.
#include "progress_throttle.h"

#include <chrono>

#include <gtest/gtest.h>

namespace {

using std::chrono::milliseconds;
using Clock = ProgressThrottle::Clock;

TEST(ProgressThrottle, ShowsChangesAndOtherwiseOneReportPerInterval)
{
    ProgressThrottle throttle(milliseconds(50));
    const Clock::time_point t0 = Clock::now();
    EXPECT_TRUE(throttle.shouldShow(0, "", t0));                     // the first report
    EXPECT_FALSE(throttle.shouldShow(0, "", t0 + milliseconds(10))); // nothing new
    EXPECT_TRUE(throttle.shouldShow(1, "", t0 + milliseconds(20)));  // a new percent
    EXPECT_FALSE(throttle.shouldShow(1, "", t0 + milliseconds(69)));
    EXPECT_TRUE(throttle.shouldShow(1, "", t0 + milliseconds(70)));        // the interval passed
    EXPECT_TRUE(throttle.shouldShow(1, "reading", t0 + milliseconds(71))); // a new message
    EXPECT_FALSE(throttle.shouldShow(1, "reading", t0 + milliseconds(72)));
    // An empty message keeps the current one and is no change.
    EXPECT_FALSE(throttle.shouldShow(1, "", t0 + milliseconds(73)));
}

TEST(ProgressThrottle, PulsesAtMostOncePerInterval)
{
    ProgressThrottle throttle(milliseconds(50));
    const Clock::time_point t0 = Clock::now();
    EXPECT_TRUE(throttle.shouldPulse(t0));
    EXPECT_FALSE(throttle.shouldPulse(t0 + milliseconds(49)));
    EXPECT_TRUE(throttle.shouldPulse(t0 + milliseconds(50)));
}

} // namespace
