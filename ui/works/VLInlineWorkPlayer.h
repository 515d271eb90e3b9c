#pragma once

#include "platform/graphics/CGGeometry.h"

#include <memory>
#include <string>

class CMediaOnlinePlay;
class NSTimer;
class UIView;
class VLInlinePlayControlView;

// The engine's work player as a list shows it under one of its rows: the
// square picture area of a video work, the control bar, the one-second
// progress and the slider's seeking. The list decides which row plays and
// answers the engine's messages; this holds the player and its views.
// Main thread only.
class VLInlineWorkPlayer {
public:
    static constexpr double kRowHeight = 60;

    explicit VLInlineWorkPlayer(bool withPlayCenterButton);
    ~VLInlineWorkPlayer();
    VLInlineWorkPlayer(const VLInlineWorkPlayer&) = delete;
    VLInlineWorkPlayer& operator=(const VLInlineWorkPlayer&) = delete;

    // The height of a row that plays: its own 60 points, the picture area of a video work and the bar.
    static double selectedRowHeight(bool isVideo);
    // Puts the views just under the row into the list (every row above is 60 high) and shows them.
    void placeUnderRow(UIView& list, long row, bool isVideo);
    void hideViews();

    // Replaces any player with one for the file and starts it when the file opens.
    void start(const std::string& path, bool isVideo);
    // Stops and releases the player and the progress timer.
    void stop();
    // The playing work pauses, as a phone call wants.
    void pause();
    std::shared_ptr<CMediaOnlinePlay> player() const;
    bool hasPlayer() const { return !m_mediaReplay.expired(); }
    // Set while this object itself stops its player, so that the stop is not taken for the work's end.
    bool isUserStop() const { return m_isUserStop; }
    bool isSeek() const { return m_isSeek; }

    void updateProgress();
    // Stopped: play; paused: resume; otherwise pause.
    void playButtonClick();

    const std::shared_ptr<UIView>& playVideoView() const { return m_playVideoView; }
    const std::shared_ptr<VLInlinePlayControlView>& playControlView() const { return m_playControlView; }

private:
    void releasePlayer();
    void startTimerIfNeeded();
    void sliderTouchDown();
    void sliderValueChanged();
    void sliderTouchUp();
    void sliderTouchCancelled();
    void setListScrolls(bool scrolls);
    int duration() const;

    std::shared_ptr<UIView> m_playVideoView;
    std::shared_ptr<VLInlinePlayControlView> m_playControlView;
    std::weak_ptr<CMediaOnlinePlay> m_mediaReplay;
    std::shared_ptr<NSTimer> m_updateTimer;
    bool m_isSeek = false;
    bool m_isUserStop = false;
};
