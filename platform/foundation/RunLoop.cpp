/*
 * Runs posted blocks in order and timers by due time, against a real or a virtual clock. post and
 * scheduleAt store work under the mutex and wake a sleeping loop; runOne takes out one item and
 * calls it with the mutex released, so a block may itself post, schedule or cancel. run, runUntil,
 * runPending and advanceVirtualTime all drive runOne, and the first two sleep in waitForWork when
 * it finds nothing.
 */
#include "platform/foundation/RunLoop.h"

#include <algorithm>
#include <chrono>
#include <limits>

namespace platform {

namespace {
// Real time for deadlines and sleeps, whichever clock the timers use; a steady clock does not jump
// when the system time is set.
double realSeconds() {
    return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
}
} // namespace

RunLoop& RunLoop::main() {
    // Never destroyed: worker threads may still post while the process exits.
    static RunLoop* loop = new RunLoop();
    return *loop;
}

RunLoop::RunLoop() : m_thread(std::this_thread::get_id()), m_clock(std::make_shared<RealClock>()) {}

void RunLoop::post(Block block) {
    std::shared_ptr<RunLoopEventSource> source;
    {
        std::lock_guard lock(m_mutex);
        m_queue.push_back(std::move(block));
        // Copied under the lock and woken after it, so the source stays alive even if
        // setEventSource replaces it in between.
        source = m_eventSource;
    }
    m_wake.notify_all();
    if (source)
        source->wake();
}

RunLoop::TimerId RunLoop::scheduleAt(double fireTime, Block block) {
    TimerId id;
    std::shared_ptr<RunLoopEventSource> source;
    {
        std::lock_guard lock(m_mutex);
        id = m_nextSeq++;
        // The id in the key tells apart timers with the same due time; m_timerKeys leads from the
        // id back to the key for cancel.
        TimerKey key{fireTime, id};
        m_timers.emplace(key, std::make_pair(id, std::move(block)));
        m_timerKeys.emplace(id, key);
        source = m_eventSource;
    }
    m_wake.notify_all();
    // On the main thread the loop is not asleep, and it looks at the timers again before it waits.
    if (source && !isMainThread())
        source->wake();
    return id;
}

void RunLoop::cancel(TimerId id) {
    Block dropped; // destroyed outside the lock: it may own objects with destructors that post
    std::lock_guard lock(m_mutex);
    auto it = m_timerKeys.find(id);
    // A timer leaves this map before its block runs, so cancelling one that has fired, even from
    // its own block, does nothing.
    if (it == m_timerKeys.end())
        return;
    auto timer = m_timers.find(it->second);
    dropped = std::move(timer->second.second);
    m_timers.erase(timer);
    m_timerKeys.erase(it);
}

void RunLoop::useClock(std::shared_ptr<Clock> clock) {
    std::lock_guard lock(m_mutex);
    m_clock = std::move(clock);
    // Starting at the clock's present time, the horizon lets no later virtual timer run until
    // advanceVirtualTime raises it.
    m_horizon = m_clock->now();
}

std::shared_ptr<VirtualClock> RunLoop::useVirtualClock(double start) {
    auto clock = std::make_shared<VirtualClock>(start);
    useClock(clock);
    return clock;
}

// The caller holds m_mutex.
double RunLoop::nextTimerDueLocked() const {
    return m_timers.empty() ? std::numeric_limits<double>::infinity() : m_timers.begin()->first.due;
}

// Runs one queued block, or else one due timer. Returns false when idle.
bool RunLoop::runOne() {
    Block block;
    {
        std::unique_lock lock(m_mutex);
        if (!m_queue.empty()) {
            block = std::move(m_queue.front());
            m_queue.pop_front();
        } else if (!m_timers.empty()) {
            auto first = m_timers.begin();
            double now = m_clock->now();
            // With a virtual clock at 10 and a horizon of 15, a timer due at 12 runs and the clock
            // moves to 12, while one due at 16 stays.
            double limit = m_clock->isVirtual() ? std::max(now, m_horizon) : now;
            if (first->first.due > limit)
                return false;
            if (m_clock->isVirtual() && first->first.due > now)
                static_cast<VirtualClock&>(*m_clock).setNow(first->first.due);
            block = std::move(first->second.second);
            // Erased from m_timerKeys first, since erasing the timer makes the iterator invalid.
            m_timerKeys.erase(first->second.first);
            m_timers.erase(first);
        } else {
            return false;
        }
    }
    block();
    return true;
}

// Sleeps until a block is posted, a real-clock timer falls due, or realDeadline.
void RunLoop::waitForWork(double realDeadline) {
    std::unique_lock lock(m_mutex);
    // Checked under the lock the wait below releases, so a block posted since runOne is not slept
    // through.
    if (!m_queue.empty() || m_stopRequests > 0)
        return;
    double wakeAt = realDeadline;
    // Virtual timers are left out: sleeping in real time does not bring them closer.
    if (!m_clock->isVirtual()) {
        double due = nextTimerDueLocked();
        if (due <= m_clock->now())
            return;
        // Converts the due time to the steady clock: due at 105 with the clock at 100 and real
        // seconds at 7 wakes at 12.
        wakeAt = std::min(wakeAt, realSeconds() + (due - m_clock->now()));
    }
    if (m_eventSource) {
        auto source = m_eventSource;
        // Released before waiting, because post needs the mutex to queue the very block that ends
        // the wait.
        lock.unlock();
        source->wait(std::max(0.0, wakeAt - realSeconds()));
        return;
    }
    // An infinite time cannot be converted to a clock duration, so this case waits without a
    // limit.
    if (wakeAt == std::numeric_limits<double>::infinity()) {
        m_wake.wait(lock);
        return;
    }
    double wait = wakeAt - realSeconds();
    if (wait > 0)
        m_wake.wait_for(lock, std::chrono::duration<double>(wait));
}

void RunLoop::setEventSource(std::shared_ptr<RunLoopEventSource> source) {
    std::lock_guard lock(m_mutex);
    m_eventSource = std::move(source);
}

void RunLoop::run() {
    while (true) {
        {
            std::lock_guard lock(m_mutex);
            // Requests are counted: each stop ends one run, nested ones included, and a stop made
            // beforehand ends the next run at once.
            if (m_stopRequests > 0) {
                --m_stopRequests;
                return;
            }
        }
        if (!runOne())
            waitForWork(std::numeric_limits<double>::infinity());
    }
}

void RunLoop::stop() {
    std::shared_ptr<RunLoopEventSource> source;
    {
        std::lock_guard lock(m_mutex);
        ++m_stopRequests;
        source = m_eventSource;
    }
    m_wake.notify_all();
    if (source)
        source->wake();
}

bool RunLoop::runUntil(const std::function<bool()>& done, double timeoutSeconds) {
    double deadline = realSeconds() + timeoutSeconds;
    while (!done()) {
        // The deadline is looked at only when nothing is ready, so even a timeout of 0 runs the
        // waiting work first.
        if (runOne())
            continue;
        double now = realSeconds();
        if (now >= deadline)
            return done();
        // done() may turn true on another thread without a post: look again soon.
        waitForWork(std::min(deadline, now + 0.005));
    }
    return true;
}

void RunLoop::runPending() {
    // Also runs what the blocks add, until nothing is left that may run now.
    while (runOne()) {
    }
}

void RunLoop::advanceVirtualTime(double target) {
    if (!m_clock->isVirtual())
        return;
    auto& clock = static_cast<VirtualClock&>(*m_clock);
    double outer = m_horizon;
    // From 0 to a target of 5 with timers at 3 and 8, the first runs with the clock at 3, the
    // second stays, and the clock ends at 5.
    m_horizon = std::max(m_horizon, target);
    runPending();
    if (clock.now() < target)
        clock.setNow(target);
    runPending();
    // A nested advance never pulls the horizon of the pass around it back.
    m_horizon = std::max(outer, clock.now());
}

void RunLoop::resetForTesting() {
    // Swapped out and destroyed after the lock is released, as the blocks may own objects whose
    // destructors post.
    ReusedFifo<Block> queue;
    std::map<TimerKey, std::pair<TimerId, Block>> timers;
    {
        std::lock_guard lock(m_mutex);
        queue.swap(m_queue);
        timers.swap(m_timers);
        // m_nextSeq counts on, so an id from before the reset cannot cancel a later timer.
        m_timerKeys.clear();
        m_stopRequests = 0;
        m_clock = std::make_shared<RealClock>();
        m_horizon = 0;
        m_eventSource.reset();
    }
    ++m_generation;
}

} // namespace platform
