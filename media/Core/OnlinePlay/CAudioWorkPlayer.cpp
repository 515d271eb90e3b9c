/*
 * Plays a work's audio file through a VLAVPlayer and announces each change of state as an audio
 * state message. Init must give the player its file before Play. Play, Pause, Resume and Stop pass
 * the player's result to report, which stores the status and sends the message. The object also
 * listens for application events while it lives, to follow headset changes and to pause for a
 * call.
 */
#include "media/Core/OnlinePlay/CAudioWorkPlayer.h"

#include "media/Core/Audio/AudioHelper.h"
#include "media/Core/Observer/IAudioStateObserver.h"
#include "media/Core/OnlinePlay/VLAVPlayer.h"
#include "media/Core/other/MessageManager/CMessageManager.h"
#include "platform/audio/AudioSession.h"
#include "platform/system/IdleTimer.h"

namespace {

// Play, Resume and a headset change all go through here, so the output route is chosen anew each
// time before the session is activated.
void routeAndActivate() {
    AudioHelper::getInstance().routeOutput();
    platform::AudioSession::sharedInstance().setActive(true);
}

} // namespace

// The player exists from here until the destructor, so the methods use m_player without a null
// check.
CAudioWorkPlayer::CAudioWorkPlayer() : m_player(std::make_unique<VLAVPlayer>()) {
    // The callback holds a bare this, so the player must not outlive this object. The two zeros
    // are unused, because report ignores them on failure.
    m_player->onFailed = [this] { report(false, 0, 0); };
    CMessageManager::GetInstance().AttachMessage(kMessageTypeApp, static_cast<IObserverApp*>(this));
    platform::IdleTimer::setDisabled(true);
}

CAudioWorkPlayer::~CAudioWorkPlayer() {
    // The player goes first, and with it the callback that points to this object, while the rest
    // of the object is still intact.
    m_player.reset();
    CMessageManager::GetInstance().DetachMessage(kMessageTypeApp, static_cast<IObserverApp*>(this));
    platform::IdleTimer::setDisabled(false);
}

// A failure sets status 6 and sends PlayStatusErr whatever the other arguments are; a successful
// Pause gives status 2 and message 7. The status is stored before sending, so a handler that asks
// for it sees the new one.
bool CAudioWorkPlayer::report(bool done, int status, uint32_t messageId) {
    if (!done) {
        m_status = 6;
        CMessageManager::SendAudioState(IAudioStateObserver::kPlayStatusErr);
        return false;
    }
    m_status = status;
    CMessageManager::SendAudioState(messageId);
    return true;
}

bool CAudioWorkPlayer::Init(const std::string& path, std::shared_ptr<UIView>) {
    m_player->initWithURL("file://" + path);
    platform::AudioSession::sharedInstance().setCategory(platform::AudioSession::Category::Playback);
    AudioHelper::getInstance().routeOutput();
    return true;
}

bool CAudioWorkPlayer::Play() {
    routeAndActivate();
    // If starting fails, the player is stopped directly rather than through Stop(), so listeners
    // get only the error and no stop message.
    bool played = m_player->play();
    if (!played)
        m_player->stop();
    return report(played, 1, IAudioStateObserver::kPlayStatusPlaying);
}

bool CAudioWorkPlayer::Pause() {
    return report(m_player->pause(), 2, IAudioStateObserver::kPlayStatusPaused);
}

// The player seeks in seconds, so 90500 ms becomes 90.5. During playback it is paused around the
// seek by direct calls, so no pause or play message is sent and the status stays as it was. The
// result is that of the seek alone.
bool CAudioWorkPlayer::Seek(float positionMs) {
    const float seconds = positionMs / 1000;
    if (!m_player->isPlaying())
        return m_player->seek(seconds);
    m_player->pause();
    bool sought = m_player->seek(seconds);
    m_player->play();
    return sought;
}

bool CAudioWorkPlayer::Resume() {
    routeAndActivate();
    return report(m_player->play(), 1, IAudioStateObserver::kPlayStatusPlaying);
}

bool CAudioWorkPlayer::Stop() {
    return report(m_player->stop(), 3, IAudioStateObserver::kPlayStatusStop);
}

uint32_t CAudioWorkPlayer::GetCurrentTime() {
    return static_cast<uint32_t>(m_player->currentTime());
}

int CAudioWorkPlayer::GetDuration() {
    return static_cast<int>(m_player->duration());
}

void CAudioWorkPlayer::SetTag(int tag) {
    m_player->setTag(tag);
}

int CAudioWorkPlayer::GetTag() {
    return m_player->tag();
}

// Plugging in and unplugging are handled alike, so the flag is ignored.
void CAudioWorkPlayer::HeadsetStatusChanged(bool) {
    routeAndActivate();
}

// Going through Pause() also updates the status and tells listeners, so the screen can show the
// pause.
void CAudioWorkPlayer::CallInComing() {
    Pause();
}
