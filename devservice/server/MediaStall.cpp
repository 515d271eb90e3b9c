/*
 * Keeps one stall offset per path under a mutex: arming sets it, a request starting exactly there
 * erases it and wakes the holders, and stopping wakes them too.
 */
#include "devservice/server/MediaStall.h"

#include <chrono>

namespace devservice {

namespace {

constexpr double kLongestHoldSeconds = 600;

} // namespace

void MediaStall::arm(const std::string& path, size_t offset) {
    std::lock_guard lock(m_mutex);
    m_offsets[path] = offset;
}

std::optional<size_t> MediaStall::stopFor(const std::string& path, size_t from) {
    std::lock_guard lock(m_mutex);
    auto found = m_offsets.find(path);
    // With offset 100, a start at 101 runs free and leaves the stall armed, 40 stops at 100, and
    // 100 ends it.
    if (found == m_offsets.end() || from > found->second)
        return std::nullopt;
    if (from < found->second)
        return found->second;
    m_offsets.erase(found);
    m_changed.notify_all();
    return std::nullopt;
}

void MediaStall::hold(const std::string& path) {
    std::unique_lock lock(m_mutex);
    m_changed.wait_for(lock, std::chrono::duration<double>(kLongestHoldSeconds),
                       [&] { return m_stopped || !m_offsets.count(path); });
}

void MediaStall::stop() {
    {
        std::lock_guard lock(m_mutex);
        m_stopped = true;
    }
    m_changed.notify_all();
}

} // namespace devservice
