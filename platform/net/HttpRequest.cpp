#include "platform/net/HttpRequest.h"

namespace platform {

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
        std::lock_guard lock(m_mutex);
        m_finished = true;
    }
    m_finishedChanged.notify_all();
}

} // namespace platform
