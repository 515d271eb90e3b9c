#pragma once

#include "platform/audio/AVPlayerItem.h"

#include <memory>

namespace platform {
class FilePlayback;
}

// Plays one AVPlayerItem through the output engine: play, pause, seek in
// seconds, volume and the current time (the frames the device has taken).
// Reaching the end posts AVPlayerItemDidPlayToEndTimeNotification once; an
// item that cannot play posts AVPlayerItemFailedToPlayToEndTimeNotification.
// Use it from the main thread.
class AVPlayer : public std::enable_shared_from_this<AVPlayer> {
public:
    static std::shared_ptr<AVPlayer> playerWithPlayerItem(std::shared_ptr<AVPlayerItem> item);
    ~AVPlayer();

    const std::shared_ptr<AVPlayerItem>& currentItem() const { return m_item; }
    void play();
    void pause();
    // 1 while playing (or waiting for the item to open), 0 otherwise.
    float rate() const { return m_wantsToPlay ? 1.0f : 0.0f; }
    void seekToTime(double seconds);
    double currentTime() const;
    void setVolume(float volume);
    float volume() const { return m_volume; }

private:
    explicit AVPlayer(std::shared_ptr<AVPlayerItem> item) : m_item(std::move(item)) {}
    void itemReady();

    std::shared_ptr<AVPlayerItem> m_item;
    std::shared_ptr<platform::FilePlayback> m_playback;
    bool m_wantsToPlay = false;
    double m_pendingSeek = 0;
    float m_volume = 1.0f;
};
