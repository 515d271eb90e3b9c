#pragma once

#include "platform/graphics/UIColor.h"

#include <vector>

// Colours at locations from 0 to 1 along a gradient's axis.
struct CGGradient {
    std::vector<UIColor> colors;
    std::vector<double> locations; // empty: spread evenly

    static CGGradient withColors(std::vector<UIColor> colors, std::vector<double> locations = {}) {
        return {std::move(colors), std::move(locations)};
    }
    double locationAt(size_t index) const;
};

enum CGGradientDrawingOptions : unsigned {
    kCGGradientDrawsBeforeStartLocation = 1,
    kCGGradientDrawsAfterEndLocation = 2,
};
