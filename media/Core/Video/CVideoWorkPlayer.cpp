/*
 * Plays a saved movie file and turns the result of a control into a status and a message. Play,
 * Pause, Resume and Stop go through report, which keeps m_status and the message in step. The end
 * of the movie and the app events come in over the bus, to which the object is attached from
 * construction until destruction. Init comes first, as it gives the player its movie.
 */
#include "media/Core/Video/CVideoWorkPlayer.h"

#include "media/Core/Audio/AudioHelper.h"
#include "media/Core/Observer/IAudioStateObserver.h"
#include "media/Core/Video/VLVideoPlayer.h"
#include "media/Core/other/MessageManager/CMessageManager.h"
#include "platform/audio/AudioSession.h"
#include "platform/system/IdleTimer.h"

CVideoWorkPlayer::CVideoWorkPlayer() : m_player(std::make_unique<VLVideoPlayer>()) {
    platform::IdleTimer::setDisabled(true);
    CMessageManager::GetInstance().AttachMessage(kMessageTypeVideoState, static_cast<IVideoStateObserver*>(this));
    CMessageManager::GetInstance().AttachMessage(kMessageTypeApp, static_cast<IObserverApp*>(this));
}

CVideoWorkPlayer::~CVideoWorkPlayer() {
    // Detaching comes first, so no bus message reaches a player that is being taken down.
    CMessageManager::GetInstance().DetachMessage(kMessageTypeVideoState, static_cast<IVideoStateObserver*>(this));
    CMessageManager::GetInstance().DetachMessage(kMessageTypeApp, static_cast<IObserverApp*>(this));
    m_player->deinitVideoPlayer();
    m_status = 0;
    platform::IdleTimer::setDisabled(false);
}

void CVideoWorkPlayer::routeOutput() {
    platform::AudioSession::sharedInstance().overrideOutputAudioPort(
        AudioHelper::getInstance().hasHeadset() ? platform::AudioSession::OutputOverride::None
                                                : platform::AudioSession::OutputOverride::Speaker);
}

bool CVideoWorkPlayer::Init(const std::string& path, std::shared_ptr<UIView> view) {
    routeOutput();
    platform::AudioSession::sharedInstance().setCategory(platform::AudioSession::Category::Playback);
    if (m_player->initVideoPlayer(view, path))
        return true;
    m_status = 6;
    CMessageManager::SendAudioState(IAudioStateObserver::kPlayStatusErr);
    return false;
}

// A failed control overrides what was asked for: a Pause that works gives status 2 and
// kPlayStatusPaused, one that fails gives 6 and kPlayStatusErr.
bool CVideoWorkPlayer::report(bool done, int status, uint32_t messageId) {
    m_status = done ? status : 6;
    CMessageManager::SendAudioState(done ? messageId : static_cast<uint32_t>(IAudioStateObserver::kPlayStatusErr));
    return done;
}

bool CVideoWorkPlayer::Play() {
    return report(m_player->start(), 1, IAudioStateObserver::kPlayStatusPlaying);
}

bool CVideoWorkPlayer::Pause() {
    return report(m_player->pause(), 2, IAudioStateObserver::kPlayStatusPaused);
}

bool CVideoWorkPlayer::Resume() {
    return report(m_player->resume(), 1, IAudioStateObserver::kPlayStatusPlaying);
}

bool CVideoWorkPlayer::Stop() {
    return report(m_player->stop(), 3, IAudioStateObserver::kPlayStatusStop);
}

bool CVideoWorkPlayer::Seek(float positionMs) {
    return m_player->seek(positionMs / 1000);
}

uint32_t CVideoWorkPlayer::GetCurrentTime() {
    // This player counts in seconds, so its times are scaled up and seek positions down: 12.5
    // becomes 12500 here, and Seek turns 12500 back into 12.5.
    return static_cast<uint32_t>(m_player->currentTime() * 1000);
}

int CVideoWorkPlayer::GetDuration() {
    return static_cast<int>(m_player->duration() * 1000);
}

void CVideoWorkPlayer::SetTag(int tag) {
    m_player->setTag(tag);
}

int CVideoWorkPlayer::GetTag() {
    return m_player->tag();
}

void CVideoWorkPlayer::ResignActive() {
    m_player->pause();
    m_status = 2;
    CMessageManager::SendAudioState(IAudioStateObserver::kPlayStatusPaused);
}

void CVideoWorkPlayer::HeadsetStatusChanged(bool) {
    routeOutput();
}

void CVideoWorkPlayer::CallInComing() {
    Pause();
}

void CVideoWorkPlayer::PlayStatusStop() {
    // The end of the movie arrives as a video state message and the stop goes out as an audio
    // state one, to which this class is not attached, so the handler does not trigger itself.
    m_status = 3;
    m_player->stop();
    CMessageManager::SendAudioState(IAudioStateObserver::kPlayStatusStop);
}
