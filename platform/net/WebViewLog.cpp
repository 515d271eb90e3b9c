/*
 * Keeps the latest log lines and passes each new one to an optional sink, with one mutex guarding
 * both.
 */
#include "platform/net/WebViewLog.h"

#include <deque>
#include <mutex>

namespace platform {

namespace {

constexpr size_t kKeptLines = 64;

struct LogState {
    std::mutex mutex;
    std::function<void(const std::string&)> sink;
    std::deque<std::string> recent;
};

LogState& state() {
    static LogState log;
    return log;
}

} // namespace

void WebViewLog::write(const std::string& line) {
    std::function<void(const std::string&)> sink;
    {
        std::lock_guard lock(state().mutex);
        state().recent.push_back(line);
        // The 65th line pushes out the first.
        if (state().recent.size() > kKeptLines)
            state().recent.pop_front();
        // The sink is copied under the lock and called after it is released, so it may itself
        // write or change the sink without deadlocking.
        sink = state().sink;
    }
    if (sink)
        sink(line);
}

void WebViewLog::setSink(std::function<void(const std::string&)> sink) {
    std::lock_guard lock(state().mutex);
    state().sink = std::move(sink);
}

std::vector<std::string> WebViewLog::recentLines() {
    std::lock_guard lock(state().mutex);
    return {state().recent.begin(), state().recent.end()};
}

void WebViewLog::clear() {
    std::lock_guard lock(state().mutex);
    state().recent.clear();
}

} // namespace platform
