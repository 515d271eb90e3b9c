/*
 * Builds a section's header or footer as a light grey strip with a bold title inside a content
 * view, and fits both to the bounds at each layout.
 */
#include "platform/ui/UITableViewHeaderFooterView.h"

#include "platform/ui/UILabel.h"

namespace {
constexpr double kHeaderFooterMargin = 15;
}

UITableViewHeaderFooterView::UITableViewHeaderFooterView(const std::string& reuseIdentifier)
    : UIView(CGRectMake(0, 0, 320, 22)), m_reuseIdentifier(reuseIdentifier) {
    setBackgroundColor(UIColor::colorWithWhite(0.97, 1));
    m_contentView = std::make_shared<UIView>();
    m_contentView->setBackgroundColor(std::nullopt);
    addSubview(m_contentView);
    m_textLabel = std::make_shared<UILabel>();
    m_textLabel->setBackgroundColor(std::nullopt);
    m_textLabel->setFont(UIFont::boldSystemFontOfSize(14));
    m_textLabel->setTextColor(UIColor::colorWithWhite(0.3, 1));
    m_contentView->addSubview(m_textLabel);
}

UITableViewHeaderFooterView::~UITableViewHeaderFooterView() = default;

void UITableViewHeaderFooterView::layoutSubviews() {
    CGRect b = bounds();
    m_contentView->setFrame(b);
    // The margin comes off both sides, so a 320-point strip leaves the title 290; below 30 points
    // the width stops at 0 and does not go negative.
    m_textLabel->setFrame(CGRectMake(kHeaderFooterMargin, 0,
                                     std::max(0.0, b.size.width - 2 * kHeaderFooterMargin), b.size.height));
}
