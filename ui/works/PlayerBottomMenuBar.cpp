/*
 * Lays out five buttons once, at construction, and passes each tap to a delegate held weakly. Each
 * handler locks the delegate at the moment of the tap, so a tap without a living delegate does
 * nothing. The bar keeps no playing state: the play button's picture changes only when
 * changePlayBtnImageWithState is called.
 */
#include "ui/works/PlayerBottomMenuBar.h"

#include "platform/graphics/UIImage.h"
#include "platform/graphics/UIScreen.h"
#include "platform/ui/UIButton.h"

namespace {

constexpr double kButtonInset = 10;

} // namespace

PlayerBottomMenuBar::PlayerBottomMenuBar(CGRect frame) : UIView(frame) {
    // The divisors are written 255.0 because integer division would turn each component into 0.
    setBackgroundColor(UIColor::colorWithRed(28 / 255.0, 28 / 255.0, 37 / 255.0, 76 / 255.0));
    setClipsToBounds(true);
    m_cycleModeBtn = makeButton(0, "all_cycle");
    m_cycleModeBtn->addTarget(
        this,
        [this](UIControl&, UIEvent*) {
            // The locked pointer keeps the delegate alive during the call. This call alone hands
            // over its button, so the delegate can update it directly.
            if (auto target = delegate())
                target->setCycleBtnClick(*m_cycleModeBtn);
        },
        UIControlEventTouchUpInside);
    m_rewindBtn = makeButton(1, "pre_song");
    m_rewindBtn->addTarget(
        this,
        [this](UIControl&, UIEvent*) {
            if (auto target = delegate())
                target->rewindBtnClick();
        },
        UIControlEventTouchUpInside);
    m_playBtn = makeButton(2, "np_play");
    m_playBtn->addTarget(
        this,
        [this](UIControl&, UIEvent*) {
            if (auto target = delegate())
                target->playOrPauseBtnClick();
        },
        UIControlEventTouchUpInside);
    m_fastForwardBtn = makeButton(3, "next_song");
    m_fastForwardBtn->addTarget(
        this,
        [this](UIControl&, UIEvent*) {
            if (auto target = delegate())
                target->fastForwardBtnClick();
        },
        UIControlEventTouchUpInside);
    // The fifth button collects the work; it kept the name of the sing button it replaced.
    m_iwantSingBtn = makeButton(4, "collection_normal");
    // Shown while the button is in the selected state; the tap handler below leaves that state
    // alone.
    m_iwantSingBtn->setImage(UIImage::imageNamed("collection_selected"), UIControlStateSelected);
    m_iwantSingBtn->addTarget(
        this,
        [this](UIControl&, UIEvent*) {
            if (auto target = delegate())
                target->collectionBtnClick();
        },
        UIControlEventTouchUpInside);
}

std::shared_ptr<UIButton> PlayerBottomMenuBar::makeButton(int index, const char* image) {
    const double screenWidth = UIScreen::mainScreen().bounds().size.width;
    // Leaves 5 points above and below the button: a bar 50 high gives a height of 40 and a top of
    // 5. The frame must already be set, which the base constructor does.
    const double height = frame().size.height - kButtonInset;
    // Centres on the screen's width, not the bar's. On a 375-point screen the row starts at 37.5,
    // and index 2 at 157.5.
    const double left = (screenWidth - kButtonWidth * kButtonCount) / 2 + kButtonWidth * index;
    auto button = std::make_shared<UIButton>(
        CGRectMake(left, (frame().size.height - height) / 2, kButtonWidth, height));
    button->setImage(UIImage::imageNamed(image), UIControlStateNormal);
    addSubview(button);
    return button;
}

void PlayerBottomMenuBar::changePlayBtnImageWithState(bool playing) {
    m_playBtn->setImage(UIImage::imageNamed(playing ? "pause" : "np_play"), UIControlStateNormal);
}
