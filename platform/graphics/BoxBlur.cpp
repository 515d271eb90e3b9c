#include "platform/graphics/BoxBlur.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace platform {

namespace {

// One box pass over a line of `count` samples `step` bytes apart, for `channels`
// interleaved channels. The sums run in integers so that no rounding drifts.
void boxLine(uint8_t* line, int count, int step, int channels, int radius, std::vector<uint32_t>& scratch) {
    int window = 2 * radius + 1;
    scratch.assign(static_cast<size_t>(count) * channels, 0);
    for (int ch = 0; ch < channels; ++ch) {
        uint32_t sum = 0;
        for (int i = 0; i < radius && i < count; ++i)
            sum += line[i * step + ch];
        for (int i = 0; i < count; ++i) {
            int add = i + radius;
            if (add < count)
                sum += line[add * step + ch];
            int drop = i - radius - 1;
            if (drop >= 0)
                sum -= line[drop * step + ch];
            scratch[static_cast<size_t>(i) * channels + ch] = sum;
        }
    }
    for (int i = 0; i < count; ++i)
        for (int ch = 0; ch < channels; ++ch)
            line[i * step + ch] =
                static_cast<uint8_t>((scratch[static_cast<size_t>(i) * channels + ch] + window / 2) / window);
}

void blur(uint8_t* data, int width, int height, int stride, int channels, int radius) {
    if (radius <= 0 || width <= 0 || height <= 0)
        return;
    std::vector<uint32_t> scratch;
    for (int pass = 0; pass < 3; ++pass) {
        for (int y = 0; y < height; ++y)
            boxLine(data + static_cast<size_t>(y) * stride, width, channels, channels, radius, scratch);
        for (int x = 0; x < width; ++x)
            for (int ch = 0; ch < channels; ++ch)
                boxLine(data + static_cast<size_t>(x) * channels + ch, height, stride, 1, radius, scratch);
    }
}

} // namespace

void BoxBlur::blurARGB32(uint8_t* data, int width, int height, int stride, int passRadius) {
    blur(data, width, height, stride, 4, passRadius);
}

void BoxBlur::blurA8(uint8_t* data, int width, int height, int stride, int passRadius) {
    blur(data, width, height, stride, 1, passRadius);
}

int BoxBlur::passRadiusForSpread(double radius) {
    if (!(radius > 0))
        return 0;
    return std::max(1, static_cast<int>(std::lround(radius / 3)));
}

} // namespace platform
