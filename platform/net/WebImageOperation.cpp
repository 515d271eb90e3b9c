#include "platform/net/WebImageOperation.h"

namespace platform {

void WebImageOperation::cancel() {
    std::function<void()> hook;
    {
        std::lock_guard lock(m_mutex);
        if (m_cancelled.exchange(true))
            return;
        hook = std::move(m_cancelHook);
        m_cancelHook = nullptr;
    }
    if (hook)
        hook();
}

void WebImageOperation::setCancelHook(std::function<void()> hook) {
    {
        std::lock_guard lock(m_mutex);
        if (!m_cancelled.load()) {
            m_cancelHook = std::move(hook);
            return;
        }
    }
    // Cancelled while the previous step ran: stop the next one at once.
    if (hook)
        hook();
}

} // namespace platform
