/*
 * Holds the mutex-guarded part of a request: the weakly held progress delegate, and the finished
 * flag that markFinished() sets and waitUntilFinished() sleeps on.
 */
#include "platform/net/HttpRequest.h"

#include "platform/net/HttpTransfer.h"

namespace platform {

void HttpRequest::clearDelegatesAndCancel() {
    cancel();
    std::lock_guard lock(m_mutex);
    m_progress.reset();
}

void HttpRequest::setProgressDelegate(std::weak_ptr<HttpProgressDelegate> delegate) {
    std::lock_guard lock(m_mutex);
    m_progress = std::move(delegate);
}

std::shared_ptr<HttpProgressDelegate> HttpRequest::progressDelegate() const {
    std::lock_guard lock(m_mutex);
    return m_progress.lock();
}

bool HttpRequest::isFinished() const {
    std::lock_guard lock(m_mutex);
    return m_finished;
}

void HttpRequest::waitUntilFinished() const {
    std::unique_lock lock(m_mutex);
    m_finishedChanged.wait(lock, [this] { return m_finished; });
}

void HttpRequest::markFinished() {
    {
        // Set under the mutex, so a waiter that has just read false cannot miss the notify before
        // it sleeps.
        std::lock_guard lock(m_mutex);
        m_finished = true;
    }
    m_finishedChanged.notify_all();
}

} // namespace platform
