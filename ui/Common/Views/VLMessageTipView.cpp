/*
 * Shows a count in a stretchable badge whose width is worked out from the number of digits and the
 * cap.
 */
#include "ui/Common/Views/VLMessageTipView.h"

#include "platform/graphics/UIImage.h"
#include "platform/ui/UILabel.h"

#include <string>

VLMessageTipView::VLMessageTipView(CGRect frame) : UIImageView(frame) {
    // The caps of 7 keep the picture's left and top borders undistorted when setCount changes the
    // width.
    if (auto image = UIImage::imageNamed("common_tipicon"))
        setImage(image->stretchableImageWithLeftCapWidth(7, 7));
    m_messageCountLabel = std::make_shared<UILabel>(CGRectMake(4, 0, 40, 15));
    m_messageCountLabel->setBackgroundColor(UIColor::clearColor());
    m_messageCountLabel->setTextColor(UIColor::whiteColor());
    m_messageCountLabel->setFont(UIFont::systemFontOfSize(11));
    addSubview(m_messageCountLabel);
    setHidden(true);
}

void VLMessageTipView::setCount(int32_t count, bool inLeftTop) {
    CGRect frame = this->frame();
    // Taken from the old width, before it changes, so that the badge can be anchored on its right
    // side below.
    const double rightEdge = frame.origin.x + frame.size.width;
    if (count < 1) {
        setHidden(true);
        return;
    }
    setHidden(false);
    int64_t shown = count;
    double width = shown > 9 ? 22 : 15;
    std::string text = std::to_string(shown);
    // With the cap at 99, 120 becomes "99+" and 22 + 8 = 30 wide; with a cap of 999, 1500 gets
    // another 6 for its third digit, 36 in all.
    if (shown > m_maxCount) {
        text = std::to_string(m_maxCount) + "+";
        width += 8;
        shown = m_maxCount;
    }
    // Every digit beyond the second adds 6 points.
    for (int64_t rest = shown / 100; rest > 0; rest /= 10)
        width += 6;
    m_messageCountLabel->setText(text);
    frame.size.width = width;
    if (!inLeftTop)
        frame.origin.x = rightEdge - width;
    setFrame(frame);
}
