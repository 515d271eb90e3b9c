#pragma once

#include "app/neighbours/IVLPlayingControlBarView.h"
#include "platform/ui/UIView.h"

#include <memory>
#include <string>

class OpusInfo;
class UIButton;
class UIImageView;
class UILabel;
class UIToolbar;
class VLWebImageView;

// The main screen's now-playing bar: a dark strip 80 points high that slides
// down from under the top 64 points over a dimmed background, showing the
// work being played with one button that pauses or resumes it. A tap on the
// strip opens the play centre through the delegate; a tap on the dimmed area
// closes the bar. It follows "vlNotificationPlayStateChanged" for its whole life.
class VLPlayingControlBarView : public UIView, public IVLPlayingControlBarView {
public:
    static constexpr double kStripHeight = 80;
    static constexpr double kTopOffset = 64;

    explicit VLPlayingControlBarView(CGRect frame);
    ~VLPlayingControlBarView() override;

    static std::shared_ptr<VLPlayingControlBarView> initWithFrame(CGRect frame);
    // Makes the app's bar from now on.
    static void installInNeighbours();

    void setBarDelegate(std::weak_ptr<VLPalyingControlBarViewDelegate> delegate) override {
        m_barDelegate = std::move(delegate);
    }
    void show() override;
    void hide() override;

    // The work shown; nil shows that nothing plays.
    void updateWithOpusInfo(const std::shared_ptr<OpusInfo>& opusInfo);
    void updateWithPlayerLoading();
    void changeUIStyleWithPlayState(bool playing);
    void playStateDidChanged(const std::shared_ptr<void>& object);

    bool isPlaying() const { return m_isPlaying; }
    const std::string& closeBtnImageName() const { return m_closeBtnImageName; }
    const std::shared_ptr<UIToolbar>& backgroundView() const { return m_backgroundView; }
    const std::shared_ptr<UIView>& bgModelView() const { return m_bgModelView; }
    const std::shared_ptr<VLWebImageView>& workPicImageView() const { return m_workPicImageView; }
    const std::shared_ptr<UILabel>& workNameLabel() const { return m_workNameLabel; }
    const std::shared_ptr<UILabel>& workAuthorLabel() const { return m_workAuthorLabel; }
    const std::shared_ptr<UIButton>& closeBtn() const { return m_closeBtn; }

private:
    void initSubViews();
    void setCloseBtnImage(const std::string& name);
    void stopPlaying();
    void tapClick();
    void tapBackgroundView();

    std::shared_ptr<UIToolbar> m_backgroundView;
    std::shared_ptr<UIView> m_bgModelView;
    std::shared_ptr<VLWebImageView> m_workPicImageView;
    std::shared_ptr<UILabel> m_workNameLabel;
    std::shared_ptr<UILabel> m_workAuthorLabel;
    std::shared_ptr<UIButton> m_closeBtn;
    std::string m_closeBtnImageName;
    std::shared_ptr<OpusInfo> m_opusInfo;
    bool m_isPlaying = false;
    std::weak_ptr<VLPalyingControlBarViewDelegate> m_barDelegate;
};
