/*
 * Builds block-running timers on NSTimer: the block travels in the timer's userInfo, and one
 * shared callback fetches it at each firing. The scheduled kind is the unscheduled one plus a call
 * to schedule.
 */
#include "base/category/NSTimerExtended.h"

#include <any>

namespace {

// Calls the block the firing timer keeps, when it keeps one.
void executeTimerBlock(NSTimer& timer) {
    // The cast gives null unless userInfo holds exactly this function type; an empty function is
    // skipped because calling it would throw.
    if (auto* block = std::any_cast<std::function<void()>>(&timer.userInfo); block && *block)
        (*block)();
}

} // namespace

std::shared_ptr<NSTimer> ez_timerWithTimeInterval(double interval, std::function<void()> block,
                                                  bool repeats) {
    auto timer = NSTimer::timerWithTimeInterval(interval, repeats, executeTimerBlock);
    timer->userInfo = std::move(block);
    return timer;
}

std::shared_ptr<NSTimer> ez_scheduledTimerWithTimeInterval(double interval, std::function<void()> block,
                                                           bool repeats) {
    auto timer = ez_timerWithTimeInterval(interval, std::move(block), repeats);
    timer->schedule();
    return timer;
}
