#include "media/Core/Replay/CAuditionPlay.h"

#include "media/Core/Audio/AudioHelper.h"
#include "media/Core/RecordTask/CRecordTask.h"
#include "media/Core/RecordTask/VLRecordTempPath.h"
#include "media/Core/Replay/VLAVAudioPlayer.h"
#include "media/Core/other/MessageManager/CMessageManager.h"
#include "platform/audio/AVAudioPlayer.h"
#include "platform/system/IdleTimer.h"

namespace {

void send(uint32_t messageId) {
    CMessageManager::GetInstance().SendMessage(kMessageTypeAudioState, messageId, nullptr);
}

CRecordTask& take() {
    return CRecordTask::GetInstance();
}

} // namespace

CAuditionPlay::CAuditionPlay() {
    CMessageManager::GetInstance().AttachMessage(kMessageTypeAudioState,
                                                 static_cast<IAudioStateObserver*>(this));
    CMessageManager::GetInstance().AttachMessage(kMessageTypeApp, static_cast<IObserverApp*>(this));
    platform::IdleTimer::setDisabled(true);
}

CAuditionPlay::~CAuditionPlay() {
    ++m_generation;
    m_accompanyPlayer.reset();
    m_voicePlayer.reset();
    platform::IdleTimer::setDisabled(false);
    CMessageManager::GetInstance().DetachMessage(kMessageTypeAudioState,
                                                 static_cast<IAudioStateObserver*>(this));
    CMessageManager::GetInstance().DetachMessage(kMessageTypeApp, static_cast<IObserverApp*>(this));
}

bool CAuditionPlay::isFreeSing() const {
    return take().m_freeSing;
}

bool CAuditionPlay::Init(std::shared_ptr<UIView>) {
    m_accompanyPlayer.reset();
    if (!isFreeSing()) {
        m_accompanyPlayer = AVAudioPlayer::initWithContentsOfURL(take().m_accompanyPath);
        if (m_accompanyPlayer) {
            m_accompanyPlayer->prepareToPlay();
            m_accompanyPlayer->setVolume(take().GetAccompanyVolume());
        }
    }
    AudioHelper::getInstance().routeOutput();
    m_voicePlayer = std::make_unique<VLAVAudioPlayer>();
    m_voicePlayer->initPlayer(VLRecordTempPath::voiceFilePath(take().m_accompanyPath, isFreeSing()));
    m_voicePlayer->setVolume(take().GetSingVolume());
    m_duration = static_cast<int>(m_voicePlayer->totalTime() * 1000);
    m_status = 0;
    return true;
}

bool CAuditionPlay::SetEchoEffect(int echoType) {
    if (m_voicePlayer)
        m_voicePlayer->setAudioEchoEffect(echoType);
    return true;
}

bool CAuditionPlay::Play() {
    uint64_t generation = m_generation;
    std::weak_ptr<bool> alive = m_alive;
    MessageParams params;
    params.emplace_back(ZvTools::Variant::Block([this, alive, generation] {
        if (alive.lock())
            startPlaying(generation);
    }));
    CMessageManager::GetInstance().PostMessage(kMessageTypeBlock, kBlockMessageId, 0, &params);
    return true;
}

void CAuditionPlay::startPlaying(uint64_t generation) {
    // Stopped or paused before this block ran: the user no longer wants to hear it.
    if (generation != m_generation)
        return;
    if (m_accompanyPlayer)
        m_accompanyPlayer->play();
    if (m_voicePlayer)
        m_voicePlayer->startPlay();
    m_status = 1;
    send(IAudioStateObserver::kPlayStatusPlaying);
}

void CAuditionPlay::pauseBoth() {
    ++m_generation;
    if (m_accompanyPlayer)
        m_accompanyPlayer->pause();
    if (m_voicePlayer)
        m_voicePlayer->pausePlay();
    m_status = 2;
    send(IAudioStateObserver::kPlayStatusPaused);
}

bool CAuditionPlay::Pause() {
    pauseBoth();
    return true;
}

bool CAuditionPlay::Resume() {
    if (m_voicePlayer)
        m_voicePlayer->continuePlay();
    if (m_accompanyPlayer)
        m_accompanyPlayer->play();
    m_status = 1;
    send(IAudioStateObserver::kPlayStatusPlaying);
    return true;
}

bool CAuditionPlay::Stop() {
    if (m_status == 3)
        return false;
    ++m_generation;
    if (m_accompanyPlayer)
        m_accompanyPlayer->stop();
    if (m_voicePlayer)
        m_voicePlayer->stopPlay();
    m_status = 3;
    send(IAudioStateObserver::kPlayStatusStop);
    return true;
}

bool CAuditionPlay::Seek(float positionMs) {
    // Both recordings go to the same whole second.
    int seconds = static_cast<int>(positionMs) / 1000;
    if (m_accompanyPlayer) {
        m_accompanyPlayer->setCurrentTime(seconds);
        if (!m_accompanyPlayer->isPlaying()) {
            // Played and paused at once so that the new position takes.
            m_accompanyPlayer->play();
            m_accompanyPlayer->pause();
        }
    }
    if (m_voicePlayer)
        m_voicePlayer->seekPlayTime(static_cast<float>(seconds));
    return true;
}

bool CAuditionPlay::SetAccompanyVolume(float volume) {
    if (m_accompanyPlayer)
        m_accompanyPlayer->setVolume(volume);
    return true;
}

bool CAuditionPlay::SetSingVolume(float volume) {
    if (m_voicePlayer)
        m_voicePlayer->setVolume(volume);
    return true;
}

bool CAuditionPlay::Resync() {
    // Seeking to its own position applies the take's current voice offset.
    if (m_voicePlayer)
        m_voicePlayer->seekPlayTime(static_cast<float>(m_voicePlayer->currentTime()));
    return true;
}

uint32_t CAuditionPlay::GetCurrentTime() {
    if (m_status == 3 || !m_voicePlayer)
        return 0;
    return static_cast<uint32_t>(m_voicePlayer->currentTime() * 1000);
}

void CAuditionPlay::HeadsetStatusChanged(bool) {
    AudioHelper::getInstance().routeOutput();
    Seek(static_cast<float>(GetCurrentTime()));
}

void CAuditionPlay::CallInComing() {
    pauseBoth();
}

void CAuditionPlay::PlayStatusStop() {
    // The voice reached its end (or another player stopped): the screens have heard it already.
    if (m_status == 3)
        return;
    ++m_generation;
    if (m_accompanyPlayer)
        m_accompanyPlayer->stop();
    if (m_voicePlayer)
        m_voicePlayer->stopPlay();
    m_status = 3;
}
