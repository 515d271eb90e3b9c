#pragma once

#include <any>
#include <cstdint>
#include <functional>
#include <memory>

// A one-shot or repeating timer on the main run loop. While scheduled and
// valid the run loop keeps it (and what its block captures) alive, as the
// platform does; invalidate() lets it go. Main thread only.
class NSTimer : public std::enable_shared_from_this<NSTimer> {
public:
    using Block = std::function<void(NSTimer&)>;

    static std::shared_ptr<NSTimer> scheduledTimerWithTimeInterval(double interval, bool repeats, Block block);
    // A timer that waits for schedule().
    static std::shared_ptr<NSTimer> timerWithTimeInterval(double interval, bool repeats, Block block);

    ~NSTimer();

    void schedule();
    // Runs the block now. A one-shot timer is then invalidated; a repeating one keeps its times.
    void fire();
    void invalidate();

    bool isValid() const { return m_valid; }
    bool repeats() const { return m_repeats; }
    double timeInterval() const { return m_interval; }
    // Clock time of the next firing; setting it moves a scheduled timer.
    double fireDate() const { return m_fireDate; }
    void setFireDate(double date);

    std::any userInfo;

private:
    NSTimer(double interval, bool repeats, Block block);
    void arm();
    void disarm();
    void onDue();

    double m_interval;
    bool m_repeats;
    Block m_block;
    bool m_valid = true;
    bool m_scheduled = false;
    double m_fireDate = 0;
    uint64_t m_timerId = 0;
};
