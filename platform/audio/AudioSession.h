#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

class DispatchQueue;

namespace platform {

// The process's audio session: category, activation, output override, input
// availability and the current route. A desktop has no portable source of
// jack state, so routes are scripted: tests call setRoute(), and the running
// app reads the route name from LYRANO_AUDIO_ROUTE (default "Speaker").
// Route-change listeners and the record-permission answer run on the
// session's own listener queue, never on the caller's thread. Every change of category, activation and
// override is kept so that tests can read it.
class AudioSession {
public:
    enum class Category { Ambient, SoloAmbient, Playback, Record, PlayAndRecord };
    enum class OutputOverride { None, Speaker };

    struct RouteChange {
        std::string previousRoute;
        std::string route;
        bool inputAvailable = false;
    };
    using RouteChangeListener = std::function<void(const RouteChange&)>;
    using ListenerId = uint64_t;

    // What the history records.
    struct Change {
        enum class Kind { Category, Active, Override };
        Kind kind;
        Category category = Category::SoloAmbient;
        bool active = false;
        OutputOverride outputOverride = OutputOverride::None;
        bool operator==(const Change&) const = default;
    };

    // Another app taking or giving back the sound: posted on the main thread
    // with the interruption type in the user info (1 began, 0 ended). A
    // desktop has no source of either; the real backend never posts it.
    static constexpr const char* kInterruptionNotification = "AVAudioSessionInterruptionNotification";
    static constexpr const char* kInterruptionTypeKey = "AVAudioSessionInterruptionTypeKey";
    enum InterruptionType { kInterruptionEnded = 0, kInterruptionBegan = 1 };

    static AudioSession& sharedInstance();

    void setCategory(Category category);
    Category category() const;
    void setActive(bool active);
    bool isActive() const;
    void overrideOutputAudioPort(OutputOverride value);
    OutputOverride outputOverride() const;

    bool isInputAvailable() const;
    std::string currentRouteName() const;

    // Scripts the hardware: a new route (and whether it has an input). Listeners
    // hear it once when something changed.
    void setRoute(const std::string& name, bool inputAvailable);

    // Asks whether the app may record; the answer comes on the listener
    // queue. Granted unless LYRANO_MIC_PERMISSION is "denied" or a test says otherwise.
    void requestRecordPermission(std::function<void(bool granted)> answer);
    // Tests: the answer of every later request; none goes back to the setting.
    void setRecordPermissionForTesting(std::optional<bool> granted);

    ListenerId addRouteChangeListener(RouteChangeListener listener);
    void removeRouteChangeListener(ListenerId id);

    std::vector<Change> changes() const;

    // Whether another app plays sound; never on the desktop unless a test says so.
    bool isOtherAudioPlaying() const;
    void setOtherAudioPlayingForTesting(bool playing);
    // Tests: posts the interruption notification of that type.
    void postInterruptionForTesting(InterruptionType type);

    // Tests: back to the state of a fresh process, without listeners or history.
    void resetForTesting();

private:
    AudioSession();

    mutable std::mutex m_mutex;
    Category m_category = Category::SoloAmbient;
    bool m_active = false;
    OutputOverride m_override = OutputOverride::None;
    std::string m_route;
    bool m_inputAvailable = true;
    std::optional<bool> m_recordPermission;
    std::map<ListenerId, RouteChangeListener> m_listeners;
    ListenerId m_nextListener = 1;
    std::vector<Change> m_changes;
    bool m_otherAudioPlaying = false;
    std::shared_ptr<DispatchQueue> m_listenerQueue;
};

} // namespace platform
