#include "opensource/NSBubble/UIBubbleSystemMsgTableViewCell.h"

#include "platform/ui/EmojiLabel.h"
#include "platform/ui/UIImageView.h"

void UIBubbleSystemMsgTableViewCell::setupInternalData() {
    UIBubbleTableViewCell::setupInternalData();
    const double y = bubbleTop();
    m_contentLabel->setHidden(false);
    m_bubbleImage->setHidden(true);
    m_avatar->setHidden(true);
    removeLeftoverPicture();
    m_contentLabel->setText(dataInternal()->data->text().value_or(""));
    m_contentLabel->setFont(UIFont::systemFontOfSize(12));
    // Across the whole row, so the line stands in the middle of any screen.
    m_contentLabel->setFrame(CGRectMake(0, y - 15, frame().size.width, 30));
    m_contentLabel->setTextAlignment(NSTextAlignment::Center);
    m_contentLabel->setTextColor(UIColor::grayColor());
}
