#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

class AVPlayer;
class AVPlayerItem;

// The sound player of a work, over the system URL player: a work on the
// service (http) or a saved file. At the end of the work it rewinds and tells
// screens OnlinePlayFinish, then PlayStatusStop (type 3). Positions are in
// milliseconds, seeks in seconds. Main thread.
class VLAVPlayer {
public:
    // Seeks into the last two seconds of what is loaded, or of the work, are refused.
    static constexpr uint64_t kSeekMarginMs = 2000;

    VLAVPlayer() = default;
    ~VLAVPlayer();
    VLAVPlayer(const VLAVPlayer&) = delete;
    VLAVPlayer& operator=(const VLAVPlayer&) = delete;

    bool initWithURL(const std::string& url);
    // False once the work has proved unplayable.
    bool play();
    bool continuePlay();
    bool pause();
    bool stop();
    bool seek(float seconds);
    void setVolume(float volume);
    uint64_t currentTime() const;
    uint64_t duration() const;
    // Milliseconds of the work loaded from its start.
    uint64_t loadedData() const;
    bool isPlaying() const { return m_bPlaying; }
    int tag() const { return m_tag; }
    void setTag(int tag) { m_tag = tag; }

    // Called once when the work cannot be played (unreachable, an HTTP error,
    // not audio), for the owner to report it in its own family of messages.
    std::function<void()> onFailed;

private:
    void playedToEnd();
    void failed();
    void stopObserving();

    std::shared_ptr<AVPlayerItem> m_item;
    std::shared_ptr<AVPlayer> m_pAudioAVPlayer;
    bool m_bPlaying = false;
    bool m_failed = false;
    std::string m_pAudioURL;
    int m_tag = 0;
};
