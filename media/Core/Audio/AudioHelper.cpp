/*
 * Keeps two cached flags, headset and microphone, in step with the audio session and announces
 * their changes on the message bus. initSession registers the route listener, activates the
 * session and fills the flags; after that routeChanged compares fresh readings with them.
 * hasHeadset and routeOutput rely on the cached flag, while hasMicophone and checkHasHeadset ask
 * the session.
 */
#include "media/Core/Audio/AudioHelper.h"

#include "media/Core/Observer/IObserverApp.h"
#include "media/Core/other/MessageManager/CMessageManager.h"

namespace {

platform::AudioSession& session() {
    return platform::AudioSession::sharedInstance();
}

void sendFlag(uint32_t messageId, bool value) {
    // A local is enough here because the send waits until the message has been delivered.
    MessageParams params;
    params.emplace_back(value);
    CMessageManager::GetInstance().SendMessage(kMessageTypeApp, messageId, &params);
}

} // namespace

AudioHelper& AudioHelper::getInstance() {
    // A function-local static is created once even when several threads ask first.
    static AudioHelper instance;
    return instance;
}

AudioHelper::AudioHelper() {
    initSession();
}

void AudioHelper::initSession() {
    m_listener = session().addRouteChangeListener(
        [this](const platform::AudioSession::RouteChange&) { routeChanged(); });
    session().setActive(true);
    // The first readings are stored without sending a message.
    m_bHasMicrophone = hasMicophone();
    m_bHasHeadset = checkHasHeadset();
}

bool AudioHelper::hasHeadset() const {
    return m_bHasHeadset;
}

void AudioHelper::routeOutput() const {
    platform::AudioSession::sharedInstance().overrideOutputAudioPort(
        hasHeadset() ? platform::AudioSession::OutputOverride::None
                     : platform::AudioSession::OutputOverride::Speaker);
}

bool AudioHelper::hasMicophone() const {
    return session().isInputAvailable();
}

bool AudioHelper::checkHasHeadset() const {
    return isHeadsetRouteName(session().currentRouteName());
}

bool AudioHelper::isHeadsetRouteName(const std::string& routeName) {
    return routeName.find("Headphone") != std::string::npos || routeName.find("Headset") != std::string::npos;
}

void AudioHelper::routeChanged() {
    // The headset is reported before the microphone, each only when it changed.
    bool headset = checkHasHeadset();
    if (headset != m_bHasHeadset) {
        // Stored before sending, so an observer that calls hasHeadset or routeOutput while
        // handling the message gets the new state.
        m_bHasHeadset = headset;
        sendFlag(IObserverApp::kHeadsetStatusChanged, headset);
    }
    bool microphone = hasMicophone();
    if (microphone != m_bHasMicrophone) {
        m_bHasMicrophone = microphone;
        sendFlag(IObserverApp::kMicrophoneStatusChanged, microphone);
    }
}

void AudioHelper::resetForTesting() {
    // The old registration goes first, since initSession adds another and overwrites m_listener.
    session().removeRouteChangeListener(m_listener);
    initSession();
}
