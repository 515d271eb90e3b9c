#pragma once

#include <atomic>
#include <condition_variable>
#include <mutex>

namespace platform {

// The handle of one transfer of HttpClient. Cancelling is a flag: the
// transfer's progress callback turns it into an abort on the worker, and the
// delivery on the main queue reads it again, so a cancelled request never
// reaches its completion, even when the transfer had already ended.
class HttpRequest {
public:
    void cancel() { m_cancelled.store(true); }
    bool isCancelled() const { return m_cancelled.load(); }

    // True once the worker has finished the transfer and queued its delivery.
    bool isFinished() const;
    // Blocks the calling thread until isFinished(); for callers off the main loop.
    void waitUntilFinished() const;

    // Called by the worker.
    void markFinished();

private:
    std::atomic<bool> m_cancelled{false};
    mutable std::mutex m_mutex;
    mutable std::condition_variable m_finishedChanged;
    bool m_finished = false;
};

} // namespace platform
