#pragma once

#include "opensource/NSBubble/UIBubbleTableViewCell.h"

// A system line: small grey text centred across the row, no bubble, no avatar.
class UIBubbleSystemMsgTableViewCell : public UIBubbleTableViewCell {
public:
    using UIBubbleTableViewCell::UIBubbleTableViewCell;

protected:
    void setupInternalData() override;
};
