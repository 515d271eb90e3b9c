/*
 * Plays a sound by URL through a VLAVPlayer and turns what happens into online status messages and
 * a status number. Play, Pause, Resume and Stop set the status and send the message first and act
 * on the player afterwards, so a refused start is reported as playing and then as an error.
 * Failures reach one handler by two paths: a false result from a start, and the player's callback.
 * The constructor attaches to two message types and holds off the idle timer; the destructor
 * undoes both.
 */
#include "media/Core/OnlinePlay/COnlineAudioPlayer.h"

#include "media/Core/Audio/AudioHelper.h"
#include "media/Core/OnlinePlay/VLAVPlayer.h"
#include "media/Core/other/MessageManager/CMessageManager.h"
#include "platform/audio/AudioSession.h"
#include "platform/system/IdleTimer.h"

#include <algorithm>

namespace {

platform::AudioSession& session() {
    return platform::AudioSession::sharedInstance();
}

} // namespace

COnlineAudioPlayer::COnlineAudioPlayer() : m_player(std::make_unique<VLAVPlayer>()) {
    CMessageManager::GetInstance().AttachMessage(kMessageTypeAudioState,
                                                 static_cast<IAudioStateObserver*>(this));
    CMessageManager::GetInstance().AttachMessage(kMessageTypeApp, static_cast<IObserverApp*>(this));
    // The callback captures a bare this, which holds because this object owns the player and
    // destroys it in its own destructor.
    m_player->onFailed = [this] { failed(); };
    session().setCategory(platform::AudioSession::Category::Playback);
    AudioHelper::getInstance().routeOutput();
    session().setActive(false);
    platform::IdleTimer::setDisabled(true);
}

COnlineAudioPlayer::~COnlineAudioPlayer() {
    session().setActive(false);
    CMessageManager::GetInstance().DetachMessage(kMessageTypeAudioState,
                                                 static_cast<IAudioStateObserver*>(this));
    CMessageManager::GetInstance().DetachMessage(kMessageTypeApp, static_cast<IObserverApp*>(this));
    // Reset by hand so that the player and its callback go while the other members still exist.
    m_player.reset();
    platform::IdleTimer::setDisabled(false);
}

bool COnlineAudioPlayer::Init(const std::string& url, std::shared_ptr<UIView>) {
    return m_player->initWithURL(url);
}

bool COnlineAudioPlayer::Play() {
    m_status = 1;
    CMessageManager::SendAudioState(IAudioStateObserver::kOnlinePlayStatusPlaying);
    AudioHelper::getInstance().routeOutput();
    session().setActive(true);
    // Refused when Init has not run or the item has already failed; the status then goes from 1 to
    // 6.
    if (!m_player->play()) {
        failed();
        return false;
    }
    return true;
}

bool COnlineAudioPlayer::Pause() {
    m_status = 2;
    CMessageManager::SendAudioState(IAudioStateObserver::kOnlinePlayStatusPaused);
    return m_player->pause();
}

bool COnlineAudioPlayer::Seek(float positionMs) {
    // Milliseconds come in and the player wants seconds: 12500 becomes 12.5.
    const float seconds = positionMs / 1000;
    if (!m_player->isPlaying())
        return m_player->seek(seconds);
    // The three results are stored before they are combined, so a refused seek still restarts the
    // sound and the call then answers false. No message is sent and the status stays as it was.
    bool paused = m_player->pause();
    bool sought = m_player->seek(seconds);
    bool playing = m_player->play();
    return paused && sought && playing;
}

bool COnlineAudioPlayer::Resume() {
    m_status = 1;
    CMessageManager::SendAudioState(IAudioStateObserver::kOnlinePlayStatusPlaying);
    platform::IdleTimer::setDisabled(true);
    AudioHelper::getInstance().routeOutput();
    session().setActive(true);
    if (!m_player->play()) {
        failed();
        return false;
    }
    return true;
}

bool COnlineAudioPlayer::Stop() {
    m_status = 3;
    CMessageManager::SendAudioState(IAudioStateObserver::kOnlinePlayStatusStop);
    return m_player->stop();
}

uint32_t COnlineAudioPlayer::GetCurrentTime() {
    return static_cast<uint32_t>(m_player->currentTime());
}

int COnlineAudioPlayer::GetDuration() {
    return static_cast<int>(m_player->duration());
}

float COnlineAudioPlayer::GetBufferProgress() {
    const uint64_t duration = m_player->duration();
    // The length is 0 without an item or while it is unknown; this avoids dividing by it.
    if (duration == 0)
        return 0;
    // The loaded range may report less later (a seek, a reconnect); the share shown never goes back.
    const float share = static_cast<float>(m_player->loadedData()) / static_cast<float>(duration);
    // With 200000 ms in total, 50000 loaded gives 0.25; if 30000 is reported later, the answer is
    // still 0.25.
    m_bufferProgress = std::max(share, m_bufferProgress);
    return m_bufferProgress;
}

void COnlineAudioPlayer::SetTag(int tag) {
    m_player->setTag(tag);
}

int COnlineAudioPlayer::GetTag() {
    return m_player->tag();
}

// Runs alike whether the headset came or went; playback and status are left alone.
void COnlineAudioPlayer::HeadsetStatusChanged(bool) {
    AudioHelper::getInstance().routeOutput();
    session().setActive(true);
}

void COnlineAudioPlayer::CallInComing() {
    m_status = 2;
    CMessageManager::SendAudioState(IAudioStateObserver::kOnlinePlayStatusPaused);
    m_player->pause();
}

void COnlineAudioPlayer::failed() {
    m_status = 6;
    CMessageManager::SendAudioState(IAudioStateObserver::kOnlinePlayStatusErr);
}
