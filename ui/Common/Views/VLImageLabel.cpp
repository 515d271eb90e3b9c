/*
 * Places an icon and one line of text as a pair inside the view. The setters for picture, title,
 * gap, side and alignment store their value and ask for a layout pass. That pass measures the
 * text, derives both frames from the stored numbers and tells the delegate last.
 */
#include "ui/Common/Views/VLImageLabel.h"

#include "platform/graphics/NSAttributedString.h"
#include "platform/graphics/UIImage.h"
#include "platform/ui/UIImageView.h"
#include "platform/ui/UILabel.h"

#include <algorithm>
#include <cmath>

VLImageLabel::VLImageLabel(CGRect frame) : UIView(frame) {
    m_imgView = std::make_shared<UIImageView>();
    m_titleLabel = std::make_shared<UILabel>();
    addSubview(m_imgView);
    addSubview(m_titleLabel);
}

void VLImageLabel::setImage(std::shared_ptr<UIImage> image) {
    // The size is read before the move below empties the pointer; a null picture gives an icon of
    // zero size.
    const CGSize size = image ? image->size() : CGSizeZero;
    setImage(std::move(image), size);
}

void VLImageLabel::setImage(std::shared_ptr<UIImage> image, CGSize size) {
    m_imgView->setImage(std::move(image));
    m_imageViewWidth = size.width;
    m_imageViewHeight = size.height;
    setNeedsLayout();
}

void VLImageLabel::setImageHide(bool hidden) {
    m_imgView->setHidden(hidden);
    setNeedsLayout();
}

void VLImageLabel::setImageOnLeft(bool onLeft) {
    if (onLeft == m_bImageOnLeft)
        return;
    m_bImageOnLeft = onLeft;
    setNeedsLayout();
}

void VLImageLabel::setTitle(const std::optional<std::string>& title) {
    if (!title)
        return;
    m_titleLabel->setText(*title);
    setNeedsLayout();
}

void VLImageLabel::setTitleWithInt(long value) {
    setTitle(std::to_string(value));
}

void VLImageLabel::setFont(const UIFont& font) {
    m_titleLabel->setFont(font);
}

void VLImageLabel::setTitleColor(const UIColor& color) {
    m_titleLabel->setTextColor(color);
}

void VLImageLabel::setSpaceBetweenImgAndTitle(long space) {
    m_spaceBetweenImgAndTitle = space;
    setNeedsLayout();
}

void VLImageLabel::setAlignment(int32_t alignment) {
    m_alignment = alignment;
    setNeedsLayout();
}

double VLImageLabel::measuredTextWidth() const {
    // The 999-point box lets the text report its natural width whatever the width of the view.
    NSAttributedString text(m_titleLabel->text(), {{NSFontAttributeName, m_titleLabel->font()}});
    return text.boundingRectWithSize({999, 22}, NSStringDrawingUsesLineFragmentOrigin).size.width;
}

void VLImageLabel::layoutSubviews() {
    const double W = bounds().size.width, H = bounds().size.height;
    const double T = measuredTextWidth();
    const double g = static_cast<double>(m_spaceBetweenImgAndTitle);
    const double iw = m_imageViewWidth, ih = m_imageViewHeight;
    const auto& image = m_imgView->image();
    // L caps the text width by the picture's own width, not by the stored icon width: W 100, g 5
    // and a picture 20 wide leave 75.
    const double L = W - g - (image ? image->size().width : 0);
    const double iconY = (H - ih) / 2;
    auto placeIcon = [&](double x) { m_imgView->setFrame(CGRectMake(x, iconY, iw, ih)); };
    auto placeText = [&](double x, double width) { m_titleLabel->setFrame(CGRectMake(x, 0, width, H)); };

    if (m_alignment == 0) {
        if (m_bImageOnLeft) {
            placeIcon(0);
            placeText(iw + g, std::min(W - iw, L));
        } else {
            // The text goes first because the icon's x is read from the label's frame: T 30 and g
            // 5 make the label 35 wide and put the icon at 40.
            placeText(0, std::min(T + g, L));
            placeIcon(m_titleLabel->frame().size.width + g);
        }
    } else if (m_alignment == 1 || m_alignment == 2) {
        // With W 100, T 30.6, iw 20 and g 5 the pair is 55, so it starts at 22.5 centred or at 45
        // on the right.
        const double pair = std::trunc(T + iw + g);
        const double x0 = m_alignment == 1 ? (W - pair) / 2 : W - pair;
        if (m_bImageOnLeft) {
            placeIcon(x0);
            placeText(x0 + iw + g, std::min(T, L));
        } else {
            placeText(x0, std::min(T, L));
            placeIcon(x0 + m_titleLabel->frame().size.width + g);
        }
    }
    // A hidden icon overrides the frames set above and gives the text the whole view.
    if (m_imgView->isHidden())
        m_titleLabel->setFrame(bounds());
    if (auto delegate = m_delegate.lock())
        delegate->layoutSubviewsDidFinished();
}
