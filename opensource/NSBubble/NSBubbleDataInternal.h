#pragma once

#include "opensource/NSBubble/NSBubbleData.h"
#include "platform/graphics/CGGeometry.h"

#include <memory>
#include <optional>
#include <string>

// The bubble table's record of one row, made anew at every reload.
class NSBubbleDataInternal {
public:
    // The whole row, header included, in points.
    double height = 0;
    std::shared_ptr<NSBubbleData> data;
    // The date above the bubble; none when the row has no header.
    std::optional<std::string> header;
    // The text laid out at the bubble's width.
    CGSize labelSize = CGSizeZero;
    // The bubble's frame in its cell, as the text cell last laid it out.
    CGRect position = CGRectZero;
};
