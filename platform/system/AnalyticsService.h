#pragma once

#include <map>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

namespace platform {

// One event as the analytics service counted it: a label, or attribute texts.
struct AnalyticsEvent {
    std::string event;
    std::optional<std::string> label;
    std::map<std::string, std::string> attributes;

    bool operator==(const AnalyticsEvent&) const = default;
};

// The mobile analytics service, kept on the device: it counts named events
// in order and appends each as one JSON line to Caches/Analytics/events.jsonl.
// Nothing goes over the network. Any thread.
class AnalyticsService {
public:
    struct StartOptions {
        std::string appKey;
        int reportPolicy = 0;
        std::string channelId;
        std::string version;
        bool crashReportEnabled = true;
        bool logEnabled = false;
    };

    static AnalyticsService& shared();

    void start(StartOptions options);
    std::optional<StartOptions> startOptions() const;
    // Asks for the online configuration; counted so tests can see it.
    void updateOnlineConfig();
    int onlineConfigUpdates() const;

    void event(const std::string& eventId, const std::string& label);
    void event(const std::string& eventId, const std::map<std::string, std::string>& attributes);

    std::vector<AnalyticsEvent> events() const;
    static std::string eventsFilePath();

    // Forgets the start, the events and the file.
    void resetForTesting();

private:
    AnalyticsService() = default;
    void record(AnalyticsEvent event);

    mutable std::mutex m_mutex;
    std::optional<StartOptions> m_start;
    int m_onlineConfigUpdates = 0;
    std::vector<AnalyticsEvent> m_events;
};

} // namespace platform
