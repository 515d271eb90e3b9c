/*
 * Records named events in memory and appends them to a file as JSON lines. Both event overloads go
 * through one private method, which takes the lock that guards all the state. Events are recorded
 * whether or not the service was started.
 */
#include "platform/system/AnalyticsService.h"

#include "platform/foundation/Json.h"
#include "platform/foundation/NSDate.h"
#include "platform/foundation/Sandbox.h"

#include <filesystem>
#include <fstream>

namespace platform {

AnalyticsService& AnalyticsService::shared() {
    static AnalyticsService service;
    return service;
}

void AnalyticsService::start(StartOptions options) {
    std::lock_guard lock(m_mutex);
    m_start = std::move(options);
}

// Empty until the first start; a later start replaces the earlier options.
std::optional<AnalyticsService::StartOptions> AnalyticsService::startOptions() const {
    std::lock_guard lock(m_mutex);
    return m_start;
}

void AnalyticsService::updateOnlineConfig() {
    std::lock_guard lock(m_mutex);
    ++m_onlineConfigUpdates;
}

int AnalyticsService::onlineConfigUpdates() const {
    std::lock_guard lock(m_mutex);
    return m_onlineConfigUpdates;
}

void AnalyticsService::event(const std::string& eventId, const std::string& label) {
    record({eventId, label, {}});
}

void AnalyticsService::event(const std::string& eventId,
                             const std::map<std::string, std::string>& attributes) {
    record({eventId, std::nullopt, attributes});
}

std::vector<AnalyticsEvent> AnalyticsService::events() const {
    std::lock_guard lock(m_mutex);
    return m_events;
}

std::string AnalyticsService::eventsFilePath() {
    return Sandbox::caches() + "/Analytics/events.jsonl";
}

void AnalyticsService::resetForTesting() {
    std::lock_guard lock(m_mutex);
    m_start.reset();
    m_onlineConfigUpdates = 0;
    m_events.clear();
    // With an error code passed, removing a file that does not exist does not throw.
    std::error_code ignored;
    std::filesystem::remove(eventsFilePath(), ignored);
}

void AnalyticsService::record(AnalyticsEvent event) {
    // Built before the event is moved into the list below. A labelled event writes "label"; one
    // without a label writes "attributes", even when the map is empty.
    nlohmann::json line = {{"event", event.event}, {"time", NSDate::now()}};
    if (event.label)
        line["label"] = *event.label;
    else
        line["attributes"] = event.attributes;

    // Held through both the list and the file write, so the two keep the same order across
    // threads. The stream is declared later and therefore closes, and flushes, before the lock is
    // released.
    std::lock_guard lock(m_mutex);
    m_events.push_back(std::move(event));
    // The file is a convenience for people looking at a run; an event that
    // cannot be written there is still counted.
    const std::string path = eventsFilePath();
    std::error_code ignored;
    std::filesystem::create_directories(std::filesystem::path(path).parent_path(), ignored);
    std::ofstream out(path, std::ios::app);
    out << Json::dump(line) << '\n';
}

} // namespace platform
