/*
 * Puts a centred picture and a wrapping message on white, both placed from the frame given at
 * construction. The constructor ends with setTitle, which measures the text with the label's own
 * font and width, so both must be set before it. Later calls change only the text and the label's
 * height.
 */
#include "ui/Common/Views/VLErrorView.h"

#include "ui/Common/Category/RectFunctions.h"

#include "base/VLColorConfig.h"
#include "platform/graphics/NSAttributedString.h"
#include "platform/graphics/UIImage.h"
#include "platform/ui/UIImageView.h"
#include "platform/ui/UILabel.h"

#include <algorithm>

namespace {

// The message's first line is sized for a 568-point screen, where 17 points
// is 0.045774647887323945 of the height.
constexpr double kFontPerHeight = 0.045774647887323945;

} // namespace

VLErrorView::VLErrorView(CGRect frame, const std::string& title) : UIView(frame) {
    const double W = frame.size.width, H = frame.size.height;
    setBackgroundColor(UIColor::whiteColor());

    auto picture = UIImage::imageNamed("e_nothing");
    // A 568-point view gives 227.2, or the picture's height if that is less.
    double side = 0.4 * H;
    if (picture)
        side = std::min(side, picture->size().height);
    m_imageView = std::make_shared<UIImageView>(
        RectCenteredSize(bounds(), static_cast<float>(side), static_cast<float>(0.8 * side)));
    m_imageView->setImage(picture);
    addSubview(m_imageView);

    // The size grows with the view's height until 17 stops it: 200 points give about 9.2, and 372
    // or more give 17.
    m_firstLineFontSize = std::min(17.0, H * kFontPerHeight);
    const double firstHeight = UIFont::systemFontOfSize(m_firstLineFontSize).lineHeight();
    m_titleLabel = std::make_shared<UILabel>(CGRectMake(20, 0.2 * H, W - 40, firstHeight));
    m_titleLabel->setNumberOfLines(0);
    m_titleLabel->setClipsToBounds(false);
    m_titleLabel->setFont(UIFont::systemFontOfSize(14));
    m_titleLabel->setTextColor(VLColorConfig::colorWithFont());
    m_titleLabel->setTextAlignment(NSTextAlignment::Center);
    addSubview(m_titleLabel);
    setTitle(title);
}

void VLErrorView::setTitle(const std::string& title) {
    m_titleLabel->setText(title);
    CGRect frame = m_titleLabel->frame();
    // The height limit of 1e6 leaves the text free to wrap to as many lines as it needs.
    NSAttributedString text(title, {{NSFontAttributeName, m_titleLabel->font()}});
    frame.size.height =
        text.boundingRectWithSize({frame.size.width, 1e6}, NSStringDrawingUsesLineFragmentOrigin).size.height;
    m_titleLabel->setFrame(frame);
}
