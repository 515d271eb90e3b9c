#pragma once

#include <condition_variable>
#include <functional>
#include <mutex>
#include <vector>

namespace platform {

// The threads that carry HTTP transfers. Each transfer blocks its thread for
// as long as it runs, so the pool never makes a job wait: it keeps at least
// kMinimumWorkers threads and starts another whenever none is idle. It is
// separate from the app's global queue so that a long upload can never hold
// up a heartbeat or any other short request.
//
// A job goes to the worker that fell idle last. That thread is the likeliest
// to be still warm (its CPU awake, its caches hot), so a short request starts
// sooner than on whichever thread has slept longest.
class TransferWorkers {
public:
    using Job = std::function<void()>;
    static constexpr int kMinimumWorkers = 8;

    static TransferWorkers& shared();

    void run(Job job);
    int workerCount() const;
    int idleCount() const;

private:
    // Made with its thread and never freed, as the threads never end.
    struct Worker {
        std::condition_variable wake;
        Job job;
    };

    TransferWorkers() = default;
    void startWorkerLocked(Job job);
    void work(Worker& self);

    mutable std::mutex m_mutex;
    std::vector<Worker*> m_idle; // the most recently idle last
    int m_workers = 0;
};

} // namespace platform
