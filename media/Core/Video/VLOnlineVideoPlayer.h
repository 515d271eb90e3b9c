#pragma once

#include "media/Core/Observer/IObserverAppTarget.h"

#include <memory>
#include <string>

class UIView;

namespace platform {
class MoviePlayer;
}

// The movie player of a video work of the service, played by its URL as it
// downloads, in a view of the screen. Reports its state in the online family
// of type-3 messages and its loading as type-4 PlayStatusReady and
// PlayStatusNotReady; the end of playback posts the movie players'
// VLVideoPlayer::kPlayStoppedNotification with {"tag": the tag, "player": this
// player's address}. Pauses itself when the app resigns or a call comes in.
// Main thread only; made as a shared object, since the bus holds it weakly.
class VLOnlineVideoPlayer : public IObserverAppTarget,
                            public std::enable_shared_from_this<VLOnlineVideoPlayer> {
public:
    static constexpr long kViewTag = 1252;

    VLOnlineVideoPlayer() = default;
    ~VLOnlineVideoPlayer() override;
    VLOnlineVideoPlayer(const VLOnlineVideoPlayer&) = delete;
    VLOnlineVideoPlayer& operator=(const VLOnlineVideoPlayer&) = delete;

    // Starts loading the URL and puts the movie's view into the given view,
    // filling it. A URL that cannot be played ends with the notification later.
    bool initVideoPlayer(const std::shared_ptr<UIView>& view, const std::string& url);
    void deinitVideoPlayer();

    bool start();
    bool stop();
    bool pause();
    bool resume();
    bool seek(float seconds);

    // Milliseconds; 0 without a movie.
    float currentTime() const;
    float duration() const;
    float playableDuration() const;
    int getCurPlayStatus() const { return m_CurPlayStatus; }
    int tag() const { return m_tag; }
    void setTag(int tag) { m_tag = tag; }
    platform::MoviePlayer* moviePlayer() const { return m_pMoviePlayer.get(); }

    void IObserverApp_ResignActive() override;
    void IObserverApp_HeadsetStatusChanged(bool present) override;
    void IObserverApp_CallInComing() override;

private:
    // A control without a movie: status 6 and OnlinePlayStatusErr.
    bool refuse();
    void playbackFinished(bool ended);
    void loadStateChanged();

    std::shared_ptr<platform::MoviePlayer> m_pMoviePlayer;
    int m_CurPlayStatus = 0;
    int m_tag = 0;
};
