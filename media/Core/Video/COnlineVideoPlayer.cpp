/*
 * Passes the controls of an online work on to one VLOnlineVideoPlayer, which keeps the status and
 * sends the state messages itself. Added here are the conversion of seek positions, a buffered
 * share held at its highest value, and the idle timer, disabled from construction until
 * destruction. Init comes first, since the player has no movie before it.
 */
#include "media/Core/Video/COnlineVideoPlayer.h"

#include "media/Core/Video/VLOnlineVideoPlayer.h"
#include "platform/system/IdleTimer.h"

#include <algorithm>

COnlineVideoPlayer::COnlineVideoPlayer() : m_player(std::make_shared<VLOnlineVideoPlayer>()) {
    platform::IdleTimer::setDisabled(true);
}

COnlineVideoPlayer::~COnlineVideoPlayer() {
    m_player->deinitVideoPlayer();
    m_player.reset();
    platform::IdleTimer::setDisabled(false);
}

bool COnlineVideoPlayer::Init(const std::string& url, std::shared_ptr<UIView> view) {
    return m_player->initVideoPlayer(view, url);
}

bool COnlineVideoPlayer::Play() {
    return m_player->start();
}

bool COnlineVideoPlayer::Pause() {
    return m_player->pause();
}

bool COnlineVideoPlayer::Seek(float positionMs) {
    // The player seeks in seconds but answers its times in milliseconds, so only this direction is
    // divided: 1500 becomes 1.5.
    return m_player->seek(positionMs / 1000);
}

bool COnlineVideoPlayer::Resume() {
    platform::IdleTimer::setDisabled(true);
    return m_player->resume();
}

bool COnlineVideoPlayer::Stop() {
    return m_player->stop();
}

uint32_t COnlineVideoPlayer::GetCurrentTime() {
    return m_player->duration() > 0 ? static_cast<uint32_t>(m_player->currentTime()) : 0;
}

int COnlineVideoPlayer::GetDuration() {
    return static_cast<int>(m_player->duration());
}

float COnlineVideoPlayer::GetBufferProgress() {
    float duration = m_player->duration();
    // Without a duration there is no share to work out, and dividing by 0 would spoil the stored
    // maximum.
    if (duration <= 0)
        return 0;
    // The screens' bar never moves back, even when the player reports less.
    m_bufferProgress = std::max(m_bufferProgress, m_player->playableDuration() / duration);
    return m_bufferProgress;
}

int COnlineVideoPlayer::GetPlayStatus() {
    return m_player->getCurPlayStatus();
}

void COnlineVideoPlayer::SetTag(int tag) {
    m_player->setTag(tag);
}

int COnlineVideoPlayer::GetTag() {
    return m_player->tag();
}
