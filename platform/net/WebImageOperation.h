#pragma once

#include <atomic>
#include <functional>
#include <mutex>

namespace platform {

// The handle of one web-image load. After cancel() the load delivers nothing
// more; a load that is the last one waiting for a transfer also stops it.
class WebImageOperation {
public:
    void cancel();
    bool isCancelled() const { return m_cancelled.load(); }
    // True once the load delivered its picture or its error.
    bool isFinished() const { return m_finished.load(); }

    // Called by the manager: what cancel() must also stop (a disk query, a download).
    void setCancelHook(std::function<void()> hook);
    void markFinished() { m_finished.store(true); }

private:
    std::atomic<bool> m_cancelled{false};
    std::atomic<bool> m_finished{false};
    std::mutex m_mutex;
    std::function<void()> m_cancelHook;
};

} // namespace platform
