/*
 * Classifies colours and derives lighter or darker ones by scaling brightness in hue form, with
 * fixed results for pure white and black.
 */
#include "ui/Common/Category/UIColor+RGBValues.h"

#include <algorithm>

namespace {

std::optional<UIColor> withBrightnessScaled(const UIColor& color, double factor) {
    if (color == UIColor::whiteColor())
        return UIColor::colorWithWhite(0.99, 1);
    // Black has brightness 0, which no factor can raise, so it gets its own result.
    if (color == UIColor::blackColor())
        return UIColor::colorWithWhite(0.01, 1);
    double hue = 0, saturation = 0, brightness = 0, alpha = 0;
    if (!color.getHue(&hue, &saturation, &brightness, &alpha))
        return std::nullopt;
    // The cap matters when lightening: 0.9 * 1.3 = 1.17 becomes 1.
    return UIColor::colorWithHue(hue, saturation, std::min(brightness * factor, 1.0), alpha);
}

} // namespace

bool isClearColor(const UIColor& color) {
    return color == UIColor::clearColor();
}

bool isLighterColor(const UIColor& color) {
    return (color.red() + color.green() + color.blue()) / 3 >= 0.5;
}

std::optional<UIColor> lighterColor(const UIColor& color) {
    return withBrightnessScaled(color, 1.3);
}

std::optional<UIColor> darkerColor(const UIColor& color) {
    return withBrightnessScaled(color, 0.75);
}
