#pragma once

#include <atomic>
#include <condition_variable>
#include <memory>
#include <mutex>

namespace platform {

class HttpProgressDelegate;

// The handle of one transfer of HttpClient. Cancelling is a flag: the
// transfer's progress callback turns it into an abort on the worker, and the
// delivery on the main queue reads it again, so a cancelled request never
// reaches its completion, even when the transfer had already ended.
class HttpRequest {
public:
    void cancel() { m_cancelled.store(true); }
    bool isCancelled() const { return m_cancelled.load(); }
    // Cancels and forgets the progress delegate, so that nothing of this
    // transfer reaches its owner any more.
    void clearDelegatesAndCancel();

    // Where the transfer's progress goes; null once cleared.
    void setProgressDelegate(std::weak_ptr<HttpProgressDelegate> delegate);
    std::shared_ptr<HttpProgressDelegate> progressDelegate() const;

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
    std::weak_ptr<HttpProgressDelegate> m_progress;
};

} // namespace platform
