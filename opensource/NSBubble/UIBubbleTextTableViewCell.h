#pragma once

#include "opensource/NSBubble/UIBubbleTableViewCell.h"

// A text bubble: white text on the peer's dark bubble at the left, black text
// on the own light bubble at the right, at least 50 points wide.
class UIBubbleTextTableViewCell : public UIBubbleTableViewCell {
public:
    using UIBubbleTableViewCell::UIBubbleTableViewCell;

protected:
    void setupInternalData() override;
};
