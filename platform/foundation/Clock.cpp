/*
 * Reads real time from the steady clock, and moves virtual time through the main run loop, with a
 * negative step taken as zero.
 */
#include "platform/foundation/Clock.h"

#include "platform/foundation/RunLoop.h"

#include <chrono>

namespace platform {

double RealClock::now() const {
    auto since = std::chrono::steady_clock::now().time_since_epoch();
    return std::chrono::duration<double>(since).count();
}

void VirtualClock::advance(double seconds) {
    RunLoop::main().advanceVirtualTime(now() + (seconds > 0 ? seconds : 0));
}

} // namespace platform
