#include "platform/net/TransferWorkers.h"

#include <thread>

namespace platform {

TransferWorkers& TransferWorkers::shared() {
    // Never destroyed: its detached threads may still be inside a transfer at exit.
    static auto* workers = new TransferWorkers;
    return *workers;
}

void TransferWorkers::run(Job job) {
    {
        std::lock_guard lock(m_mutex);
        m_jobs.push_back(std::move(job));
        while (m_workers < kMinimumWorkers)
            startWorkerLocked();
        if (m_idle < static_cast<int>(m_jobs.size()))
            startWorkerLocked();
    }
    m_wake.notify_one();
}

int TransferWorkers::workerCount() const {
    std::lock_guard lock(m_mutex);
    return m_workers;
}

void TransferWorkers::startWorkerLocked() {
    ++m_workers;
    // A new worker counts as idle until it takes a job, so a burst of jobs
    // does not start one thread per job while the first ones are still starting.
    ++m_idle;
    std::thread([this] { work(); }).detach();
}

void TransferWorkers::work() {
    while (true) {
        Job job;
        {
            std::unique_lock lock(m_mutex);
            m_wake.wait(lock, [this] { return !m_jobs.empty(); });
            job = std::move(m_jobs.front());
            m_jobs.pop_front();
            --m_idle;
        }
        job();
        std::lock_guard lock(m_mutex);
        ++m_idle;
    }
}

} // namespace platform
