#pragma once

#include "opensource/NSBubble/UIBubbleTableViewCell.h"

// A picture bubble, at most 120 points wide; a tap opens a web picture full
// screen at its full size (the address without "_thumb").
class UIBubblePictureTableViewCell : public UIBubbleTableViewCell {
public:
    using UIBubbleTableViewCell::UIBubbleTableViewCell;

    void selectImage();
    // The full-size address of a thumbnail's.
    static std::string fullSizeUrl(const std::string& thumbnailUrl);

protected:
    void setupInternalData() override;
};
