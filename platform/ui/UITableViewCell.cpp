#include "platform/ui/UITableViewCell.h"

#include "platform/graphics/UIImage.h"
#include "platform/ui/UIImageView.h"
#include "platform/ui/UILabel.h"

namespace {

constexpr double kMargin = 15;

} // namespace

UITableViewCell::UITableViewCell(UITableViewCellStyle style, const std::string& reuseIdentifier)
    : UIView(CGRectMake(0, 0, 320, 44)), m_style(style), m_reuseIdentifier(reuseIdentifier) {
    setBackgroundColor(UIColor::whiteColor());
    m_selectedBackground = std::make_shared<UIView>();
    m_selectedBackground->setBackgroundColor(UIColor::colorWithWhite(0.85, 1));
    m_selectedBackground->setHidden(true);
    addSubview(m_selectedBackground);
    m_contentView = std::make_shared<UIView>();
    m_contentView->setBackgroundColor(std::nullopt);
    addSubview(m_contentView);
    m_imageView = std::make_shared<UIImageView>();
    m_textLabel = std::make_shared<UILabel>();
    m_textLabel->setBackgroundColor(std::nullopt);
    m_textLabel->setFont(UIFont::systemFontOfSize(17));
    m_detailLabel = std::make_shared<UILabel>();
    m_detailLabel->setBackgroundColor(std::nullopt);
    m_detailLabel->setFont(UIFont::systemFontOfSize(style == UITableViewCellStyle::Subtitle ? 12 : 17));
    m_detailLabel->setTextColor(UIColor::grayColor());
    if (style == UITableViewCellStyle::Value1)
        m_detailLabel->setTextAlignment(NSTextAlignment::Right);
    m_contentView->addSubview(m_imageView);
    m_contentView->addSubview(m_textLabel);
    if (style != UITableViewCellStyle::Default)
        m_contentView->addSubview(m_detailLabel);
}

UITableViewCell::~UITableViewCell() = default;

void UITableViewCell::setSelected(bool selected, bool) {
    m_selected = selected;
    m_selectedBackground->setHidden(!selected || m_selectionStyle == UITableViewCellSelectionStyle::None);
}

void UITableViewCell::layoutSubviews() {
    CGRect b = bounds();
    m_selectedBackground->setFrame(b);
    m_contentView->setFrame(b);
    double x = kMargin;
    if (auto image = m_imageView->image()) {
        CGSize size = image->size();
        m_imageView->setFrame(CGRectMake(x, (b.size.height - size.height) / 2, size.width, size.height));
        x += size.width + kMargin;
    }
    double width = std::max(0.0, b.size.width - x - kMargin);
    switch (m_style) {
    case UITableViewCellStyle::Subtitle:
        m_textLabel->setFrame(CGRectMake(x, b.size.height / 2 - 20, width, 22));
        m_detailLabel->setFrame(CGRectMake(x, b.size.height / 2 + 2, width, 16));
        break;
    case UITableViewCellStyle::Value1:
    case UITableViewCellStyle::Value2:
        m_textLabel->setFrame(CGRectMake(x, 0, width / 2, b.size.height));
        m_detailLabel->setFrame(CGRectMake(x + width / 2, 0, width / 2, b.size.height));
        break;
    case UITableViewCellStyle::Default:
        m_textLabel->setFrame(CGRectMake(x, 0, width, b.size.height));
        break;
    }
}
