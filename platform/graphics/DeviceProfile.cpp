/*
 * Converts a screen description between text and a profile, giving none for malformed or
 * out-of-range input.
 */
#include "platform/graphics/DeviceProfile.h"

#include <cmath>
#include <cstdio>

namespace platform {

std::optional<DeviceProfile> DeviceProfile::parse(const std::string& text) {
    double w = 0, h = 0, s = 0;
    char tail = 0;
    // The extra %c catches trailing text: "320x568@2" converts three fields, while "320x568@2x"
    // converts four and is refused.
    if (std::sscanf(text.c_str(), "%lfx%lf@%lf%c", &w, &h, &s, &tail) != 3)
        return std::nullopt;
    if (!(w >= 1 && w <= 4096 && h >= 1 && h <= 4096 && s >= 1 && s <= 4))
        return std::nullopt;
    DeviceProfile profile;
    profile.bounds = {w, h};
    profile.scale = s;
    profile.idiom = w >= 768 ? DeviceIdiom::Pad : DeviceIdiom::Phone;
    return profile;
}

std::string DeviceProfile::toString() const {
    char text[64];
    std::snprintf(text, sizeof text, "%gx%g@%g", bounds.width, bounds.height, scale);
    return text;
}

} // namespace platform
