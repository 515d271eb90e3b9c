/*
 * Plays a take's voice and accompaniment together, taking paths and volumes from the current
 * CRecordTask. Init loads the players into a ReviewSound, Play posts a block that starts them
 * later, and the other controls act at once. Pausing or stopping raises a generation number, which
 * makes a start block still waiting do nothing. The object also listens to the audio state
 * messages it sends, so its stop handling has to tolerate hearing its own stop.
 */
#include "media/Core/Replay/CAuditionPlay.h"

#include "media/Core/Audio/AudioHelper.h"
#include "media/Core/RecordTask/CRecordTask.h"
#include "media/Core/RecordTask/VLRecordTempPath.h"
#include "media/Core/Replay/VLAVAudioPlayer.h"
#include "media/Core/other/MessageManager/CMessageManager.h"
#include "platform/audio/AVAudioPlayer.h"
#include "platform/system/IdleTimer.h"

CAuditionPlay::CAuditionPlay() {
    CMessageManager::GetInstance().AttachMessage(kMessageTypeAudioState,
                                                 static_cast<IAudioStateObserver*>(this));
    CMessageManager::GetInstance().AttachMessage(kMessageTypeApp, static_cast<IObserverApp*>(this));
    platform::IdleTimer::setDisabled(true);
}

CAuditionPlay::~CAuditionPlay() {
    ++m_generation;
    m_sound.setAccompaniment(nullptr);
    m_sound.setVoice(nullptr);
    platform::IdleTimer::setDisabled(false);
    CMessageManager::GetInstance().DetachMessage(kMessageTypeAudioState,
                                                 static_cast<IAudioStateObserver*>(this));
    CMessageManager::GetInstance().DetachMessage(kMessageTypeApp, static_cast<IObserverApp*>(this));
}

bool CAuditionPlay::isFreeSing() const {
    return CRecordTask::GetInstance().m_freeSing;
}

bool CAuditionPlay::Init(std::shared_ptr<UIView>) {
    // Cleared before the check, so a free-sing take does not keep the accompaniment of an earlier
    // Init.
    m_sound.setAccompaniment(nullptr);
    if (!isFreeSing()) {
        auto accompaniment = AVAudioPlayer::initWithContentsOfURL(CRecordTask::GetInstance().m_accompanyPath);
        // A file that could not be opened leaves the take with the voice alone, and Init still
        // answers true.
        if (accompaniment) {
            accompaniment->prepareToPlay();
            accompaniment->setVolume(CRecordTask::GetInstance().GetAccompanyVolume());
        }
        m_sound.setAccompaniment(std::move(accompaniment));
    }
    AudioHelper::getInstance().routeOutput();
    auto voice = std::make_unique<VLAVAudioPlayer>();
    voice->initPlayer(
        VLRecordTempPath::voiceFilePath(CRecordTask::GetInstance().m_accompanyPath, isFreeSing()));
    voice->setVolume(CRecordTask::GetInstance().GetSingVolume());
    // Seconds to milliseconds, 3.25 becoming 3250; read here because the next step moves the voice
    // player away and leaves this pointer null.
    m_duration = static_cast<int>(voice->totalTime() * 1000);
    m_sound.setVoice(std::move(voice));
    m_status = 0;
    return true;
}

bool CAuditionPlay::SetEchoEffect(int echoType) {
    m_sound.setEcho(echoType);
    return true;
}

bool CAuditionPlay::Play() {
    // The number is copied now and compared when the block runs: posted at 4, then paused, it
    // finds 5 and starts nothing.
    uint64_t generation = m_generation;
    std::weak_ptr<bool> alive = m_alive;
    MessageParams params;
    params.emplace_back(ZvTools::Variant::Block([this, alive, generation] {
        // The token is tested before this is touched, since the object may be gone by the time the
        // block runs. m_alive is the sole owner, so it expires with the object.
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
    // Accompaniment first, then voice, the reverse of Resume; the accompaniment is null in free
    // singing.
    if (auto* accompaniment = m_sound.accompaniment())
        accompaniment->play();
    if (auto* voice = m_sound.voice())
        voice->startPlay();
    m_status = 1;
    CMessageManager::SendAudioState(IAudioStateObserver::kPlayStatusPlaying);
}

// Shared by Pause and an incoming call. Raising the generation also cancels a Play whose block has
// not run yet.
void CAuditionPlay::pauseBoth() {
    ++m_generation;
    m_sound.pause();
    m_status = 2;
    CMessageManager::SendAudioState(IAudioStateObserver::kPlayStatusPaused);
}

bool CAuditionPlay::Pause() {
    pauseBoth();
    return true;
}

// Starts the players directly, without a posted block, and leaves the generation unchanged.
bool CAuditionPlay::Resume() {
    if (auto* voice = m_sound.voice())
        voice->continuePlay();
    if (auto* accompaniment = m_sound.accompaniment())
        accompaniment->play();
    m_status = 1;
    CMessageManager::SendAudioState(IAudioStateObserver::kPlayStatusPlaying);
    return true;
}

bool CAuditionPlay::Stop() {
    if (m_status == 3)
        return false;
    ++m_generation;
    m_sound.stop();
    // Set before the message goes out, so that PlayStatusStop returns at once if this object
    // receives it.
    m_status = 3;
    CMessageManager::SendAudioState(IAudioStateObserver::kPlayStatusStop);
    return true;
}

bool CAuditionPlay::Seek(float positionMs) {
    // Both recordings go to the same whole second.
    m_sound.seekToSecond(static_cast<int>(positionMs) / 1000);
    return true;
}

bool CAuditionPlay::SetAccompanyVolume(float volume) {
    m_sound.setAccompanyVolume(volume);
    return true;
}

bool CAuditionPlay::SetSingVolume(float volume) {
    m_sound.setSingVolume(volume);
    return true;
}

bool CAuditionPlay::Resync() {
    m_sound.resync();
    return true;
}

uint32_t CAuditionPlay::GetCurrentTime() {
    // A stopped take reads 0 whatever position the voice player reports.
    return m_status == 3 ? 0 : m_sound.voiceTimeMs();
}

void CAuditionPlay::HeadsetStatusChanged(bool) {
    AudioHelper::getInstance().routeOutput();
    // Puts both players back on a common second after the route change; 12700 ms goes to second
    // 12, so up to a second is heard again.
    Seek(static_cast<float>(GetCurrentTime()));
}

void CAuditionPlay::CallInComing() {
    pauseBoth();
}

void CAuditionPlay::PlayStatusStop() {
    // The voice reached its end (or another player stopped): the screens have heard it already.
    if (m_status == 3)
        return;
    // Does the work of Stop without sending the message, which would otherwise announce the same
    // stop twice.
    ++m_generation;
    m_sound.stop();
    m_status = 3;
}
