#pragma once

#include <cstdint>

namespace platform {

// Three passes of a box filter in each direction approximate a Gaussian blur.
// Pixels outside the buffer count as transparent, so nothing is invented at the
// edges and the total of a shape away from the edges is kept.
class BoxBlur {
public:
    // Each pass averages over 2 * passRadius + 1 pixels; the three passes together
    // spread an edge over 3 * passRadius pixels.
    static void blurARGB32(uint8_t* data, int width, int height, int stride, int passRadius);
    static void blurA8(uint8_t* data, int width, int height, int stride, int passRadius);

    // The pass radius that spreads an edge over about `radius` pixels.
    static int passRadiusForSpread(double radius);
};

} // namespace platform
