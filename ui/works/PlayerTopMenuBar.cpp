/*
 * Places a title and a "more" button across the screen's width once, at construction, and forwards
 * the button's taps to the delegate through reportButtonClick.
 */
#include "ui/works/PlayerTopMenuBar.h"

#include "platform/graphics/UIScreen.h"
#include "platform/ui/UIButton.h"
#include "platform/ui/UILabel.h"

PlayerTopMenuBar::PlayerTopMenuBar(CGRect frame) : UIView(frame) {
    setBackgroundColor(UIColor::colorWithRed(28 / 255.0, 28 / 255.0, 37 / 255.0, 76 / 255.0));
    const double width = UIScreen::mainScreen().bounds().size.width;
    const double height = frame.size.height;
    // kTitleLeft serves as the left, top and bottom inset alike, and the title ends
    // kTitleRightSpace short of the screen's right edge.
    m_title = std::make_shared<UILabel>(
        CGRectMake(kTitleLeft, kTitleLeft, width - kTitleLeft - kTitleRightSpace, height - 2 * kTitleLeft));
    m_title->setTextColor(UIColor::whiteColor());
    m_title->setTextAlignment(NSTextAlignment::Left);
    m_title->setFont(UIFont::systemFontOfSize(15));
    addSubview(m_title);

    m_moreButton = std::make_shared<UIButton>(
        CGRectMake(width - kMoreButtonWidth, kTitleLeft, kMoreButtonWidth, height - 2 * kTitleLeft));
    m_moreButton->setTitle("更多", UIControlStateNormal);
    m_moreButton->setTitleColor(UIColor::whiteColor(), UIControlStateNormal);
    m_moreButton->titleLabel()->setFont(UIFont::systemFontOfSize(15));
    m_moreButton->addTarget(
        this, [this](UIControl&, UIEvent*) { reportButtonClick(); }, UIControlEventTouchUpInside);
    addSubview(m_moreButton);
}

void PlayerTopMenuBar::reportButtonClick() {
    // The cast gives null both when the delegate is gone and when it does not implement
    // PlayerTopMenuBarMoreDelegate; either way the tap is ignored.
    if (auto more = std::dynamic_pointer_cast<PlayerTopMenuBarMoreDelegate>(m_delegate.lock()))
        more->moreBtnClick();
}
