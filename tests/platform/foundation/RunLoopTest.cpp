/*
 * Drives the main run loop with timers, delayed blocks and a stop request, and checks when their
 * blocks run. Some tests take a virtual clock and move time by hand with advance(); the others run
 * on the real one. The loop is shared by the whole process and the blocks capture locals by
 * reference, so repeating timers are invalidated before their test returns.
 */
#include "platform/foundation/DispatchQueue.h"
#include "platform/foundation/NSTimer.h"
#include "platform/foundation/RunLoop.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using platform::RunLoop;

TEST(RunLoop, timersAndDelayedBlocksFireInDueOrderSeeingTheirOwnTime) {
    auto clock = RunLoop::main().useVirtualClock(100);
    std::vector<std::pair<std::string, double>> fired;
    auto note = [&](std::string what) { fired.emplace_back(std::move(what), clock->now()); };

    DispatchQueue::main()->after(0.30, [&] { note("after 0.30"); });
    auto repeating = NSTimer::scheduledTimerWithTimeInterval(0.1, true, [&](NSTimer&) { note("tick"); });
    NSTimer::scheduledTimerWithTimeInterval(0.05, false, [&](NSTimer&) { note("once 0.05"); });
    DispatchQueue::main()->after(0.10, [&] { note("after 0.10"); });

    // Stops at 100.35, after the third tick at 100.3 and before a fourth would be due at 100.4.
    // Without the invalidate that follows, the next advance would add more ticks.
    clock->advance(0.35);
    repeating->invalidate();
    clock->advance(1);

    std::vector<std::pair<std::string, double>> expected = {
        {"once 0.05", 100.05}, {"tick", 100.1}, {"after 0.10", 100.1},
        {"tick", 100.2},       {"tick", 100.3}, {"after 0.30", 100.3}};
    ASSERT_EQ(fired.size(), expected.size());
    for (size_t i = 0; i < expected.size(); ++i) {
        EXPECT_EQ(fired[i].first, expected[i].first) << i;
        EXPECT_NEAR(fired[i].second, expected[i].second, 1e-9) << i;
    }
    EXPECT_DOUBLE_EQ(clock->now(), 101.35);
}

TEST(RunLoop, realClockTimersNeverFireEarly) {
    auto& loop = RunLoop::main();
    // Read before anything is scheduled, so a block that waits its full delay can't see less than
    // start + d, and a negative lateness means it fired early.
    double start = loop.clock().now();
    std::vector<double> delays = {0.03, 0.01, 0.02};
    std::vector<double> late;
    for (double d : delays)
        loop.scheduleAfter(d, [&, d] { late.push_back(loop.clock().now() - start - d); });
    ASSERT_TRUE(loop.runUntil([&] { return late.size() == delays.size(); }, 5));
    for (double l : late)
        EXPECT_GE(l, 0.0);
}

TEST(RunLoop, invalidatedTimerReleasesWhatItsBlockCaptured) {
    auto clock = RunLoop::main().useVirtualClock();
    auto token = std::make_shared<int>(1);
    std::weak_ptr<int> watch = token;
    int count = 0;
    auto timer = NSTimer::scheduledTimerWithTimeInterval(0.1, true, [token, &count](NSTimer&) { ++count; });
    token.reset();
    clock->advance(0.25);
    EXPECT_EQ(count, 2);
    EXPECT_FALSE(watch.expired());
    timer->invalidate();
    // The test still holds the timer here, so it is invalidate() itself that must let go of the
    // block and its token.
    EXPECT_TRUE(watch.expired());
    clock->advance(1);
    EXPECT_EQ(count, 2);
}

TEST(RunLoop, nestedPassReturnsWhenItsFlagIsSetWhileTimersKeepFiring) {
    auto clock = RunLoop::main().useVirtualClock();
    int ticks = 0;
    bool done = false;
    bool nestedReturned = false;
    auto timer = NSTimer::scheduledTimerWithTimeInterval(0.1, true, [&](NSTimer&) {
        if (++ticks == 5)
            done = true;
    });
    // A modal pass entered from a block, as a blocking alert would.
    DispatchQueue::main()->after(0.05, [&] {
        // Entered at 0.05, before the first tick. The flag is set by the fifth tick, near 0.5, so
        // this returns true only if the nested pass fires timers itself.
        nestedReturned = RunLoop::main().runUntil([&] { return done; }, 5);
    });
    clock->advance(1);
    timer->invalidate();
    EXPECT_TRUE(nestedReturned);
    EXPECT_GE(ticks, 5);
}

TEST(RunLoop, stopEndsRunFromAnotherThread) {
    auto& loop = RunLoop::main();
    bool ran = false;
    std::thread worker([&] {
        DispatchQueue::main()->async([&] { ran = true; });
        loop.stop();
    });
    loop.run();
    worker.join();
    // stop() may end run() before the queued block has had its turn, so whatever is left is
    // drained here, after the join guarantees it was queued.
    loop.runPending();
    EXPECT_TRUE(ran);
}
