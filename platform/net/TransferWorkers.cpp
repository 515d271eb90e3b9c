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

int TransferWorkers::idleCount() const {
    std::lock_guard lock(m_mutex);
    return static_cast<int>(m_idle.size());
}

void TransferWorkers::startWorkerLocked(Job job) {
    ++m_workers;
    auto* worker = new Worker;
    worker->job = std::move(job);
    // A worker without a job is idle from the start, so the order of the idle
    // list never depends on how soon the new threads get going.
    if (!worker->job)
        m_idle.push_back(worker);
    std::thread([this, worker] { work(*worker); }).detach();
}

void TransferWorkers::work(Worker& self) {
    std::unique_lock lock(m_mutex);
    while (true) {
        self.wake.wait(lock, [&] { return static_cast<bool>(self.job); });
        Job job = std::move(self.job);
        self.job = nullptr;
        lock.unlock();
        job();
        // Released before the lock is taken: its captures may post or free much.
        job = nullptr;
        lock.lock();
        m_idle.push_back(&self);
    }
}

} // namespace platform
