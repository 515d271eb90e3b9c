/*
 * Drives block timers with the run loop's virtual clock, so no test waits for real time. The cases
 * cover repeating, one-shot and unscheduled timers, and how long a timer holds on to its block.
 */
#include "base/category/NSTimerExtended.h"

#include "platform/foundation/RunLoop.h"

#include <gtest/gtest.h>

#include <memory>

TEST(NSTimerExtended, aRepeatingBlockTimerFiresOnEachAdvanceUntilInvalidated) {
    auto clock = platform::RunLoop::main().useVirtualClock();
    int fired = 0;
    auto timer = ez_scheduledTimerWithTimeInterval(
        1.0, [&fired] { ++fired; }, true);
    for (int i = 1; i <= 3; ++i) {
        clock->advance(1.0);
        EXPECT_EQ(fired, i);
    }
    timer->invalidate();
    clock->advance(5.0);
    EXPECT_EQ(fired, 3);
}

TEST(NSTimerExtended, aOneShotTimerFiresOnceAndAnUnscheduledOneWaits) {
    auto clock = platform::RunLoop::main().useVirtualClock();
    int once = 0;
    int waiting = 0;
    // The returned timer is dropped at once and still fires, so scheduling alone keeps it alive.
    ez_scheduledTimerWithTimeInterval(
        0.5, [&once] { ++once; }, false);
    auto idle = ez_timerWithTimeInterval(
        0.5, [&waiting] { ++waiting; }, true);
    clock->advance(2.0);
    EXPECT_EQ(once, 1);
    EXPECT_EQ(waiting, 0);
    idle->schedule();
    clock->advance(1.0);
    // The number of firings within one advance is left open.
    EXPECT_GT(waiting, 0);
    idle->invalidate();
}

TEST(NSTimerExtended, theTimerKeepsItsBlockUntilInvalidated) {
    auto clock = platform::RunLoop::main().useVirtualClock();
    auto token = std::make_shared<int>(0);
    {
        auto timer = ez_scheduledTimerWithTimeInterval(
            1.0, [token] {}, true);
        // One reference is the local token, the other the copy captured by the block.
        EXPECT_EQ(token.use_count(), 2);
        timer->invalidate();
    }
    // By now the timer is invalidated and its handle gone; after this advance nothing may hold the
    // block any longer.
    clock->advance(1.0);
    EXPECT_EQ(token.use_count(), 1);
}
