#include "devservice/server/WorkerPool.h"

#include <pthread.h>

#include <algorithm>

namespace devservice {

namespace {

// One listener's view of the shared pool. httplib shuts a listener's queue
// down when its accept loop ends and then deletes it; by then every request
// it handed out must be over, since they reach the listener's server.
class ListenerQueue final : public httplib::TaskQueue {
public:
    explicit ListenerQueue(WorkerPool& pool) : m_pool(pool) {}

    void enqueue(std::function<void()> job) override {
        {
            std::lock_guard lock(m_mutex);
            ++m_pending;
        }
        m_pool.enqueue([this, job = std::move(job)] {
            job();
            std::lock_guard lock(m_mutex);
            if (--m_pending == 0)
                m_drained.notify_all();
        });
    }

    void shutdown() override {
        std::unique_lock lock(m_mutex);
        m_drained.wait(lock, [this] { return m_pending == 0; });
    }

private:
    WorkerPool& m_pool;
    std::mutex m_mutex;
    std::condition_variable m_drained;
    size_t m_pending = 0;
};

} // namespace

size_t WorkerPool::defaultBound() {
    return std::max<size_t>(32, 2 * std::max(1u, std::thread::hardware_concurrency()));
}

// Never destroyed: at exit a worker may still wait on a client's socket, and
// joining it would hold the process up.
WorkerPool& WorkerPool::shared() {
    static auto* pool = new WorkerPool();
    return *pool;
}

WorkerPool::WorkerPool(size_t maxThreads) : m_maxThreads(std::max<size_t>(1, maxThreads)) {}

WorkerPool::~WorkerPool() {
    shutdown();
}

httplib::TaskQueue* WorkerPool::queueForListener() {
    return new ListenerQueue(*this);
}

void WorkerPool::enqueue(std::function<void()> job) {
    std::unique_lock lock(m_mutex);
    if (m_stopping) {
        // Nothing may be lost: a job that comes after the workers are gone runs here.
        lock.unlock();
        job();
        return;
    }
    m_jobs.push_back(std::move(job));
    if (m_idle < m_jobs.size() && m_threads.size() < m_maxThreads) {
        m_threads.emplace_back([this] { workerLoop(); });
        pthread_setname_np(m_threads.back().native_handle(), kThreadName);
    }
    m_jobReady.notify_one();
}

void WorkerPool::shutdown() {
    std::vector<std::thread> threads;
    {
        std::lock_guard lock(m_mutex);
        m_stopping = true;
        threads.swap(m_threads);
    }
    m_jobReady.notify_all();
    for (auto& thread : threads)
        thread.join();
}

bool WorkerPool::waitUntilIdle(std::chrono::milliseconds timeout) {
    std::unique_lock lock(m_mutex);
    return m_allIdle.wait_for(lock, timeout, [this] { return m_jobs.empty() && m_idle == m_threads.size(); });
}

size_t WorkerPool::threadCount() const {
    std::lock_guard lock(m_mutex);
    return m_threads.size();
}

void WorkerPool::workerLoop() {
    std::unique_lock lock(m_mutex);
    while (true) {
        if (++m_idle == m_threads.size() && m_jobs.empty())
            m_allIdle.notify_all();
        m_jobReady.wait(lock, [this] { return m_stopping || !m_jobs.empty(); });
        --m_idle;
        if (m_jobs.empty())
            return;
        auto job = std::move(m_jobs.front());
        m_jobs.pop_front();
        lock.unlock();
        job();
        lock.lock();
    }
}

} // namespace devservice
