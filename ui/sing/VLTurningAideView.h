#pragma once

#include "media/Core/Observer/IObserverAppTarget.h"
#include "platform/ui/UIView.h"
#include "ui/sing/VLTurningAideViewDelegate.h"

#include <array>
#include <memory>

class UIButton;
class UILabel;
class UIImageView;
class UIToolbar;
class VLSlider;

// The tuning sheet over the sing and finish screens: accompaniment and voice
// volume and either five echo presets (the sing screen's variant, which
// needs a headset for the voice controls) or the voice offset (the finish
// screen's). Every value goes into the current take first, then to the
// delegate. The values are read from the take once, when the panel is made.
// Main thread.
class VLTurningAideView : public UIView, public IObserverAppTarget {
public:
    static constexpr long kFirstEchoTag = 126;
    static constexpr int kEchoButtonCount = 5;
    static constexpr double kSheetHeight = 230;
    static constexpr double kFreeSingSheetHeight = 180;
    static constexpr double kFreeSingPlainSheetHeight = 130;
    static constexpr double kSlideSeconds = 0.5;

    // The sing screen's variant (init) or, with NO, the finish screen's. The
    // panel is attached to the application events until it is destroyed.
    static std::shared_ptr<VLTurningAideView> initWithNeedHeadSet(bool needHeadSet = true);
    ~VLTurningAideView() override;

    std::shared_ptr<VLTurningAideViewDelegate> delegate() const { return m_delegate.lock(); }
    void setDelegate(std::weak_ptr<VLTurningAideViewDelegate> delegate) { m_delegate = std::move(delegate); }

    // Closes the panel: the dim layer goes at once, the sheet slides down.
    void didViewSelected();
    void IObserverApp_HeadsetStatusChanged(bool headset) override;

    // The echo type a button stands for: 1 to 4, and 0 for the fifth.
    static int echoTypeForTag(long tag);
    // The release rules: volumes cut to whole hundredths, the offset to
    // whole milliseconds toward zero around the slider's middle.
    static float volumeForSliderValue(double value);
    static double offsetForSliderValue(double value);

    bool isNeedHeadSet() const { return m_isNeedHeadSet; }
    const std::shared_ptr<UIView>& background() const { return m_background; }
    const std::shared_ptr<UIToolbar>& backgroundView() const { return m_backgroundView; }
    const std::shared_ptr<UILabel>& titleLabel() const { return m_titleLabel; }
    const std::shared_ptr<UILabel>& sliderTitle1() const { return m_sliderTitle1; }
    const std::shared_ptr<UILabel>& sliderTitle2() const { return m_sliderTitle2; }
    const std::shared_ptr<VLSlider>& slider1() const { return m_slider1; }
    const std::shared_ptr<VLSlider>& slider2() const { return m_slider2; }
    const std::shared_ptr<VLSlider>& lineSlider() const { return m_lineSlider; }
    const std::shared_ptr<UILabel>& turnTipLabel() const { return m_turnTipLabel; }
    // Button 1 to 5; null in the finish screen's variant.
    std::shared_ptr<UIButton> echoButton(int number) const;

private:
    explicit VLTurningAideView(bool needHeadSet);
    void initSubViews();
    void buildSheet(double sheetTop);
    std::shared_ptr<VLSlider> buildRow(const std::shared_ptr<UIImageView>& row, const std::string& title,
                                       std::shared_ptr<UILabel>& titleLabel, double value);
    void buildEchoRow();
    void buildOffsetRow();
    void lockVoiceControls(bool locked);
    void modelButtonClick(UIButton& sender);
    void accompanyReleased();
    void singReleased();
    void offsetReleased();

    bool m_isNeedHeadSet = true;
    std::weak_ptr<VLTurningAideViewDelegate> m_delegate;
    std::shared_ptr<UIView> m_background;
    std::shared_ptr<UIToolbar> m_backgroundView;
    std::shared_ptr<UILabel> m_titleLabel;
    std::shared_ptr<UIImageView> m_sliderBackground1;
    std::shared_ptr<UIImageView> m_sliderBackground2;
    std::shared_ptr<UILabel> m_sliderTitle1;
    std::shared_ptr<VLSlider> m_slider1;
    std::shared_ptr<UILabel> m_sliderTitle2;
    std::shared_ptr<VLSlider> m_slider2;
    std::shared_ptr<UILabel> m_turnTipLabel;
    std::array<std::shared_ptr<UIButton>, kEchoButtonCount> m_singModels;
    std::shared_ptr<UILabel> m_lineTitle;
    std::shared_ptr<VLSlider> m_lineSlider;
};
