/*
 * Lays out a list row from stored frames and manages its separator line. Setters store values or
 * adjust an existing line, and layoutSubviews applies them, so a frame set later shows at the next
 * layout. The picture and text frames start at zero size.
 */
#include "app/Base/VLBaseTableViewCell.h"

#include "base/VLColorConfig.h"
#include "platform/ui/UIImageView.h"
#include "platform/ui/UILabel.h"
#include "ui/Common/Category/UIView+Sizes.h"

VLBaseTableViewCell::VLBaseTableViewCell(UITableViewCellStyle style, const std::string& reuseIdentifier)
    : UITableViewCell(style, reuseIdentifier) {
    setSelectionStyle(UITableViewCellSelectionStyle::None);
}

void VLBaseTableViewCell::layoutSubviews() {
    UITableViewCell::layoutSubviews();
    if (auto* image = imageView()) {
        image->setFrame(m_imageViewFrame);
        image->setContentMode(UIViewContentMode::ScaleAspectFit);
    }
    if (m_separatorLineView) {
        CGRect bounds = this->bounds();
        m_separatorLineView->setFrame(
            CGRectMake(0, bounds.size.height - kSeparatorHeight, bounds.size.width, kSeparatorHeight));
        // The width stays the cell's, so the line runs past the right edge by the inset.
        setLeft(*m_separatorLineView, m_separatorLineLeft);
    }
    if (auto* text = textLabel())
        text->setFrame(m_textLabelFrame);
}

void VLBaseTableViewCell::setSeparatorLineHidden(bool hidden) {
    m_separatorLineHidden = hidden;
    if (hidden) {
        if (m_separatorLineView)
            m_separatorLineView->setHidden(true);
        return;
    }
    if (!m_separatorLineView) {
        m_separatorLineView = std::make_shared<UIImageView>();
        m_separatorLineView->setBackgroundColor(VLColorConfig::colorWithLine());
        contentView()->addSubview(m_separatorLineView);
        // A new line has no frame yet; the layout pass gives it one.
        setNeedsLayout();
    }
    m_separatorLineView->setHidden(false);
    contentView()->bringSubviewToFront(m_separatorLineView.get());
}

// The top is not stored, so the next layout returns the line to the bottom edge.
void VLBaseTableViewCell::setSeparatorTop(float top) {
    if (m_separatorLineView)
        setTop(*m_separatorLineView, top);
}

void VLBaseTableViewCell::setSeparatorLeft(float left) {
    m_separatorLineLeft = left;
    if (m_separatorLineView)
        setLeft(*m_separatorLineView, left);
}

void VLBaseTableViewCell::updateCellWithData(const std::any&) {}
