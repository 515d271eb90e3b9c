#include "devservice/server/RequestLog.h"

#include "platform/foundation/LogRedaction.h"

#include <chrono>
#include <fstream>

namespace devservice {

void RequestLog::setLogFile(const std::string& path) {
    std::lock_guard lock(m_mutex);
    m_logFile = path;
}

void RequestLog::add(RecordedRequest request) {
    std::lock_guard lock(m_mutex);
    if (!m_logFile.empty())
        std::ofstream(m_logFile, std::ios::app)
            << request.method << ' ' << (request.role.empty() ? "-" : request.role) << ' '
            << platform::LogRedaction::redact(request.target) << '\n';
    m_requests.push_back(std::move(request));
}

void RequestLog::addDisconnect() {
    {
        std::lock_guard lock(m_mutex);
        ++m_disconnects;
    }
    m_changed.notify_all();
}

std::vector<RecordedRequest> RequestLog::all() const {
    std::lock_guard lock(m_mutex);
    return m_requests;
}

size_t RequestLog::count() const {
    std::lock_guard lock(m_mutex);
    return m_requests.size();
}

size_t RequestLog::disconnects() const {
    std::lock_guard lock(m_mutex);
    return m_disconnects;
}

bool RequestLog::waitForDisconnects(size_t count, double timeoutSeconds) const {
    std::unique_lock lock(m_mutex);
    return m_changed.wait_for(lock, std::chrono::duration<double>(timeoutSeconds),
                              [&] { return m_disconnects >= count; });
}

void RequestLog::clear() {
    std::lock_guard lock(m_mutex);
    m_requests.clear();
    m_disconnects = 0;
}

} // namespace devservice
