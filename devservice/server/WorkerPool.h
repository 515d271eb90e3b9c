#pragma once

#include <httplib.h>

#include <chrono>
#include <condition_variable>
#include <cstddef>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

namespace devservice {

// The stand-in's request workers, one pool for all its listeners (and for
// every stand-in of the process), so the number of threads does not grow
// with the number of ports the profile names. A worker is made only when a
// request finds every worker busy, up to the bound; past it requests wait in
// order for the next free worker. The workers stay until shutdown.
class WorkerPool {
public:
    // Workers are named so that tests and people can find them among a process's threads.
    static constexpr const char* kThreadName = "standin-worker";

    // Twice the cores, and never fewer than 32: a stalled reply holds its
    // worker until the stand-in stops, and tests stall a dozen at once while
    // a short request must still be answered, on a small machine too.
    static size_t defaultBound();

    // The process's pool, bounded by defaultBound().
    static WorkerPool& shared();

    explicit WorkerPool(size_t maxThreads = defaultBound());
    ~WorkerPool();
    WorkerPool(const WorkerPool&) = delete;
    WorkerPool& operator=(const WorkerPool&) = delete;

    // The task queue a listener asks for when it starts serving (it owns and
    // deletes it). Its shutdown waits for that listener's own requests only.
    httplib::TaskQueue* queueForListener();

    void enqueue(std::function<void()> job);
    // Waits at most timeout until no job waits or runs: every connection
    // handed out so far has ended, and its worker freed what it held. False
    // when the time ran out first.
    bool waitUntilIdle(std::chrono::milliseconds timeout);
    // Runs the jobs already queued, then joins every worker.
    void shutdown();

    size_t maxThreads() const { return m_maxThreads; }
    size_t threadCount() const;

private:
    void workerLoop();

    const size_t m_maxThreads;
    mutable std::mutex m_mutex;
    std::condition_variable m_jobReady;
    std::condition_variable m_allIdle;
    std::deque<std::function<void()>> m_jobs;
    std::vector<std::thread> m_threads;
    size_t m_idle = 0;
    bool m_stopping = false;
};

} // namespace devservice
