#pragma once

#include <mutex>
#include <string>
#include <vector>

namespace platform {

// Timed analytics events: an event begun and later ended, kept in order so
// that tests can read them. The least form of the analytics service's timed
// events, which the analytics layer may take over. Any thread.
class AnalyticsTimedEvents {
public:
    struct Entry {
        std::string event;
        bool begin = false;
        bool operator==(const Entry&) const = default;
    };

    static AnalyticsTimedEvents& shared();

    void beginEvent(const std::string& event);
    void endEvent(const std::string& event);
    std::vector<Entry> entries() const;
    void resetForTesting();

private:
    AnalyticsTimedEvents() = default;

    mutable std::mutex m_mutex;
    std::vector<Entry> m_entries;
};

} // namespace platform
