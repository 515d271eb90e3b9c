/*
 * Lays out a text message's bubble on top of the common row layout. The label and the bubble
 * picture are sized from the record's labelSize and placed at the right for an own message, at the
 * left for a peer's. For an own message the spinner and the warning mark are also moved to the
 * left of the bubble.
 */
#include "opensource/NSBubble/UIBubbleTextTableViewCell.h"

#include "base/category/UIImage+Extended.h"
#include "platform/graphics/UIImage.h"
#include "platform/graphics/UIScreen.h"
#include "platform/ui/EmojiLabel.h"
#include "platform/ui/UIActivityIndicatorView.h"
#include "platform/ui/UIImageView.h"

#include <algorithm>
#include <cmath>

namespace {

constexpr double kMinimumBubbleWidth = 50;

} // namespace

void UIBubbleTextTableViewCell::setupInternalData() {
    UIBubbleTableViewCell::setupInternalData();
    NSBubbleDataInternal& r = *dataInternal();
    const CGSize label = r.labelSize;
    m_contentLabel->setHidden(false);
    m_bubbleImage->setHidden(false);
    m_avatar->setHidden(false);
    removeLeftoverPicture();

    // A label 10 points wide would give 34, so the bubble is held at 50.
    const double width = std::max(kMinimumBubbleWidth, std::floor(label.width + 24));
    const double screenWidth = UIScreen::mainScreen().bounds().size.width;
    // An own bubble ends 48 points from the right edge at any width: a 320-point screen and a
    // 100-point label give width 124, x 160 and a bubble from 148 to 272.
    const double x = isMine() ? screenWidth - 60 - width + 24 : 60;
    const double y = bubbleTop();
    if (isMine()) {
        m_contentLabel->setTextColor(UIColor::blackColor());
        m_contentLabel->setFrame(CGRectMake(x - 3, y, label.width, label.height + 6));
        m_bubbleImage->setImage(bubbleImageNamed("bubbleMine.png"));
        m_bubbleImage->setFrame(CGRectMake(x - 12, y - 4, width, label.height + 15));
        m_activityView->setFrame(CGRectMake(x - 30, y + (label.height + 5) / 2, 5, 5));
        m_warningView->setFrame(CGRectMake(x - 30, y + 5, 15, 15));
    } else {
        m_contentLabel->setTextColor(UIColor::whiteColor());
        m_contentLabel->setFrame(CGRectMake(x + 5, y, label.width, label.height + 6));
        m_bubbleImage->setImage(bubbleImageNamed("bubbleSomeone.png"));
        m_bubbleImage->setFrame(CGRectMake(x - 10, y - 4, width, label.height + 15));
    }
    // The table aims its long-press menu at the bubble.
    r.position = m_bubbleImage->frame();
    m_contentLabel->setText(r.data->text().value_or(""));
}
