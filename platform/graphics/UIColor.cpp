/*
 * Builds colours from RGB, white, hue or a pattern image and converts them back. Components are
 * clamped on the way in, so the conversions can rely on values from 0 to 1. A pattern colour
 * carries opaque black beside its image, which is why the getters check for a pattern first and
 * then leave their outputs untouched.
 */
#include "platform/graphics/UIColor.h"

#include <algorithm>
#include <cmath>

namespace {
double clamp01(double v) {
    // NaN is replaced first because std::clamp would hand it back unchanged.
    return std::clamp(std::isnan(v) ? 0.0 : v, 0.0, 1.0);
}
} // namespace

UIColor::UIColor(double red, double green, double blue, double alpha)
    : m_red(clamp01(red)), m_green(clamp01(green)), m_blue(clamp01(blue)), m_alpha(clamp01(alpha)) {}

UIColor UIColor::colorWithRed(double red, double green, double blue, double alpha) {
    return {red, green, blue, alpha};
}

UIColor UIColor::colorWithWhite(double white, double alpha) {
    return {white, white, white, alpha};
}

UIColor UIColor::colorWithHue(double hue, double saturation, double brightness, double alpha) {
    double h = clamp01(hue) * 6, s = clamp01(saturation), v = clamp01(brightness);
    // Hue 1 is the same red as hue 0; left at 6 it would reach the default case and come out
    // magenta.
    if (h >= 6)
        h = 0;
    int sector = static_cast<int>(h);
    double f = h - sector;
    // p is the lowest component, q falls and t rises across a sector. Hue 0.25 at full saturation
    // and brightness gives sector 1, f = 0.5, q = 0.5 and so {0.5, 1, 0}.
    double p = v * (1 - s), q = v * (1 - s * f), t = v * (1 - s * (1 - f));
    switch (sector) {
    case 0:
        return {v, t, p, alpha};
    case 1:
        return {q, v, p, alpha};
    case 2:
        return {p, v, t, alpha};
    case 3:
        return {p, q, v, alpha};
    case 4:
        return {t, p, v, alpha};
    default:
        return {v, p, q, alpha};
    }
}

UIColor UIColor::colorWithPatternImage(std::shared_ptr<UIImage> image) {
    UIColor color(0, 0, 0, 1);
    color.m_pattern = std::move(image);
    return color;
}

UIColor UIColor::colorWithAlphaComponent(double alpha) const {
    UIColor color = *this;
    color.m_alpha = clamp01(alpha);
    return color;
}

bool UIColor::getHue(double* hue, double* saturation, double* brightness, double* alpha) const {
    if (m_pattern)
        return false;
    double maxC = std::max({m_red, m_green, m_blue});
    double minC = std::min({m_red, m_green, m_blue});
    double delta = maxC - minC;
    double h = 0;
    if (delta > 0) {
        // Adding 6 keeps the hue from going negative when blue exceeds green: (1, 0, 0.5) gives
        // -0.5, then 5.5, then about 0.917 after the division.
        if (maxC == m_red)
            h = std::fmod((m_green - m_blue) / delta + 6, 6);
        else if (maxC == m_green)
            h = (m_blue - m_red) / delta + 2;
        else
            h = (m_red - m_green) / delta + 4;
        h /= 6;
    }
    if (hue)
        *hue = h;
    if (saturation)
        *saturation = maxC > 0 ? delta / maxC : 0;
    if (brightness)
        *brightness = maxC;
    if (alpha)
        *alpha = m_alpha;
    return true;
}

bool UIColor::getRed(double* red, double* green, double* blue, double* alpha) const {
    if (m_pattern)
        return false;
    if (red)
        *red = m_red;
    if (green)
        *green = m_green;
    if (blue)
        *blue = m_blue;
    if (alpha)
        *alpha = m_alpha;
    return true;
}

bool UIColor::getWhite(double* white, double* alpha) const {
    if (m_pattern || m_red != m_green || m_green != m_blue)
        return false;
    if (white)
        *white = m_red;
    if (alpha)
        *alpha = m_alpha;
    return true;
}

bool UIColor::operator==(const UIColor& other) const {
    // Patterns compare by pointer, so two images with equal pixels make different colours.
    return m_red == other.m_red && m_green == other.m_green && m_blue == other.m_blue &&
           m_alpha == other.m_alpha && m_pattern == other.m_pattern;
}
