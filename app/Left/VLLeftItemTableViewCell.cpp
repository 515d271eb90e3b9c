/*
 * Lays out one row of the side menu in fixed points and fills it on demand. The constructor
 * creates the subviews once; setContent then overwrites icon, title and badge together, so a
 * reused cell keeps nothing from its former row.
 */
#include "app/Left/VLLeftItemTableViewCell.h"

#include "base/Tools/GlobalFunctions.h"
#include "base/VLColorConfig.h"
#include "base/category/UIImage+Extended.h"
#include "platform/graphics/CGAffineTransform.h"
#include "platform/ui/UIImageView.h"
#include "platform/ui/UILabel.h"
#include "ui/Common/Views/VLMessageTipView.h"

// The line at y = 54, 1 point high, closes a row of kRowHeight 55, so the two numbers belong
// together. The icon spans x 25 to 58 and the badge 48 to 63, which gives a 10-point overlap.
VLLeftItemTableViewCell::VLLeftItemTableViewCell(UITableViewCellStyle style,
                                                 const std::string& reuseIdentifier)
    : UITableViewCell(style, reuseIdentifier),
      m_separatorLine(std::make_shared<UIView>(CGRectMake(65, 54, bounds().size.width, 1))),
      m_iconImg(std::make_shared<UIImageView>(CGRectMake(25, 12, 33, 33))),
      m_messTip(std::make_shared<VLMessageTipView>(CGRectMake(48, 10, 15, 15))),
      m_titleLab(std::make_shared<UILabel>(CGRectMake(80, 14, 150, 27))) {
    m_separatorLine->setBackgroundColor(HexColor(0xBFBFBF));
    m_titleLab->setFont(UIFont::systemFontOfSize(18));
    m_titleLab->setTextColor(VLColorConfig::colorWithFont());
    // The badge sits over the icon's corner, so it comes after the icon.
    contentView()->addSubview(m_titleLab);
    contentView()->addSubview(m_iconImg);
    contentView()->addSubview(m_messTip);
    contentView()->addSubview(m_separatorLine);
}

void VLLeftItemTableViewCell::setContent(const std::string& iconName, int32_t count,
                                         const std::string& title) {
    m_iconImg->setImage(imageFromCacheWithName(iconName));
    m_titleLab->setText(title);
    m_messTip->setCount(count);
}

void VLLeftItemTableViewCell::showImageViewAnimated() {
    if (!m_iconImg)
        return;
    // Set outside the animation, so the icon jumps to a tenth at once and only the growth is
    // animated.
    m_iconImg->setTransform(CGAffineTransformMakeScale(kIconPopStartScale, kIconPopStartScale));
    UIView::animateWithDuration(
        kIconPopSeconds, 0, UIViewAnimationOptionCurveEaseInOut,
        [icon = m_iconImg] { icon->setTransform(CGAffineTransformIdentity); }, nullptr);
}
