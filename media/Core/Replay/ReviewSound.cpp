/*
 * Holds the voice and accompaniment players and applies shared operations to whichever are
 * present. Callers set the players first; stop keeps them for further use, while release drops
 * them.
 */
#include "media/Core/Replay/ReviewSound.h"

#include "media/Core/Replay/VLAVAudioPlayer.h"
#include "platform/audio/AVAudioPlayer.h"

// The previous voice player is destroyed here, so a pointer obtained earlier from voice() must not
// be kept across this call.
void ReviewSound::setVoice(std::unique_ptr<VLAVAudioPlayer> voice) {
    m_voice = std::move(voice);
}

void ReviewSound::setAccompaniment(std::shared_ptr<AVAudioPlayer> accompaniment) {
    m_accompaniment = std::move(accompaniment);
}

void ReviewSound::seekToSecond(int seconds) {
    if (m_accompaniment) {
        m_accompaniment->setCurrentTime(seconds);
        // An accompaniment that is already playing just carries on from the new position.
        if (!m_accompaniment->isPlaying()) {
            // Played and paused at once so that the new position takes.
            m_accompaniment->play();
            m_accompaniment->pause();
        }
    }
    if (m_voice)
        m_voice->seekPlayTime(static_cast<float>(seconds));
}

void ReviewSound::setAccompanyVolume(float volume) {
    if (m_accompaniment)
        m_accompaniment->setVolume(volume);
}

void ReviewSound::setSingVolume(float volume) {
    if (m_voice)
        m_voice->setVolume(volume);
}

void ReviewSound::resync() {
    // Unlike seekToSecond, this keeps the fraction of a second and leaves the accompaniment where
    // it is.
    if (m_voice)
        m_voice->seekPlayTime(static_cast<float>(m_voice->currentTime()));
}

void ReviewSound::setEcho(int echoType) {
    if (m_voice)
        m_voice->setAudioEchoEffect(echoType);
}

void ReviewSound::pause() {
    if (m_accompaniment)
        m_accompaniment->pause();
    if (m_voice)
        m_voice->pausePlay();
}

void ReviewSound::stop() {
    if (m_accompaniment)
        m_accompaniment->stop();
    if (m_voice)
        m_voice->stopPlay();
}

// Afterwards both getters return null and the other calls do nothing until new players are set.
void ReviewSound::release() {
    if (m_accompaniment)
        m_accompaniment->stop();
    m_accompaniment.reset();
    if (m_voice)
        m_voice->stopPlay();
    m_voice.reset();
}

uint32_t ReviewSound::voiceTimeMs() const {
    // The position is in seconds, so 12.5 gives 12500; fractions of a millisecond are cut.
    return m_voice ? static_cast<uint32_t>(m_voice->currentTime() * 1000) : 0;
}
