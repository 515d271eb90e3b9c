#pragma once

#include "platform/foundation/NSTimer.h"

#include <functional>
#include <memory>

// Timers that run a block of no arguments (the NSTimer(Extended) category).
// The timer keeps the block, and what it captures, as its user information
// until it is invalidated.

// Scheduled on the main run loop.
std::shared_ptr<NSTimer> ez_scheduledTimerWithTimeInterval(double interval, std::function<void()> block,
                                                           bool repeats);
// Made but not scheduled.
std::shared_ptr<NSTimer> ez_timerWithTimeInterval(double interval, std::function<void()> block, bool repeats);
