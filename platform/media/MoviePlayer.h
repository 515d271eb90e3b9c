#pragma once

#include "platform/media/VideoFrame.h"

#include <condition_variable>
#include <deque>
#include <memory>
#include <mutex>
#include <string>
#include <thread>

class NSTimer;

namespace platform {

class AudioStreamDemuxer;
class FilePlayback;
class VideoPreviewView;

// Plays a movie file or URL (http, https) in a view of its own, without
// controls or repeat.
// Pictures are decoded ahead on a decoder thread and shown on the main thread
// when their time comes; the sound plays through the output engine, and the
// frames it has played are the clock (the run loop's clock for a movie
// without sound). Notifications are posted on the main thread with the player
// as their object: playback finished, with the reason in "reason", and load
// state changed. Control calls come from the main thread.
//
// A URL opens and is read to its end on a demuxer thread; a URL that cannot
// be played, or whose body broke off for good, finishes with the error reason
// (the latter once what had arrived is played). Its load state: playable once
// 2 s beyond the position have arrived or all has, playthrough once all has,
// stalled when playback has caught up with what has arrived.
//
// Once the duration is known the duration-available notification is posted,
// once, on the main thread with the player as its object: for a URL when it
// has opened, for a local file from the main queue after the player is made.
class MoviePlayer : public std::enable_shared_from_this<MoviePlayer> {
public:
    enum class ScalingMode { None, AspectFit, AspectFill, Fill };
    enum class PlaybackState { Stopped, Playing, Paused };
    enum FinishReason { kPlaybackEnded = 0, kPlaybackError = 1, kUserExited = 2 };
    enum LoadState : unsigned { kLoadStatePlayable = 1, kLoadStatePlaythroughOK = 2, kLoadStateStalled = 4 };
    static constexpr const char* kPlaybackDidFinishNotification = "MoviePlayerPlaybackDidFinishNotification";
    static constexpr const char* kLoadStateDidChangeNotification =
        "MoviePlayerLoadStateDidChangeNotification";
    static constexpr const char* kFinishReasonKey = "reason";
    static constexpr const char* kDurationAvailableNotification = "MoviePlayerDurationAvailableNotification";

    // A local file is opened at once: null, with the reason, when it holds no picture.
    static std::shared_ptr<MoviePlayer> playerWithContentsOfFile(const std::string& path, std::string& error);
    // Opens in the background.
    static std::shared_ptr<MoviePlayer> playerWithContentURL(const std::string& url);
    ~MoviePlayer();
    MoviePlayer(const MoviePlayer&) = delete;
    MoviePlayer& operator=(const MoviePlayer&) = delete;

    // The view the movie shows in; it takes no touches.
    const std::shared_ptr<VideoPreviewView>& view() const { return m_view; }
    void setScalingMode(ScalingMode mode);
    ScalingMode scalingMode() const { return m_scalingMode; }
    void setInitialPlaybackTime(double seconds) { m_initialTime = seconds; }
    double initialPlaybackTime() const { return m_initialTime; }

    // Shows the picture at the initial time.
    void prepareToPlay();
    void play();
    void pause();
    // Ends playback; the finished notification says why (user exited).
    void stop();
    PlaybackState playbackState() const { return m_state; }

    double currentPlaybackTime() const;
    void setCurrentPlaybackTime(double seconds);
    double duration() const { return m_duration; }
    // How far the movie has arrived; a local file is all there.
    double playableDuration() const;
    unsigned loadState() const { return m_loadState; }
    bool hasSound() const { return m_sound != nullptr; }

private:
    struct Decoder;

    MoviePlayer() = default;
    static std::shared_ptr<MoviePlayer> make();
    void setSound(std::shared_ptr<FilePlayback> sound);
    void urlOpened(bool ready);
    // Works the load state out again; a change is posted.
    void updateLoadState();
    void startDecoder(double from);
    void startClock();
    void holdClock();
    void tick();
    // Shows the last picture due by `time`; the next one even if not yet due when asked.
    void showDue(double time, bool atLeastOne);
    void finish(FinishReason reason);
    void postDurationAvailable();

    std::string m_path;
    std::shared_ptr<AudioStreamDemuxer> m_demuxer;
    // A URL that has not opened yet.
    bool m_opening = false;
    bool m_failed = false;
    unsigned m_loadState = kLoadStatePlayable | kLoadStatePlaythroughOK;
    std::shared_ptr<NSTimer> m_loadTimer;
    double m_duration = 0;
    std::shared_ptr<VideoPreviewView> m_view;
    std::shared_ptr<FilePlayback> m_sound;
    std::shared_ptr<Decoder> m_decoder;
    std::shared_ptr<NSTimer> m_timer;
    ScalingMode m_scalingMode = ScalingMode::AspectFit;
    PlaybackState m_state = PlaybackState::Stopped;
    double m_initialTime = 0;
    // Without sound: the position when the clock was last held, and the run
    // loop's time when it last started running.
    double m_heldPosition = 0;
    double m_runningSince = -1;
    bool m_prepared = false;
    bool m_durationPosted = false;
};

} // namespace platform
