/*
 * Slides a strip with the current work down over a dimmed backdrop and turns its button into
 * commands for the play centre. The update methods fill the strip, while a notification reports
 * the play state; both set m_isPlaying, which decides what the next press of the button does.
 * changeUIStyleWithPlayState() switches between the layout of a work and a centred message, and it
 * writes the name label itself, so any other text has to be set after it. Playback commands go to
 * the centre found through VLNeighbours, a tap on the strip to a weakly held delegate.
 */
#include "ui/works/VLPlayingControlBarView.h"

#include "app/VLShellNotifications.h"
#include "app/neighbours/INowPlayingSongViewController.h"
#include "app/neighbours/VLNeighbours.h"
#include "base/Tools/GlobalFunctions.h"
#include "base/model/OpusInfo.h"
#include "platform/foundation/NSNotificationCenter.h"
#include "platform/foundation/NSNumber.h"
#include "platform/graphics/UIImage.h"
#include "platform/graphics/UIScreen.h"
#include "platform/ui/UIButton.h"
#include "platform/ui/UILabel.h"
#include "platform/ui/UITapGestureRecognizer.h"
#include "platform/ui/UIToolbar.h"
#include "platform/ui/UIViewController.h"
#include "ui/Common/Views/VLWebImageView.h"

namespace {

constexpr double kAnimationSeconds = 0.3;
constexpr double kDimmedAlpha = 0.3;
constexpr const char* kPauseImage = "main_playbarclose";
constexpr const char* kPlayImage = "main_playbarplay";
constexpr const char* kPlaceholder = "s_hotwork_threeItem_default";
constexpr const char* kNothingPlaying = "你当前没有播放任何作品哦～";
constexpr const char* kLoading = "作品正在加载中...";

// Looked up at each use instead of being stored. The result is null when there is no centre or
// when it does not implement the interface, so callers test it.
std::shared_ptr<INowPlayingSongViewController> defaultPlayCenter() {
    return std::dynamic_pointer_cast<INowPlayingSongViewController>(
        VLNeighbours::shared().defaultPlayCenterViewCtrl());
}

} // namespace

// Whatever frame it is given, the bar covers the screen below its top 64 points.
VLPlayingControlBarView::VLPlayingControlBarView(CGRect frame)
    : UIView(CGRectMake(frame.origin.x, kTopOffset, screenSize().width, screenSize().height - kTopOffset)) {
    // The strip rests at y = -80, outside the bounds. Clipping keeps it unseen there and makes it
    // seem to slide out from under the top edge.
    setClipsToBounds(true);
    setBackgroundColor(UIColor::clearColor());
    setHidden(true);
    initSubViews();
    // Must follow initSubViews(), since it works on the labels and the button made there.
    changeUIStyleWithPlayState(false);
    NSNotificationCenter::defaultCenter().addObserver(
        this, VLShellNotifications::kPlayStateChanged,
        [this](const NSNotification& note) { playStateDidChanged(note.object); });
}

VLPlayingControlBarView::~VLPlayingControlBarView() {
    // The observer's block captures this object, so it must not stay registered after the bar is
    // gone.
    NSNotificationCenter::defaultCenter().removeObserver(this);
}

std::shared_ptr<VLPlayingControlBarView> VLPlayingControlBarView::initWithFrame(CGRect frame) {
    return std::make_shared<VLPlayingControlBarView>(frame);
}

void VLPlayingControlBarView::installInNeighbours() {
    // Code that asks VLNeighbours for a bar gets this class without depending on it.
    VLNeighbours::shared().setPlayingControlBarViewMaker(
        [](CGRect frame) -> std::shared_ptr<UIView> { return initWithFrame(frame); });
}

void VLPlayingControlBarView::initSubViews() {
    const double width = screenSize().width;
    m_bgModelView = std::make_shared<UIView>(bounds());
    m_bgModelView->setBackgroundColor(UIColor::blackColor());
    // Starts fully transparent, so that show() can fade it in to kDimmedAlpha.
    m_bgModelView->setAlpha(0);
    m_bgModelView->addGestureRecognizer(
        std::make_shared<UITapGestureRecognizer>([this](UIGestureRecognizer&) { tapClick(); }));
    addSubview(m_bgModelView);

    m_backgroundView = std::make_shared<UIToolbar>(CGRectMake(0, -kStripHeight, width, kStripHeight));
    m_backgroundView->setBarStyle(UIBarStyle::BlackTranslucent);
    addSubview(m_backgroundView);

    m_workPicImageView = std::make_shared<VLWebImageView>(CGRectMake(10, (kStripHeight - 60) / 2, 60, 60));
    m_workPicImageView->layer()->setCornerRadius(3);
    // Without clipping, the rounded corners would not cut the picture itself.
    m_workPicImageView->setClipsToBounds(true);
    m_workPicImageView->setPlaceholder(UIImage::imageNamed(kPlaceholder));
    m_backgroundView->addSubview(m_workPicImageView);

    // The 170 is 80 for the picture's side, 80 for the button and a gap of 10. On a width of 320
    // the label runs from 80 to 230 and the button starts at 240.
    m_workNameLabel = std::make_shared<UILabel>(CGRectMake(80, 10, width - 170, 30));
    m_workNameLabel->setTextColor(UIColor::whiteColor());
    m_backgroundView->addSubview(m_workNameLabel);

    m_workAuthorLabel = std::make_shared<UILabel>(CGRectMake(80, 40, width - 170, 30));
    m_workAuthorLabel->setFont(UIFont::systemFontOfSize(15));
    m_workAuthorLabel->setTextColor(UIColor::colorWithRed(249 / 255.0, 113 / 255.0, 87 / 255.0, 1));
    m_backgroundView->addSubview(m_workAuthorLabel);

    // The strip answers taps beside its button; the button keeps its own.
    auto stripTapArea = std::make_shared<UIView>(CGRectMake(0, 0, width - kStripHeight, kStripHeight));
    stripTapArea->addGestureRecognizer(
        std::make_shared<UITapGestureRecognizer>([this](UIGestureRecognizer&) { tapBackgroundView(); }));
    // Added after the picture and the labels, so it lies over them and receives their taps.
    m_backgroundView->addSubview(stripTapArea);

    m_closeBtn = std::make_shared<UIButton>(CGRectMake(width - kStripHeight, 0, kStripHeight, kStripHeight));
    m_closeBtn->addTarget(
        this, [this](UIControl&, UIEvent*) { stopPlaying(); }, UIControlEventTouchUpInside);
    setCloseBtnImage(kPauseImage);
    m_backgroundView->addSubview(m_closeBtn);
}

void VLPlayingControlBarView::setCloseBtnImage(const std::string& name) {
    // The name is kept beside the image so that closeBtnImageName() can tell which picture is set.
    m_closeBtnImageName = name;
    m_closeBtn->setImage(UIImage::imageNamed(name), UIControlStateNormal);
}

void VLPlayingControlBarView::show() {
    // Unhidden before the animation, or the slide would not be seen.
    setHidden(false);
    // The block holds the two views themselves and not the bar, so it stays valid even if the bar
    // goes away during the animation.
    auto strip = m_backgroundView;
    auto dimmed = m_bgModelView;
    UIView::animateWithDuration(kAnimationSeconds, [strip, dimmed] {
        strip->setFrame(CGRectMake(0, 0, strip->frame().size.width, kStripHeight));
        dimmed->setAlpha(kDimmedAlpha);
    });
}

void VLPlayingControlBarView::hide() {
    auto strip = m_backgroundView;
    auto dimmed = m_bgModelView;
    // shared_from_this() requires a bar owned by a shared_ptr, as initWithFrame() makes it. The
    // weak pointer lets the bar die while the animation still runs.
    std::weak_ptr<UIView> weakSelf = std::static_pointer_cast<UIView>(shared_from_this());
    UIView::animateWithDuration(
        kAnimationSeconds,
        [strip, dimmed] {
            strip->setFrame(CGRectMake(0, -kStripHeight, strip->frame().size.width, kStripHeight));
            dimmed->setAlpha(0);
        },
        [weakSelf](bool) {
            // The bar is hidden only when the slide has ended; hiding it at once would cut the
            // animation off.
            if (auto self = weakSelf.lock())
                self->setHidden(true);
        });
}

void VLPlayingControlBarView::updateWithOpusInfo(const std::shared_ptr<OpusInfo>& opusInfo) {
    if (!opusInfo) {
        // m_opusInfo is left as it was, so a later changeUIStyleWithPlayState(true) shows the
        // former work again.
        changeUIStyleWithPlayState(false);
        return;
    }
    // Stored before the style change below, which reads the title and the author back from it.
    m_opusInfo = opusInfo;
    m_workPicImageView->sd_setImageWithURL(opusInfo->firstOpusCover().value_or(""),
                                           UIImage::imageNamed(kPlaceholder), {}, nullptr, nullptr);
    m_workNameLabel->setText(opusInfo->title.value_or(""));
    m_workAuthorLabel->setText(opusInfo->uname.value_or(""));
    changeUIStyleWithPlayState(true);
}

void VLPlayingControlBarView::updateWithPlayerLoading() {
    changeUIStyleWithPlayState(false);
    // Has to come after the style change, which has just written the "nothing playing" message
    // into this same label.
    m_workNameLabel->setText(kLoading);
}

void VLPlayingControlBarView::changeUIStyleWithPlayState(bool playing) {
    m_isPlaying = playing;
    const double width = screenSize().width;
    if (playing) {
        m_workNameLabel->setText(m_opusInfo ? m_opusInfo->title.value_or("") : "");
        m_workAuthorLabel->setText(m_opusInfo ? m_opusInfo->uname.value_or("") : "");
        m_workNameLabel->setFrame(CGRectMake(80, 10, width - 170, 30));
        m_workNameLabel->setTextAlignment(NSTextAlignment::Left);
    } else {
        // With the picture, the author and the button hidden, the message takes nearly the whole
        // strip: 300 of 320 points, centred.
        m_workNameLabel->setFrame(CGRectMake(10, 10, width - 20, 60));
        m_workNameLabel->setTextAlignment(NSTextAlignment::Center);
        m_workNameLabel->setText(kNothingPlaying);
    }
    m_workPicImageView->setHidden(!playing);
    m_workAuthorLabel->setHidden(!playing);
    m_closeBtn->setHidden(!playing);
}

void VLPlayingControlBarView::playStateDidChanged(const std::shared_ptr<void>& object) {
    // The notification's object has no static type; one that is not a number is ignored.
    auto number = NSNumber::fromObject(object);
    if (!number)
        return;
    // Only the button's picture and the flag follow the notification. The layout and the texts
    // stay as the last update left them.
    setCloseBtnImage(number->boolValue() ? kPauseImage : kPlayImage);
    m_isPlaying = number->boolValue();
}

void VLPlayingControlBarView::stopPlaying() {
    auto center = defaultPlayCenter();
    // Pausing also closes the bar, while starting again leaves it open.
    if (m_isPlaying) {
        if (center)
            center->pausePlay();
        hide();
        setCloseBtnImage(kPlayImage);
        // The flag and the picture change at once, without waiting for the notification, so the
        // next press already takes the other branch. This happens even when no play centre was
        // found.
        m_isPlaying = false;
    } else {
        if (center)
            center->startPlay();
        setCloseBtnImage(kPauseImage);
        m_isPlaying = true;
    }
}

void VLPlayingControlBarView::tapClick() {
    // Closing the bar leaves playback as it is.
    hide();
}

void VLPlayingControlBarView::tapBackgroundView() {
    // A delegate that no longer exists makes the tap do nothing. The bar does not close itself
    // here.
    if (auto delegate = m_barDelegate.lock())
        delegate->showPlayCenterViewController();
}
