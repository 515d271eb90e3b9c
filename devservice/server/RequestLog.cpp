#include "devservice/server/RequestLog.h"

#include "platform/foundation/LogRedaction.h"

#include <chrono>
#include <filesystem>
#include <fstream>
#include <numeric>

namespace devservice {

namespace {

// A stand-in that runs for days keeps its size. The record holds the newest
// requests: past kMostRequests, or once their bodies pass kMostBodyBytes, the
// oldest go (a quarter of the requests at a time, so that a busy stand-in
// does not move the whole record on every request); the newest always stays.
constexpr size_t kMostRequests = 12'500;
constexpr size_t kMostBodyBytes = 64u << 20;
// The log file moves to PATH.1 (replacing the one there) past this size.
constexpr uintmax_t kMostLogFileBytes = 32u << 20;

size_t bodyBytes(const std::vector<RecordedRequest>& requests) {
    return std::accumulate(requests.begin(), requests.end(), size_t{0},
                           [](size_t sum, const RecordedRequest& r) { return sum + r.body.size(); });
}

void keepTheNewest(std::vector<RecordedRequest>& requests) {
    if (requests.size() > kMostRequests)
        requests.erase(requests.begin(), requests.begin() + static_cast<long>(kMostRequests / 4));
    size_t bytes = bodyBytes(requests);
    size_t oldest = 0;
    while (bytes > kMostBodyBytes && oldest + 1 < requests.size())
        bytes -= requests[oldest++].body.size();
    requests.erase(requests.begin(), requests.begin() + static_cast<long>(oldest));
}

void appendToFile(const std::string& path, const std::string& line) {
    std::error_code ec;
    if (std::filesystem::file_size(path, ec) + line.size() > kMostLogFileBytes && !ec)
        std::filesystem::rename(path, path + ".1", ec);
    std::ofstream(path, std::ios::app) << line;
}

} // namespace

void RequestLog::setLogFile(const std::string& path) {
    std::lock_guard lock(m_mutex);
    m_logFile = path;
}

void RequestLog::add(RecordedRequest request) {
    std::lock_guard lock(m_mutex);
    if (!m_logFile.empty())
        appendToFile(m_logFile, request.method + ' ' + (request.role.empty() ? "-" : request.role) + ' ' +
                                    platform::LogRedaction::redact(request.target) + '\n');
    m_requests.push_back(std::move(request));
    keepTheNewest(m_requests);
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
