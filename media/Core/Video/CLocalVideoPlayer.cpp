/*
 * Drives a movie player, a voice player and an accompaniment player as one review. Init prepares
 * the movie and finds the voice file, Play makes the voice player and posts a delayed block, and
 * startPlaying makes the accompaniment and starts everything. The state is kept in m_status: 0
 * before the first start, 1 playing, 2 paused, 3 stopped. The object also listens to the audio
 * state messages it sends itself, which is why stopping needs the m_stopped flag.
 */
#include "media/Core/Video/CLocalVideoPlayer.h"

#include "base/Tools/Variant/Variant.h"
#include "base/db/ConfigDBManager.h"
#include "media/Core/RecordTask/CRecordTask.h"
#include "media/Core/RecordTask/VLRecordTempPath.h"
#include "media/Core/Replay/VLAVAudioPlayer.h"
#include "media/Core/Video/VLVideoPlayer.h"
#include "media/Core/other/MessageManager/CMessageManager.h"
#include "platform/audio/AVAudioPlayer.h"
#include "platform/audio/AudioSession.h"
#include "platform/system/IdleTimer.h"

CLocalVideoPlayer::CLocalVideoPlayer() {
    auto& bus = CMessageManager::GetInstance();
    // Each observer base has its own address inside this object, so the destructor must detach
    // with the same casts.
    bus.AttachMessage(kMessageTypeVideoState, static_cast<IVideoStateObserver*>(this));
    bus.AttachMessage(kMessageTypeAudioState, static_cast<IAudioStateObserver*>(this));
    bus.AttachMessage(kMessageTypeApp, static_cast<IObserverApp*>(this));
    platform::IdleTimer::setDisabled(true);
}

CLocalVideoPlayer::~CLocalVideoPlayer() {
    ++m_generation;
    platform::IdleTimer::setDisabled(false);
    auto& bus = CMessageManager::GetInstance();
    // Detached before the players are released, so a message sent during the release no longer
    // reaches this object.
    bus.DetachMessage(kMessageTypeVideoState, static_cast<IVideoStateObserver*>(this));
    bus.DetachMessage(kMessageTypeAudioState, static_cast<IAudioStateObserver*>(this));
    bus.DetachMessage(kMessageTypeApp, static_cast<IObserverApp*>(this));
    ReleasePlayers();
}

bool CLocalVideoPlayer::isFreeSing() const {
    return CRecordTask::GetInstance().m_freeSing;
}

bool CLocalVideoPlayer::Init(std::shared_ptr<UIView> view) {
    // Without a view there is no movie player, and the review is sound only. The other methods
    // therefore test m_videoPlayer before using it.
    if (view)
        m_videoPlayer = std::make_unique<VLVideoPlayer>();
    // Set before the view is looked at, because Play needs the voice path in both cases.
    m_voicePath = VLRecordTempPath::voiceFilePath(CRecordTask::GetInstance().m_accompanyPath, isFreeSing());
    if (!view)
        return true;
    const std::string moviePath =
        VLRecordTempPath::cameraFilePath(CRecordTask::GetInstance().m_accompanyPath, isFreeSing());
    if (!m_videoPlayer->initVideoPlayer(view, moviePath)) {
        CMessageManager::SendAudioState(IAudioStateObserver::kPlayStatusErr);
        return false;
    }
    // Started and paused at once, so that the first picture shows.
    m_videoPlayer->start();
    m_videoPlayer->pause();
    return true;
}

bool CLocalVideoPlayer::SetEchoEffect(int echoType) {
    // Before Play there is no voice player yet, and the call is lost.
    m_sound.setEcho(echoType);
    return true;
}

bool CLocalVideoPlayer::Play() {
    m_stopped = false;
    m_sound.release();
    auto voice = std::make_unique<VLAVAudioPlayer>();
    // The result is not needed: if the recording cannot be opened, the new player has no source
    // and its startPlay does nothing, while the movie and accompaniment still start.
    voice->initPlayer(m_voicePath);
    // The voice player is in place before the delay, so an echo chosen during those 100 ms already
    // finds it.
    m_sound.setVoice(std::move(voice));
    // If this makes the number 5 and a Pause then makes it 6, the block arrives with 5 and
    // startPlaying returns at once.
    uint64_t generation = ++m_generation;
    // The block holds a bare this, so it must lock the token before touching any member; the token
    // expires with the object.
    std::weak_ptr<bool> alive = m_alive;
    MessageParams params;
    params.emplace_back(ZvTools::Variant::Block([this, alive, generation] {
        if (alive.lock())
            startPlaying(generation);
    }));
    CMessageManager::GetInstance().PostMessage(kMessageTypeBlock, kBlockMessageId, kStartDelayMs, &params);
    return true;
}

void CLocalVideoPlayer::startPlaying(uint64_t generation) {
    // Stopped, paused or played again before this block ran: this start is no longer wanted.
    if (generation != m_generation)
        return;
    auto config = ConfigDBManager::sharedManager();
    // Volumes are stored as percentages: 80 becomes 0.8, and a missing setting counts as 100, full
    // volume.
    const float singVolume = static_cast<float>(config->audioEffectSingVolumeWithDefaultValue(100)) / 100;
    const float accompanyVolume =
        static_cast<float>(config->audioEffectAccompanyVolumeWithDefaultValue(100)) / 100;
    // Free singing has no accompaniment file. If the file of another take cannot be opened, the
    // review goes on without it.
    if (!isFreeSing()) {
        auto accompaniment = AVAudioPlayer::initWithContentsOfURL(CRecordTask::GetInstance().m_accompanyPath);
        if (accompaniment)
            accompaniment->prepareToPlay();
        m_sound.setAccompaniment(std::move(accompaniment));
    }
    if (m_videoPlayer)
        m_videoPlayer->start();
    if (auto* voice = m_sound.voice())
        voice->startPlay();
    if (auto* accompaniment = m_sound.accompaniment()) {
        accompaniment->play();
        accompaniment->setVolume(accompanyVolume);
    }
    m_sound.setSingVolume(singVolume);
    m_status = 1;
    CMessageManager::SendAudioState(IAudioStateObserver::kPlayStatusPlaying);
}

void CLocalVideoPlayer::pauseAll() {
    // This also cancels a start that is still waiting in the main queue.
    ++m_generation;
    if (m_videoPlayer)
        m_videoPlayer->pause();
    m_sound.pause();
    CMessageManager::SendAudioState(IAudioStateObserver::kPlayStatusPaused);
    m_status = 2;
}

bool CLocalVideoPlayer::Pause() {
    pauseAll();
    return true;
}

bool CLocalVideoPlayer::Resume() {
    // No players are made here; those left by the last Play go on, and the accompaniment may be
    // null.
    if (m_videoPlayer)
        m_videoPlayer->resume();
    if (auto* accompaniment = m_sound.accompaniment())
        accompaniment->play();
    if (auto* voice = m_sound.voice())
        voice->continuePlay();
    CMessageManager::SendAudioState(IAudioStateObserver::kPlayStatusPlaying);
    m_status = 1;
    return true;
}

bool CLocalVideoPlayer::Stop() {
    ++m_generation;
    if (m_videoPlayer)
        m_videoPlayer->stop();
    m_sound.stop();
    m_status = 3;
    // Must be set before the message goes out: it comes back to PlayStatusStop, which would
    // otherwise call Stop again.
    m_stopped = true;
    CMessageManager::SendAudioState(IAudioStateObserver::kPlayStatusStop);
    return true;
}

bool CLocalVideoPlayer::Seek(float positionMs) {
    // Only a playing review can be moved; paused or stopped, the call changes nothing.
    if (m_status != 1)
        return false;
    // All three go to the same whole second.
    int seconds = static_cast<int>(positionMs) / 1000;
    if (m_videoPlayer) {
        // Checked before anything moves, so a refused seek leaves picture and sound together. With
        // 12 s playable, 11,900 ms goes to second 11 and 12,700 ms is refused.
        if (m_videoPlayer->playableDuration() <= seconds)
            return false;
        m_videoPlayer->seek(static_cast<float>(seconds));
    }
    m_sound.seekToSecond(seconds);
    return true;
}

bool CLocalVideoPlayer::ReleasePlayers() {
    if (m_videoPlayer)
        m_videoPlayer->deinitVideoPlayer();
    // The pointer is cleared as well, so the destructor's later call finds no movie player to shut
    // down.
    m_videoPlayer.reset();
    m_sound.release();
    return true;
}

bool CLocalVideoPlayer::SetAccompanyVolume(float volume) {
    m_sound.setAccompanyVolume(volume);
    return true;
}

bool CLocalVideoPlayer::SetSingVolume(float volume) {
    m_sound.setSingVolume(volume);
    return true;
}

bool CLocalVideoPlayer::Resync() {
    m_sound.resync();
    return true;
}

int CLocalVideoPlayer::GetDuration() {
    // The movie's duration is in seconds and goes out in milliseconds; a review without a picture
    // reports 0.
    return m_videoPlayer ? static_cast<int>(m_videoPlayer->duration() * 1000) : 0;
}

uint32_t CLocalVideoPlayer::GetCurrentTime() {
    // The voice serves as the clock, so this also works without a movie.
    return m_sound.voiceTimeMs();
}

void CLocalVideoPlayer::HeadsetStatusChanged(bool present) {
    // Under the play-and-record category the sound goes to the phone's earpiece by default.
    // Without a headset the loudspeaker is therefore forced; with one the normal route applies.
    platform::AudioSession::sharedInstance().overrideOutputAudioPort(
        present ? platform::AudioSession::OutputOverride::None
                : platform::AudioSession::OutputOverride::Speaker);
}

void CLocalVideoPlayer::CallInComing() {
    pauseAll();
}

// Reached by the end-of-file message of the voice player and also by the message that Stop sends;
// m_stopped lets only the first of them act.
void CLocalVideoPlayer::PlayStatusStop() {
    // The voice reached its end: stop the rest, which the screens hear once more.
    if (m_stopped)
        return;
    m_stopped = true;
    Stop();
}
