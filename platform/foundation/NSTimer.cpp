#include "platform/foundation/NSTimer.h"

#include "platform/foundation/RunLoop.h"

#include <algorithm>
#include <cmath>

namespace {
// The platform treats anything shorter as this, so a zero interval cannot spin.
constexpr double kMinimumInterval = 0.0001;
} // namespace

NSTimer::NSTimer(double interval, bool repeats, Block block)
    : m_interval(std::max(interval, kMinimumInterval)), m_repeats(repeats), m_block(std::move(block)) {
    m_fireDate = platform::RunLoop::main().clock().now() + m_interval;
}

NSTimer::~NSTimer() = default;

std::shared_ptr<NSTimer> NSTimer::timerWithTimeInterval(double interval, bool repeats, Block block) {
    return std::shared_ptr<NSTimer>(new NSTimer(interval, repeats, std::move(block)));
}

std::shared_ptr<NSTimer> NSTimer::scheduledTimerWithTimeInterval(double interval, bool repeats, Block block) {
    auto timer = timerWithTimeInterval(interval, repeats, std::move(block));
    timer->schedule();
    return timer;
}

void NSTimer::schedule() {
    if (!m_valid || m_scheduled)
        return;
    m_scheduled = true;
    arm();
}

void NSTimer::arm() {
    // The run loop's entry holds the timer strongly until it fires or is invalidated.
    m_timerId = platform::RunLoop::main().scheduleAt(m_fireDate, [self = shared_from_this()] { self->onDue(); });
}

void NSTimer::disarm() {
    if (m_timerId) {
        uint64_t id = m_timerId;
        m_timerId = 0;
        platform::RunLoop::main().cancel(id);
    }
}

void NSTimer::onDue() {
    m_timerId = 0;
    if (!m_valid)
        return;
    auto keepAlive = shared_from_this();
    if (m_repeats) {
        // The next time follows the schedule, not the moment of firing; on the
        // real clock missed firings are skipped rather than fired in a burst.
        double now = platform::RunLoop::main().clock().now();
        m_fireDate += m_interval;
        if (m_fireDate <= now && !platform::RunLoop::main().clock().isVirtual())
            m_fireDate += std::ceil((now - m_fireDate) / m_interval) * m_interval;
        arm();
    } else {
        m_valid = false;
        m_scheduled = false;
    }
    Block block = m_block;
    block(*this);
}

void NSTimer::fire() {
    if (!m_valid)
        return;
    auto keepAlive = shared_from_this();
    Block block = m_block;
    block(*this);
    if (!m_repeats)
        invalidate();
}

void NSTimer::invalidate() {
    if (!m_valid)
        return;
    m_valid = false;
    m_scheduled = false;
    disarm();
    m_block = nullptr;
}

void NSTimer::setFireDate(double date) {
    m_fireDate = date;
    if (m_scheduled && m_valid) {
        disarm();
        arm();
    }
}
