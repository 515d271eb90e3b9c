#pragma once

#include <atomic>

namespace platform {

// The one source of time for timers, delayed blocks and time texts.
// Seconds as a double; the origin is the clock's own.
class Clock {
public:
    virtual ~Clock() = default;
    virtual double now() const = 0;
    virtual bool isVirtual() const { return false; }
};

// Wall time that never goes back (steady clock), for the running app.
class RealClock final : public Clock {
public:
    double now() const override;
};

// Time that moves only when a test says so. advance() runs the main run loop:
// due timers and delayed blocks fire in time order, each seeing the clock at
// its own due time. Call it on the main thread.
class VirtualClock final : public Clock {
public:
    explicit VirtualClock(double start = 0) : m_now(start) {}

    double now() const override { return m_now.load(std::memory_order_acquire); }
    bool isVirtual() const override { return true; }

    void advance(double seconds);

    // Used by the run loop while it walks through due times.
    void setNow(double t) { m_now.store(t, std::memory_order_release); }

private:
    std::atomic<double> m_now;
};

} // namespace platform
