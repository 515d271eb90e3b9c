/*
 * Appends begin and end marks to one locked list in call order. Ends are not matched to begins, so
 * beginning and ending "a" gives two entries, and a lone end is kept too.
 */
#include "platform/system/AnalyticsTimedEvents.h"

namespace platform {

AnalyticsTimedEvents& AnalyticsTimedEvents::shared() {
    static AnalyticsTimedEvents instance;
    return instance;
}

void AnalyticsTimedEvents::beginEvent(const std::string& event) {
    std::lock_guard lock(m_mutex);
    m_entries.push_back({event, true});
}

void AnalyticsTimedEvents::endEvent(const std::string& event) {
    std::lock_guard lock(m_mutex);
    m_entries.push_back({event, false});
}

std::vector<AnalyticsTimedEvents::Entry> AnalyticsTimedEvents::entries() const {
    std::lock_guard lock(m_mutex);
    return m_entries;
}

void AnalyticsTimedEvents::resetForTesting() {
    std::lock_guard lock(m_mutex);
    m_entries.clear();
}

} // namespace platform
