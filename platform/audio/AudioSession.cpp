/*
 * Holds the audio session's state behind one mutex and passes route changes and permission answers
 * to callbacks. The setters for category, activation and output override store the value and
 * append a history record under the same lock, so the records stand in the order the values took
 * effect. setRoute and requestRecordPermission settle their outcome under the mutex and queue the
 * callbacks after releasing it, so a callback may call back into the session.
 */
#include "platform/audio/AudioSession.h"

#include "platform/foundation/DispatchQueue.h"
#include "platform/foundation/NSNotificationCenter.h"

#include <cstdlib>

namespace platform {

namespace {
// An unset variable and an empty one both give "Speaker"; the null test must come first because a
// string cannot be built from null.
std::string routeFromEnvironment() {
    const char* route = std::getenv("LYRANO_AUDIO_ROUTE");
    return route && *route ? route : "Speaker";
}

bool recordPermissionFromEnvironment() {
    const char* permission = std::getenv("LYRANO_MIC_PERMISSION");
    // Only the exact text "denied" refuses; unset, empty or "Denied" all grant.
    return !(permission && std::string(permission) == "denied");
}
} // namespace

AudioSession& AudioSession::sharedInstance() {
    // Allocated once and never deleted, so no destructor runs at exit while another thread may
    // still use the session.
    static AudioSession* session = new AudioSession();
    return *session;
}

AudioSession::AudioSession()
    : m_route(routeFromEnvironment()),
      m_listenerQueue(DispatchQueue::createSerial("platform.audio-session")) {}

void AudioSession::setCategory(Category category) {
    std::lock_guard lock(m_mutex);
    m_category = category;
    // Only the field that matches the kind is filled in; the others keep their defaults, so
    // records of the same kind and value compare equal.
    Change change{Change::Kind::Category};
    change.category = category;
    m_changes.push_back(change);
}

AudioSession::Category AudioSession::category() const {
    std::lock_guard lock(m_mutex);
    return m_category;
}

void AudioSession::setActive(bool active) {
    std::lock_guard lock(m_mutex);
    m_active = active;
    Change change{Change::Kind::Active};
    change.active = active;
    // A call that repeats the current value is recorded too, so the history counts calls, not
    // transitions.
    m_changes.push_back(change);
}

bool AudioSession::isActive() const {
    std::lock_guard lock(m_mutex);
    return m_active;
}

void AudioSession::overrideOutputAudioPort(OutputOverride value) {
    std::lock_guard lock(m_mutex);
    m_override = value;
    Change change{Change::Kind::Override};
    change.outputOverride = value;
    m_changes.push_back(change);
}

AudioSession::OutputOverride AudioSession::outputOverride() const {
    std::lock_guard lock(m_mutex);
    return m_override;
}

bool AudioSession::isInputAvailable() const {
    std::lock_guard lock(m_mutex);
    return m_inputAvailable;
}

std::string AudioSession::currentRouteName() const {
    std::lock_guard lock(m_mutex);
    return m_route;
}

void AudioSession::setRoute(const std::string& name, bool inputAvailable) {
    RouteChange change;
    std::vector<RouteChangeListener> listeners;
    {
        std::lock_guard lock(m_mutex);
        // Both must match to be a no-op: the same name with another input availability is still a
        // change.
        if (name == m_route && inputAvailable == m_inputAvailable)
            return;
        change.previousRoute = m_route;
        change.route = name;
        change.inputAvailable = inputAvailable;
        m_route = name;
        m_inputAvailable = inputAvailable;
        // Copied under the lock, in order of registration. A listener removed after this point
        // still hears this change.
        for (const auto& entry : m_listeners)
            listeners.push_back(entry.second);
    }
    // The listener queue is serial, so listeners hear changes in order.
    for (const auto& listener : listeners)
        m_listenerQueue->async([listener, change] { listener(change); });
}

void AudioSession::requestRecordPermission(std::function<void(bool granted)> answer) {
    bool granted = true;
    {
        std::lock_guard lock(m_mutex);
        granted = m_recordPermission.value_or(recordPermissionFromEnvironment());
    }
    // The answer is fixed at the time of the request; a later change of the setting does not alter
    // it.
    if (answer)
        m_listenerQueue->async([answer = std::move(answer), granted] { answer(granted); });
}

void AudioSession::setRecordPermissionForTesting(std::optional<bool> granted) {
    std::lock_guard lock(m_mutex);
    m_recordPermission = granted;
}

AudioSession::ListenerId AudioSession::addRouteChangeListener(RouteChangeListener listener) {
    std::lock_guard lock(m_mutex);
    // Ids are not reused, even after resetForTesting, so an old id cannot remove a newer listener.
    ListenerId id = m_nextListener++;
    m_listeners.emplace(id, std::move(listener));
    return id;
}

void AudioSession::removeRouteChangeListener(ListenerId id) {
    std::lock_guard lock(m_mutex);
    m_listeners.erase(id);
}

std::vector<AudioSession::Change> AudioSession::changes() const {
    std::lock_guard lock(m_mutex);
    return m_changes;
}

void AudioSession::resetForTesting() {
    std::lock_guard lock(m_mutex);
    m_category = Category::SoloAmbient;
    m_active = false;
    m_override = OutputOverride::None;
    // Reads the environment again, so a variable changed since construction takes effect here.
    m_route = routeFromEnvironment();
    m_inputAvailable = true;
    m_recordPermission.reset();
    m_listeners.clear();
    m_changes.clear();
    m_otherAudioPlaying = false;
}

bool AudioSession::isOtherAudioPlaying() const {
    std::lock_guard lock(m_mutex);
    return m_otherAudioPlaying;
}

void AudioSession::setOtherAudioPlayingForTesting(bool playing) {
    std::lock_guard lock(m_mutex);
    m_otherAudioPlaying = playing;
}

void AudioSession::postInterruptionForTesting(InterruptionType type) {
    // Changes no session state and takes no lock; the type travels as a plain int.
    NSNotificationCenter::defaultCenter().postNotificationName(
        kInterruptionNotification, nullptr, {{kInterruptionTypeKey, static_cast<int>(type)}});
}

} // namespace platform
