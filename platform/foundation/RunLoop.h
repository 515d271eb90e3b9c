#pragma once

#include "platform/foundation/Clock.h"
#include "platform/foundation/ReusedFifo.h"

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <thread>
#include <unordered_map>
#include <utility>

namespace platform {

// Something else the loop may sleep in, such as a window system's event queue:
// the loop calls wait() instead of sleeping on its own, and wake() from any
// thread when a block is posted or a timer is added.
class RunLoopEventSource {
public:
    virtual ~RunLoopEventSource() = default;
    // Returns when woken, when the source has events, or after timeoutSeconds
    // (infinity: no time-out). The source handles its events itself.
    virtual void wait(double timeoutSeconds) = 0;
    virtual void wake() = 0;
};

// The main thread's loop: a FIFO of blocks plus timers, all run on the thread
// that first asked for RunLoop::main(). Posting is thread-safe; everything
// else belongs to the main thread. Passes nest: a block may run its own pass
// (runUntil) and timers keep firing inside it.
class RunLoop {
public:
    using Block = std::function<void()>;
    using TimerId = uint64_t;

    static RunLoop& main();

    bool isMainThread() const { return std::this_thread::get_id() == m_thread; }

    // Appends a block to the queue; any thread.
    void post(Block block);

    // Runs block once the clock reaches fireTime (seconds on clock()); any thread.
    // Timers due at the same time fire in the order they were added.
    TimerId scheduleAt(double fireTime, Block block);
    TimerId scheduleAfter(double delay, Block block) {
        return scheduleAt(clock().now() + delay, std::move(block));
    }
    void cancel(TimerId id);

    Clock& clock() const { return *m_clock; }
    void useClock(std::shared_ptr<Clock> clock);
    // Switches to a fresh virtual clock (tests) and returns it.
    std::shared_ptr<VirtualClock> useVirtualClock(double start = 0);

    // Runs until stop() is called.
    void run();
    void stop();
    // Runs until done() holds; gives up after timeoutSeconds of real time.
    bool runUntil(const std::function<bool()>& done, double timeoutSeconds = 10);
    // Runs every block and timer that is due now, then returns.
    void runPending();

    // VirtualClock::advance lands here: fires what falls due up to target.
    void advanceVirtualTime(double target);

    // Installs (or with nullptr removes) the source the loop waits in.
    void setEventSource(std::shared_ptr<RunLoopEventSource> source);

    // Drops queued blocks and timers and goes back to the real clock.
    void resetForTesting();
    // Counts resets, so that holders of timer ids can tell theirs were dropped.
    uint64_t generation() const { return m_generation.load(); }

private:
    RunLoop();
    bool runOne();
    void waitForWork(double realDeadline);
    double nextTimerDueLocked() const;

    struct TimerKey {
        double due;
        uint64_t seq;
        bool operator<(const TimerKey& o) const { return due < o.due || (due == o.due && seq < o.seq); }
    };

    std::thread::id m_thread;
    std::shared_ptr<Clock> m_clock;
    double m_horizon = 0; // virtual time up to which timers may fire
    mutable std::mutex m_mutex;
    std::condition_variable m_wake;
    ReusedFifo<Block> m_queue;
    std::map<TimerKey, std::pair<TimerId, Block>> m_timers;
    std::unordered_map<TimerId, TimerKey> m_timerKeys;
    uint64_t m_nextSeq = 1;
    int m_stopRequests = 0;
    std::shared_ptr<RunLoopEventSource> m_eventSource;
    std::atomic<uint64_t> m_generation{0};
};

} // namespace platform
