#include "base/Tools/VLPlayOpusLog.h"

#include <gtest/gtest.h>

namespace {

// The tick at which the counter first says YES, as the play centre drives
// it: one tick per second; 0 when it never does within the limit.
int64_t firstDueTick(VLPlayOpusLog& log, int64_t duration, int64_t limit = 100) {
    for (int64_t tick = 1; tick <= limit; ++tick) {
        log.playDuration += 1;
        if (log.shouldSendPlayLogWithDuration(duration))
            return tick;
    }
    return 0;
}

} // namespace

TEST(VLPlayOpusLog, workBecomesDueAfterItsTicks) {
    const struct {
        int64_t duration;
        int64_t dueTick;
    } cases[] = {{200000, 30}, {30000, 30}, {29999, 29}, {15500, 15}, {800, 1}, {1000, 1}, {0, 0}, {-5, 0}};
    for (const auto& c : cases) {
        VLPlayOpusLog log;
        log.updateWithWid(7);
        EXPECT_EQ(firstDueTick(log, c.duration), c.dueTick) << c.duration;
    }
}

TEST(VLPlayOpusLog, noWorkIsNeverDue) {
    VLPlayOpusLog log;
    log.updateWithWid(7);
    EXPECT_EQ(firstDueTick(log, 200000), 30);
    log.updateWithWid(0);
    EXPECT_EQ(log.playDuration, 0);
    EXPECT_EQ(firstDueTick(log, 200000), 0);
    log.wid = -3;
    EXPECT_FALSE(log.shouldSendPlayLogWithDuration(800));
}
