/*
 * Keeps one process-wide dictionary behind a mutex and hands its content to a single listener
 * after each replacement.
 */
#include "platform/media/NowPlayingInfoCenter.h"

namespace platform {

NowPlayingInfoCenter& NowPlayingInfoCenter::defaultCenter() {
    static NowPlayingInfoCenter center;
    return center;
}

NowPlayingInfoCenter::Info NowPlayingInfoCenter::nowPlayingInfo() const {
    std::lock_guard lock(m_mutex);
    return m_info;
}

void NowPlayingInfoCenter::setNowPlayingInfo(Info info) {
    Listener listener;
    {
        std::lock_guard lock(m_mutex);
        m_info = std::move(info);
        listener = m_listener;
    }
    // The listener runs on a copy with the mutex released, so it may call back into the centre,
    // whose mutex is not recursive.
    if (listener)
        listener(nowPlayingInfo());
}

void NowPlayingInfoCenter::setListener(Listener listener) {
    std::lock_guard lock(m_mutex);
    m_listener = std::move(listener);
}

void NowPlayingInfoCenter::resetForTesting() {
    std::lock_guard lock(m_mutex);
    m_info.clear();
    m_listener = nullptr;
}

} // namespace platform
