/*
 * Builds a search row's label and delete button once, at construction, and sizes them from the
 * main screen's width. The table's owner then sets the text, the label's width and the button's
 * tag and action each time it hands the row out.
 */
#include "ui/songs/VLSearchTableViewCell.h"

#include "platform/graphics/UIImage.h"
#include "platform/graphics/UIScreen.h"
#include "platform/ui/UIButton.h"
#include "platform/ui/UILabel.h"

VLSearchTableViewCell::VLSearchTableViewCell(UITableViewCellStyle style, const std::string& reuseIdentifier)
    : UITableViewCell(style, reuseIdentifier) {
    initViews();
}

void VLSearchTableViewCell::initViews() {
    const double width = UIScreen::mainScreen().bounds().size.width;
    m_titleLabel = std::make_shared<UILabel>(CGRectMake(15, 0, width - 55, 44));
    m_titleLabel->setText("");
    contentView()->addSubview(m_titleLabel);
    m_deleteButton = UIButton::buttonWithType(UIButtonType::Custom);
    // Flush with the right edge: on a screen 320 wide the button spans x 276 to 320.
    m_deleteButton->setFrame(CGRectMake(width - kDeleteSide, 0, kDeleteSide, kDeleteSide));
    m_deleteButton->setImage(UIImage::imageNamed("ml_searchDelete"), UIControlStateNormal);
    m_deleteButton->setImage(UIImage::imageNamed("ml_searchDelete_h"), UIControlStateHighlighted);
    m_deleteButton->setTitleColor(UIColor::redColor(), UIControlStateNormal);
    m_deleteButton->setTitleColor(UIColor::grayColor(), UIControlStateHighlighted);
    // Hidden until the owner has given the button a row and an action.
    m_deleteButton->setHidden(true);
    contentView()->addSubview(m_deleteButton);
}
