#include "platform/foundation/DispatchQueue.h"

#include "platform/foundation/ReusedFifo.h"
#include "platform/foundation/RunLoop.h"

#include <algorithm>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <thread>
#include <vector>

namespace {

thread_local const DispatchQueue* t_currentQueue = nullptr;

// Marks the calling thread as running a block of queue for the block's span.
class CurrentQueueScope {
public:
    explicit CurrentQueueScope(const DispatchQueue* queue) : m_saved(t_currentQueue) { t_currentQueue = queue; }
    ~CurrentQueueScope() { t_currentQueue = m_saved; }

private:
    const DispatchQueue* m_saved;
};

class MainQueue final : public DispatchQueue {
public:
    MainQueue() : DispatchQueue("com.apple.main-thread") {}
    void async(Block block) override { platform::RunLoop::main().post(std::move(block)); }
    bool isCurrent() const override { return platform::RunLoop::main().isMainThread(); }

protected:
    bool runsInline() const override { return platform::RunLoop::main().isMainThread(); }
};

// Threads taking blocks from one FIFO. Sized for blocking work (a block may
// wait on a transfer or a file), not just for the cores: up to 2 threads a
// core, at least 16. A thread is started only when a block finds every
// thread busy, so the first block onto the queue starts one thread, not the
// whole pool, on the thread that queued it (often the main one, mid-frame).
class GlobalQueue final : public DispatchQueue {
public:
    GlobalQueue()
        : DispatchQueue("com.apple.root.default-qos"),
          m_limit(std::max(16u, 2 * std::thread::hardware_concurrency())) {}

    void async(Block block) override {
        bool start = false;
        {
            std::lock_guard lock(m_mutex);
            m_queue.push_back(std::move(block));
            // Every waiting thread already has a queued block to take.
            start = m_waiting < m_queue.size() && m_threads < m_limit;
            if (start)
                ++m_threads;
        }
        if (start)
            std::thread([this] { work(); }).detach();
        else
            m_wake.notify_one();
    }
    bool isCurrent() const override { return t_currentQueue == this; }

protected:
    // A concurrent queue may as well run a waited-for block on the waiting thread.
    bool runsInline() const override { return true; }

private:
    void work() {
        std::unique_lock lock(m_mutex);
        while (true) {
            ++m_waiting;
            m_wake.wait(lock, [this] { return !m_queue.empty(); });
            --m_waiting;
            Block block = std::move(m_queue.front());
            m_queue.pop_front();
            lock.unlock();
            {
                CurrentQueueScope scope(this);
                block();
                // Released before the lock is taken: its captures may queue more.
                block = nullptr;
            }
            lock.lock();
        }
    }

    const unsigned m_limit;
    std::mutex m_mutex;
    std::condition_variable m_wake;
    platform::ReusedFifo<Block> m_queue;
    size_t m_waiting = 0;
    unsigned m_threads = 0;
};

// Drains its FIFO through one pool block at a time, so two of its blocks
// never overlap and they run in the order they came.
class SerialQueue final : public DispatchQueue {
public:
    explicit SerialQueue(std::string label) : DispatchQueue(std::move(label)) {}

    void async(Block block) override {
        bool start = false;
        {
            std::lock_guard lock(m_mutex);
            m_queue.push_back(std::move(block));
            start = !m_draining;
            m_draining = true;
        }
        if (start)
            DispatchQueue::global()->async([self = shared_from_this()] {
                static_cast<SerialQueue&>(*self).drain();
            });
    }
    bool isCurrent() const override { return t_currentQueue == this; }

protected:
    bool runsInline() const override {
        if (isCurrent()) {
            std::fprintf(stderr, "DispatchQueue: sync onto the serial queue \"%s\" from itself would never return\n",
                         label().c_str());
            std::abort();
        }
        return false;
    }

private:
    void drain() {
        CurrentQueueScope scope(this);
        while (true) {
            Block block;
            {
                std::lock_guard lock(m_mutex);
                if (m_queue.empty()) {
                    m_draining = false;
                    return;
                }
                block = std::move(m_queue.front());
                m_queue.pop_front();
            }
            block();
        }
    }

    std::mutex m_mutex;
    platform::ReusedFifo<Block> m_queue;
    bool m_draining = false;
};

} // namespace

const std::shared_ptr<DispatchQueue>& DispatchQueue::main() {
    static auto* queue = new std::shared_ptr<DispatchQueue>(std::make_shared<MainQueue>());
    return *queue;
}

const std::shared_ptr<DispatchQueue>& DispatchQueue::global() {
    static auto* queue = new std::shared_ptr<DispatchQueue>(std::make_shared<GlobalQueue>());
    return *queue;
}

std::shared_ptr<DispatchQueue> DispatchQueue::createSerial(std::string label) {
    return std::make_shared<SerialQueue>(std::move(label));
}

void DispatchQueue::after(double seconds, Block block) {
    auto self = shared_from_this();
    platform::RunLoop::main().scheduleAfter(seconds, [self, block = std::move(block)]() mutable {
        if (self.get() == DispatchQueue::main().get())
            block();
        else
            self->async(std::move(block));
    });
}
