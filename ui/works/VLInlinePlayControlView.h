#pragma once

#include "platform/ui/UIView.h"

#include <memory>
#include <string>

class UIButton;
class UILabel;
class UISlider;

// The 50-point bar of a work playing inside a list: the play button, the
// current time, the progress slider and the total time, and optionally a
// button on the right (the play centre's) that narrows the slider.
class VLInlinePlayControlView : public UIView {
public:
    static constexpr double kHeight = 50;
    static constexpr const char* kPlayImage = "ml_playMedia";
    static constexpr const char* kPauseImage = "ml_pauseMedia";
    static constexpr const char* kPlayCenterImage = "collection_turntoplayicon";

    VLInlinePlayControlView(CGRect frame, bool withPlayCenterButton);

    // The play button's picture: pause while the work sounds, play otherwise.
    void setPlaying(bool playing);
    void setCurrentTime(int ms);
    void setTotalTime(int ms);
    // "mm:ss" of a duration in milliseconds.
    static std::string timeText(int ms);

    const std::shared_ptr<UIButton>& playButton() const { return m_playButton; }
    const std::shared_ptr<UILabel>& curTimeLabel() const { return m_curTimeLabel; }
    const std::shared_ptr<UISlider>& slider() const { return m_slider; }
    const std::shared_ptr<UILabel>& totalTimeLabel() const { return m_totalTimeLabel; }
    // Null without the play centre's button.
    const std::shared_ptr<UIButton>& playCenterButton() const { return m_playCenterButton; }

private:
    std::shared_ptr<UILabel> makeTimeLabel(CGRect frame);

    std::shared_ptr<UIButton> m_playButton;
    std::shared_ptr<UILabel> m_curTimeLabel;
    std::shared_ptr<UISlider> m_slider;
    std::shared_ptr<UILabel> m_totalTimeLabel;
    std::shared_ptr<UIButton> m_playCenterButton;
};
