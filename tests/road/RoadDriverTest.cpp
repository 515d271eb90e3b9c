// What ends a road's step: its deadline on the main loop's clock, and the
// wall-clock guard only for a step that waits on work outside the app.
#include "RoadDriver.h"

#include "platform/foundation/RunLoop.h"
#include "platform/foundation/Clock.h"

#include <gtest/gtest.h>

#include <cstdio>

namespace {

// On a virtual clock a busy machine makes every tick slow: a step of the
// app's own timers has then spent more wall time than its guard allows while
// the clock, which the app's timers read, has hardly moved.
TEST(RoadDriverTest, theWallGuardEndsOnlyAStepThatWaitsOnOutsideWork) {
    struct Case {
        bool outsideWork;
        RoadDriver::State afterThePoll;
    };
    const Case cases[] = {{false, RoadDriver::State::Running}, {true, RoadDriver::State::Failed}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.outsideWork ? "outside work" : "the app's own timers");
        auto clock = platform::RunLoop::main().useVirtualClock();
        FILE* out = std::tmpfile();
        // A wall guard spent before the step began; a deadline on the clock still ahead.
        RoadDriver driver({{"wait", [] { return true; }, [] { return false; }, 10, -1, c.outsideWork}}, out);
        driver.poll();
        EXPECT_EQ(driver.state(), c.afterThePoll);
        clock->advance(10.5);
        driver.poll();
        EXPECT_EQ(driver.state(), RoadDriver::State::Failed) << "the clock's deadline always holds";
        EXPECT_EQ(driver.failedStep(), "wait");
        std::fclose(out);
    }
}

} // namespace
