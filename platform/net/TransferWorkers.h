#pragma once

#include <condition_variable>
#include <deque>
#include <functional>
#include <mutex>

namespace platform {

// The threads that carry HTTP transfers. Each transfer blocks its thread for
// as long as it runs, so the pool never makes a job wait: it keeps at least
// kMinimumWorkers threads and starts another whenever none is idle. It is
// separate from the app's global queue so that a long upload can never hold
// up a heartbeat or any other short request.
class TransferWorkers {
public:
    using Job = std::function<void()>;
    static constexpr int kMinimumWorkers = 8;

    static TransferWorkers& shared();

    void run(Job job);
    int workerCount() const;

private:
    TransferWorkers() = default;
    void startWorkerLocked();
    void work();

    mutable std::mutex m_mutex;
    std::condition_variable m_wake;
    std::deque<Job> m_jobs;
    int m_workers = 0;
    int m_idle = 0;
};

} // namespace platform
