#pragma once

#include "platform/foundation/NSError.h"

#include <memory>
#include <string>

namespace platform {
class FilePlayback;
}

class AVAudioPlayer;

class AVAudioPlayerDelegate {
public:
    virtual ~AVAudioPlayerDelegate() = default;
    // On the main thread, when the last loop has played to its end.
    virtual void audioPlayerDidFinishPlaying(AVAudioPlayer&, bool /*successfully*/) {}
};

// Plays a file (a path or a file URL) through the output engine: prepare,
// play, pause, stop, current time, duration, volume, loops and the playing
// flag. Reports arrive on the main thread. Use it from the main thread.
class AVAudioPlayer : public std::enable_shared_from_this<AVAudioPlayer> {
public:
    // Null with an error for a file that cannot be read.
    static std::shared_ptr<AVAudioPlayer> initWithContentsOfURL(const std::string& url,
                                                                NSErrorPtr* error = nullptr);
    ~AVAudioPlayer();

    bool prepareToPlay();
    bool play();
    void pause();
    // Stops playing; the position stays where it is.
    void stop();
    bool isPlaying() const;

    double currentTime() const;
    void setCurrentTime(double seconds);
    double duration() const;
    float volume() const;
    void setVolume(float volume);
    // Passes after the first: 0 plays once, −1 loops until stopped.
    int numberOfLoops() const { return m_numberOfLoops; }
    void setNumberOfLoops(int loops);

    std::weak_ptr<AVAudioPlayerDelegate> delegate;

private:
    AVAudioPlayer() = default;

    std::shared_ptr<platform::FilePlayback> m_playback;
    int m_numberOfLoops = 0;
};
