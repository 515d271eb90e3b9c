#pragma once

#include "platform/graphics/UIImage.h"

#include <cstdlib>
#include <functional>
#include <optional>

// Questions about the pixels of a rendered frame, asked in points.
namespace pixel_probe {

inline bool isYellowish(RGBA8 p) {
    return p.r > 200 && p.g > 170 && p.g < 245 && p.b < 90;
}
inline bool isWhitish(RGBA8 p) {
    return p.r > 200 && p.g > 200 && p.b > 200;
}
// The fill of a song's download progress, colorWithDownloadSongProgressTracking (0xF35A5C).
inline bool isProgressFill(RGBA8 p) {
    return std::abs(p.r - 0xF3) < 6 && std::abs(p.g - 0x5A) < 6 && std::abs(p.b - 0x5C) < 6;
}

struct Extent {
    int count = 0;
    double minX = 1e9, maxX = -1e9, minY = 1e9, maxY = -1e9; // points
};

// Where pixels that match lie within the rectangle (in points).
inline Extent find(const UIImage& image, CGRect rect, const std::function<bool(RGBA8)>& match) {
    Extent e;
    const double s = image.scale();
    const int x0 = static_cast<int>(rect.origin.x * s),
              x1 = static_cast<int>((rect.origin.x + rect.size.width) * s);
    const int y0 = static_cast<int>(rect.origin.y * s),
              y1 = static_cast<int>((rect.origin.y + rect.size.height) * s);
    for (int y = std::max(y0, 0); y < std::min(y1, image.pixelHeight()); ++y)
        for (int x = std::max(x0, 0); x < std::min(x1, image.pixelWidth()); ++x)
            if (match(image.pixelAt(x, y))) {
                ++e.count;
                e.minX = std::min(e.minX, x / s);
                e.maxX = std::max(e.maxX, (x + 1) / s);
                e.minY = std::min(e.minY, y / s);
                e.maxY = std::max(e.maxY, (y + 1) / s);
            }
    return e;
}

} // namespace pixel_probe
