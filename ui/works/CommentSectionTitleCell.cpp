/*
 * Lays out a title strip once, in the constructor, where the icon decides the title's place and
 * alignment. setTitle changes just the text, so a reused row keeps the icon and alignment it was
 * built with.
 */
#include "ui/works/CommentSectionTitleCell.h"

#include "base/Tools/GlobalFunctions.h"
#include "platform/graphics/UIImage.h"
#include "platform/graphics/UIScreen.h"
#include "platform/ui/UIImageView.h"
#include "platform/ui/UILabel.h"

namespace {

constexpr double kIconLeft = 10;
constexpr double kIconTextGap = 5;
constexpr unsigned kBackgroundColor = 0xF2F2F2;
constexpr unsigned kTitleColor = 0x848484;

} // namespace

CommentSectionTitleCell::CommentSectionTitleCell(const std::string& reuseIdentifier,
                                                 std::shared_ptr<UIImage> icon)
    : UITableViewCell(UITableViewCellStyle::Default, reuseIdentifier) {
    const double width = UIScreen::mainScreen().bounds().size.width;
    setSelectionStyle(UITableViewCellSelectionStyle::None);
    setBackgroundColor(HexColor(kBackgroundColor));
    // Added first so that it lies behind the icon and the title.
    m_backgroundView = std::make_shared<UIImageView>(CGRectMake(0, 0, width, kHeight));
    m_backgroundView->setImage(UIImage::imageNamed("np_comment_background"));
    contentView()->addSubview(m_backgroundView);

    // Without an icon the label spans the whole row, so its centred text is centred on the screen.
    // An icon of 15 by 15 gets its top at (25 - 15) / 2 = 5, and the title starts at 10 + 15 + 5 =
    // 30.
    double textLeft = 0;
    if (icon) {
        const CGSize size = icon->size();
        m_iconView = std::make_shared<UIImageView>(
            CGRectMake(kIconLeft, (kHeight - size.height) / 2, size.width, size.height));
        m_iconView->setImage(icon);
        contentView()->addSubview(m_iconView);
        textLeft = kIconLeft + size.width + kIconTextGap;
    }
    m_titleLabel = std::make_shared<UILabel>(CGRectMake(textLeft, 0, width - textLeft, kHeight));
    m_titleLabel->setFont(UIFont::systemFontOfSize(12));
    m_titleLabel->setTextColor(HexColor(kTitleColor));
    m_titleLabel->setTextAlignment(icon ? NSTextAlignment::Left : NSTextAlignment::Center);
    contentView()->addSubview(m_titleLabel);
}

void CommentSectionTitleCell::setTitle(const std::string& title) {
    m_titleLabel->setText(title);
}
