#pragma once

#include "platform/graphics/CGGeometry.h"

#include <optional>
#include <string>

namespace platform {

enum class DeviceIdiom { Phone, Pad };

// The screen the app believes it runs on: its size in points and its scale.
struct DeviceProfile {
    CGSize bounds{375, 667};
    double scale = 2;
    DeviceIdiom idiom = DeviceIdiom::Phone;

    CGSize pixelSize() const { return {bounds.width * scale, bounds.height * scale}; }
    bool operator==(const DeviceProfile&) const = default;

    // Reads "WxH@S" ("320x568@2"); a width of 768 points or more is a pad.
    static std::optional<DeviceProfile> parse(const std::string& text);
    std::string toString() const;
};

} // namespace platform
