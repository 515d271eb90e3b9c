#pragma once

#include "platform/ui/UIView.h"

#include <nlohmann/json.hpp>

#include <memory>

class CMediaOnlinePlay;
class NSTimer;
class UIButton;
class UILabel;
class VLShakeOpusViewDelegate;
class VLWebImageView;

// The card of a work found by a shake: its picture, name and singer, the
// seconds left of its excerpt and a play button. The excerpt is 30 seconds
// from the work's 20th second, played through the engine factory's online
// player (sound only): the player starts from the beginning and jumps to the
// 20th second as soon as media has arrived. Main thread.
class VLShakeOpusView : public UIView {
public:
    static constexpr double kExcerptStartMs = 20000;
    static constexpr long kExcerptSeconds = 30;
    static constexpr double kTickSeconds = 0.135;
    static constexpr double kButtonSide = 23;
    // The player's state once its media has played to the end.
    static constexpr int kStatusStopped = 3;

    explicit VLShakeOpusView(CGRect frame = CGRectZero);
    ~VLShakeOpusView() override;

    // Shows the work ("wid", "wn", "un", "wi", "wpalyurl") and starts its excerpt.
    void updateOpusInfo(const nlohmann::json& opus);
    // Stops and lets go of the player and the excerpt timer.
    void stopPlay();
    // Pauses, resumes, or after the end plays the excerpt again from its start.
    void playButtonClick();
    void creatPlayer();
    void updateTimer();

    void setDelegate(std::weak_ptr<VLShakeOpusViewDelegate> delegate) { m_delegate = std::move(delegate); }
    std::weak_ptr<VLShakeOpusViewDelegate> delegate() const { return m_delegate; }

    const nlohmann::json& opusDict() const { return m_opusDict; }
    std::shared_ptr<CMediaOnlinePlay> mediaPlayer() const { return m_mediaPlayer.lock(); }
    bool hasTimer() const { return m_timer != nullptr; }
    bool isPlaying() const { return m_isPlaying; }
    bool isFinishSeek() const { return m_isFinishSeek; }
    const std::shared_ptr<VLWebImageView>& avatarImageView() const { return m_avatarImageView; }
    const std::shared_ptr<UILabel>& userNameLabel() const { return m_userNameLabel; }
    const std::shared_ptr<UILabel>& workNameLabel() const { return m_workNameLabel; }
    const std::shared_ptr<UILabel>& missTimeLabel() const { return m_missTimeLabel; }
    const std::shared_ptr<UIButton>& playButton() const { return m_playButton; }

    void layoutSubviews() override;

private:
    void startExcerpt();
    void setButtonImage(bool playing);
    void releasePlayer();
    static void pausePlayCentre();

    nlohmann::json m_opusDict;
    std::weak_ptr<CMediaOnlinePlay> m_mediaPlayer;
    std::shared_ptr<NSTimer> m_timer;
    bool m_isPlaying = false;
    bool m_isFinishSeek = false;
    std::weak_ptr<VLShakeOpusViewDelegate> m_delegate;
    std::shared_ptr<VLWebImageView> m_avatarImageView;
    std::shared_ptr<UILabel> m_userNameLabel;
    std::shared_ptr<UILabel> m_workNameLabel;
    std::shared_ptr<UILabel> m_missTimeLabel;
    std::shared_ptr<UIButton> m_playButton;
};
