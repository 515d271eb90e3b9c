/*
 * Joins a streaming player, which makes the sound, with a plain player that opens the same file
 * first. initPlayer stores the path only after the plain player has accepted it, and startPlay
 * hands that stored path to the streaming player. Decoded frames then pass through the echo filter
 * on the decoder thread, while the other calls come from the main thread. The end of the file
 * comes back through the delegate, which turns it into a stop status on the message bus.
 */
#include "media/Core/Replay/VLAVAudioPlayer.h"

#include "media/Core/Echo/EchoPresets.h"
#include "media/Core/Echo/freeverb.h"
#include "media/Core/Observer/IAudioStateObserver.h"
#include "media/Core/RecordTask/CRecordTask.h"
#include "media/Core/other/MessageManager/CMessageManager.h"
#include "platform/audio/AVAudioPlayer.h"
#include "platform/audio/AudioSession.h"
#include "platform/audio/StreamingAudioPlayer.h"

// Hears the streaming player's reports; only the end of the file matters.
class VLAVAudioPlayer::Delegate : public StreamingAudioPlayerDelegate {
public:
    void didFinishPlayingQueueItem(StreamingAudioPlayer&, StreamingAudioPlayerStopReason reason, double,
                                   double) override {
        // A stop for another reason, such as stopPlay, sends nothing from here.
        if (reason != StreamingAudioPlayerStopReason::Eof)
            return;
        CMessageManager::GetInstance().SendMessage(kMessageTypeAudioState,
                                                   IAudioStateObserver::kPlayStatusStop, nullptr);
    }
};

VLAVAudioPlayer::VLAVAudioPlayer()
    : m_delegate(std::make_shared<Delegate>()), m_pEchoProcessor(std::make_unique<freeverb>()) {
    StreamingAudioPlayerOptions options;
    options.enableVolumeMixer = true;
    m_AudioPlayer = std::make_unique<StreamingAudioPlayer>(options, m_delegate);
}

VLAVAudioPlayer::~VLAVAudioPlayer() {
    // The echo filter runs on the player's decoder thread: end the player before the processor.
    m_AudioPlayer.reset();
}

int VLAVAudioPlayer::initPlayer(const std::string& path) {
    platform::AudioSession::sharedInstance().setCategory(platform::AudioSession::Category::PlayAndRecord);
    _player = path.empty() ? nullptr : AVAudioPlayer::initWithContentsOfURL(path);
    if (!_player || !_player->prepareToPlay()) {
        _player.reset();
        return 1;
    }
    m_dataSource = path;
    return 2;
}

int VLAVAudioPlayer::startPlay() {
    // The path is empty until an initPlayer has succeeded; the call then starts nothing and still
    // returns 4.
    if (!m_dataSource.empty())
        m_AudioPlayer->play(m_dataSource);
    return 4;
}

void VLAVAudioPlayer::pausePlay() {
    m_AudioPlayer->pause();
}

int VLAVAudioPlayer::continuePlay() {
    m_AudioPlayer->resume();
    return 4;
}

void VLAVAudioPlayer::stopPlay() {
    m_AudioPlayer->stop();
    // This rewinds to the voice offset, not to the start of the file.
    seekPlayTime(0);
}

int VLAVAudioPlayer::seekPlayTime(float seconds) {
    // With an offset of 0.25 s, second 10 of the take is second 10.25 of the voice file.
    m_AudioPlayer->seekToTime(static_cast<double>(seconds) + CRecordTask::GetInstance().GetVoiceOffset());
    return 6;
}

bool VLAVAudioPlayer::isPlaying() const {
    return m_AudioPlayer->isPlaying();
}

double VLAVAudioPlayer::currentTime() const {
    return m_AudioPlayer->progress();
}

double VLAVAudioPlayer::totalTime() const {
    // 0 before initPlayer and after it has failed.
    return _player ? _player->duration() : 0;
}

void VLAVAudioPlayer::setVolume(float volume) {
    m_AudioPlayer->setVolume(volume);
}

void VLAVAudioPlayer::setAudioEchoEffect(int echoType) {
    // Once the old filter is removed the decoder thread no longer touches the
    // processor, so its preset can change here; the reverb keeps its tail.
    m_AudioPlayer->removeFrameFilter(kEchoFilterName);
    if (echoType == 0)
        return;
    m_pEchoProcessor->SetSettings(EchoPresets::ForType(echoType), true);
    freeverb* echo = m_pEchoProcessor.get();
    // Process counts samples over both channels: 1,024 stereo frames go in as 2,048 samples. The
    // filter holds a bare pointer, so the processor must outlive it.
    m_AudioPlayer->appendFrameFilter(kEchoFilterName, [echo](int16_t* frames, size_t frameCount) {
        echo->Process(frames, static_cast<int>(frameCount * 2), 2);
    });
}
