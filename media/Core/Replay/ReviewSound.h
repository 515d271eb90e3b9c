#pragma once

#include <cstdint>
#include <memory>

class AVAudioPlayer;
class VLAVAudioPlayer;

// The two sound players of a take under review: the voice recording (with
// its echo and voice offset) and the accompaniment, which a free-sing take
// does not have. Either may be missing; every call passes over what is not
// there. The review players keep their own order for starting and resuming;
// what they do alike lives here.
class ReviewSound {
public:
    VLAVAudioPlayer* voice() const { return m_voice.get(); }
    AVAudioPlayer* accompaniment() const { return m_accompaniment.get(); }
    void setVoice(std::unique_ptr<VLAVAudioPlayer> voice);
    void setAccompaniment(std::shared_ptr<AVAudioPlayer> accompaniment);

    // Both recordings go to the same whole second.
    void seekToSecond(int seconds);
    void setAccompanyVolume(float volume);
    void setSingVolume(float volume);
    // Seeking the voice to its own position applies the take's current voice offset.
    void resync();
    void setEcho(int echoType);
    // Accompaniment first, then the voice.
    void pause();
    void stop();
    // Stops both and lets them go.
    void release();
    // The voice's position in milliseconds; 0 without a voice.
    uint32_t voiceTimeMs() const;

private:
    std::unique_ptr<VLAVAudioPlayer> m_voice;
    std::shared_ptr<AVAudioPlayer> m_accompaniment;
};
