#include "platform/net/TransferWorkers.h"

#include <thread>

namespace platform {

TransferWorkers& TransferWorkers::shared() {
    // Never destroyed: its detached threads may still be inside a transfer at exit.
    static auto* workers = new TransferWorkers;
    return *workers;
}

void TransferWorkers::run(Job job) {
    Worker* worker = nullptr;
    {
        std::lock_guard lock(m_mutex);
        if (m_idle.empty()) {
            startWorkerLocked(std::move(job));
        } else {
            worker = m_idle.back();
            m_idle.pop_back();
            worker->job = std::move(job);
        }
        while (m_workers < kMinimumWorkers)
            startWorkerLocked(nullptr);
    }
    if (worker)
        worker->wake.notify_one();
}

int TransferWorkers::workerCount() const {
    std::lock_guard lock(m_mutex);
    return m_workers;
}

void TransferWorkers::startWorkerLocked(Job job) {
    ++m_workers;
    std::thread([this, job = std::move(job)]() mutable { work(std::move(job)); }).detach();
}

void TransferWorkers::work(Job job) {
    Worker self;
    while (true) {
        if (job)
            job();
        // Released before the lock is taken: its captures may post or free much.
        job = nullptr;
        std::unique_lock lock(m_mutex);
        m_idle.push_back(&self);
        self.wake.wait(lock, [&] { return static_cast<bool>(self.job); });
        job = std::move(self.job);
        self.job = nullptr;
    }
}

} // namespace platform
