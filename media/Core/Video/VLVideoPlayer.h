#pragma once

#include <memory>
#include <string>

class UIView;

namespace platform {
class MoviePlayer;
}

// The movie player of a local video file, shown in a view of the screen:
// the camera recording in review and a saved video work. Reports on the bus
// (type 4): PlayStatusStop when the movie has played to its end (it then
// shows its first picture again), PlayStatusErr for a control without a
// movie. Every end of playback also posts kPlayStoppedNotification with a
// dictionary {"tag": the tag} as its object. Main thread only.
class VLVideoPlayer {
public:
    static constexpr const char* kPlayStoppedNotification = "vlNotificationMPPlayerPlayStoped";

    VLVideoPlayer() = default;
    ~VLVideoPlayer();
    VLVideoPlayer(const VLVideoPlayer&) = delete;
    VLVideoPlayer& operator=(const VLVideoPlayer&) = delete;

    // Opens the file and puts its picture into the view, filling it; the
    // scaling mode is the take's. NO when the file holds no playable movie.
    bool initVideoPlayer(const std::shared_ptr<UIView>& view, const std::string& videoFilePath);
    void deinitVideoPlayer();

    bool start();
    bool stop();
    bool pause();
    bool resume();
    // NO without a movie or at or beyond the playable part.
    bool seek(float seconds);

    double currentTime() const;
    double duration() const;
    double playableDuration() const;
    int tag() const { return m_tag; }
    void setTag(int tag) { m_tag = tag; }
    bool isPlaying() const { return m_bPlaying; }
    platform::MoviePlayer* moviePlayer() const { return m_pMoviePlayer.get(); }

private:
    bool control(bool playing, void (platform::MoviePlayer::*action)());
    void playbackFinished(bool playedToEnd);

    std::shared_ptr<platform::MoviePlayer> m_pMoviePlayer;
    bool m_bPlaying = false;
    int m_tag = 0;
};
