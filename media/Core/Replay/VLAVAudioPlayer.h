#pragma once

#include <memory>
#include <string>

class AVAudioPlayer;
class StreamingAudioPlayer;
class freeverb;

// The voice player of a review: the take's voice file through a streaming
// player whose per-frame filter lays the echo over it while it plays, and a
// plain audio player on the same file that only answers the duration. Seeks
// add the take's voice offset, so the offset the user chose is heard at every
// seek. Integer results are status codes that callers ignore. Main thread.
class VLAVAudioPlayer {
public:
    static constexpr const char* kEchoFilterName = "EchoEffect";

    VLAVAudioPlayer();
    ~VLAVAudioPlayer();
    VLAVAudioPlayer(const VLAVAudioPlayer&) = delete;
    VLAVAudioPlayer& operator=(const VLAVAudioPlayer&) = delete;

    // 2 when the file can be played, 1 otherwise (the player then plays nothing).
    int initPlayer(const std::string& path);
    int startPlay();
    void pausePlay();
    int continuePlay();
    void stopPlay();
    // Seconds into the take; the voice offset is added.
    int seekPlayTime(float seconds);
    bool isPlaying() const;
    // Seconds into the voice file, offset included.
    double currentTime() const;
    double totalTime() const;
    void setVolume(float volume);
    // Type 0 takes the echo out; 1 to 4 lay that preset over the voice.
    void setAudioEchoEffect(int echoType);

private:
    class Delegate;

    std::shared_ptr<Delegate> m_delegate;
    std::unique_ptr<freeverb> m_pEchoProcessor;
    std::unique_ptr<StreamingAudioPlayer> m_AudioPlayer;
    std::string m_dataSource;
    std::shared_ptr<AVAudioPlayer> _player;
};
