/*
 * Builds a cell with no background colour whose content view is stretched over the cell's bounds
 * at each layout pass, and so follows its size.
 */
#include "platform/ui/UICollectionViewCell.h"

UICollectionViewCell::UICollectionViewCell(const std::string& reuseIdentifier)
    : UIView(CGRectMake(0, 0, 50, 50)), m_reuseIdentifier(reuseIdentifier) {
    setBackgroundColor(std::nullopt);
    m_contentView = std::make_shared<UIView>();
    m_contentView->setBackgroundColor(std::nullopt);
    addSubview(m_contentView);
}

UICollectionViewCell::~UICollectionViewCell() = default;

void UICollectionViewCell::layoutSubviews() {
    m_contentView->setFrame(bounds());
}
