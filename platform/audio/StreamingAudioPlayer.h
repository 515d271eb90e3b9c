#pragma once

#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <utility>
#include <vector>

namespace platform {
class FilePlayback;
}

class StreamingAudioPlayer;

enum class StreamingAudioPlayerState { Ready, Playing, Paused, Stopped, Error };
enum class StreamingAudioPlayerStopReason { None, Eof, UserAction, Error };

class StreamingAudioPlayerDelegate {
public:
    virtual ~StreamingAudioPlayerDelegate() = default;
    // On the main thread. reason Eof: the item played to its end.
    virtual void didFinishPlayingQueueItem(StreamingAudioPlayer&, StreamingAudioPlayerStopReason /*reason*/,
                                           double /*progress*/, double /*duration*/) {}
    virtual void stateChanged(StreamingAudioPlayer&, StreamingAudioPlayerState /*state*/) {}
};

struct StreamingAudioPlayerOptions {
    bool enableVolumeMixer = false;
};

// A streaming file player with named per-frame filters. Filters run over
// interleaved 16-bit frames on the player's decoder thread, at most 100 ms
// ahead of what is heard; the volume applies after them. Reports arrive on
// the main thread. Use it from the main thread.
class StreamingAudioPlayer {
public:
    using FrameFilter = std::function<void(int16_t* frames, size_t frameCount)>;

    StreamingAudioPlayer(StreamingAudioPlayerOptions options,
                         std::weak_ptr<StreamingAudioPlayerDelegate> delegate);
    ~StreamingAudioPlayer();

    // Plays a file (a path or a file URL) from its start; false when it cannot be read.
    bool play(const std::string& url);
    void pause();
    void resume();
    void stop();
    void seekToTime(double seconds);

    void setVolume(float volume);
    float volume() const { return m_volume; }
    // Seconds into the file that have been heard.
    double progress() const;
    double duration() const;
    StreamingAudioPlayerState state() const { return m_state; }
    bool isPlaying() const { return m_state == StreamingAudioPlayerState::Playing; }

    // A filter of the same name is replaced in place; filters run in the order added.
    void appendFrameFilter(const std::string& name, FrameFilter filter);
    void removeFrameFilter(const std::string& name);

    // Frames decoded ahead at most: 100 ms.
    static constexpr size_t kReadAheadFrames = 4410;

private:
    void setState(StreamingAudioPlayerState state);
    void finished(StreamingAudioPlayerStopReason reason);
    void runFilters(int16_t* frames, size_t count);

    StreamingAudioPlayerOptions m_options;
    std::weak_ptr<StreamingAudioPlayerDelegate> m_delegate;
    std::shared_ptr<platform::FilePlayback> m_playback;
    std::shared_ptr<bool> m_alive = std::make_shared<bool>(true);
    StreamingAudioPlayerState m_state = StreamingAudioPlayerState::Ready;
    float m_volume = 1.0f;
    std::mutex m_filterMutex; // the main thread and the decoder thread, never the render thread
    std::vector<std::pair<std::string, FrameFilter>> m_filters;
};
