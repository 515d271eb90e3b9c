#include "platform/graphics/BoxBlur.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace platform {

namespace {

// Rounds a window's sum to its average without a division per sample: the
// sum plus half the window times a fixed-point reciprocal, exact for every
// sum a window of bytes can reach while the window is at most kMaxWindow.
struct ReciprocalAverage {
    static constexpr uint32_t kShift = 23;
    static constexpr int kMaxWindow = 181;
    explicit ReciprocalAverage(int window)
        : half(static_cast<uint32_t>(window / 2)), factor((1u << kShift) / static_cast<uint32_t>(window) + 1) {}
    uint8_t operator()(uint32_t sum) const { return static_cast<uint8_t>(((sum + half) * factor) >> kShift); }
    uint32_t half;
    uint32_t factor;
};

// The same by division, for wider windows.
struct DividedAverage {
    explicit DividedAverage(int window) : half(static_cast<uint32_t>(window / 2)), window(window) {}
    uint8_t operator()(uint32_t sum) const { return static_cast<uint8_t>((sum + half) / window); }
    uint32_t half;
    uint32_t window;
};

// One box pass along a row of `count` pixels of `channels` interleaved bytes.
// The row is copied between zero margins so that the window slides without
// tests at the ends; the sums run in integers so that no rounding drifts.
template <class Average>
void boxRow(uint8_t* row, int count, int channels, int radius, const Average& average,
            std::vector<uint8_t>& padded) {
    const size_t margin = static_cast<size_t>(radius + 1) * channels;
    const size_t bytes = static_cast<size_t>(count) * channels;
    padded.assign(bytes + 2 * margin, 0);
    std::copy_n(row, bytes, padded.data() + margin);
    const size_t span = static_cast<size_t>(2 * radius + 1) * channels;
    for (int ch = 0; ch < channels; ++ch) {
        const uint8_t* in = padded.data() + ch;
        uint32_t sum = 0;
        for (int i = 0; i < radius; ++i)
            sum += in[margin + static_cast<size_t>(i) * channels];
        for (size_t i = 0; i < bytes; i += channels) {
            sum += in[i + span];
            sum -= in[i];
            row[i + ch] = average(sum);
        }
    }
}

// One box pass down every column at once, row by row, so that memory is read
// in order; each byte of a row is its own column and rows beyond the ends
// read as zeros.
template <class Average>
void boxColumns(uint8_t* data, int rowBytes, int height, int stride, int radius, const Average& average,
                std::vector<uint8_t>& source, std::vector<uint32_t>& sums) {
    const size_t width = static_cast<size_t>(rowBytes);
    source.assign(width * (height + 1), 0);
    for (int y = 0; y < height; ++y)
        std::copy_n(data + static_cast<size_t>(y) * stride, width, source.data() + width * y);
    const uint8_t* zeros = source.data() + width * height;
    auto sourceRow = [&](int y) { return y >= 0 && y < height ? source.data() + width * y : zeros; };
    sums.assign(width, 0);
    for (int y = 0; y < radius && y < height; ++y)
        for (size_t i = 0; i < width; ++i)
            sums[i] += sourceRow(y)[i];
    for (int y = 0; y < height; ++y) {
        const uint8_t* add = sourceRow(y + radius);
        const uint8_t* drop = sourceRow(y - radius - 1);
        uint8_t* out = data + static_cast<size_t>(y) * stride;
        uint32_t* sum = sums.data();
        for (size_t i = 0; i < width; ++i) {
            sum[i] = sum[i] + add[i] - drop[i];
            out[i] = average(sum[i]);
        }
    }
}

template <class Average>
void blurWith(uint8_t* data, int width, int height, int stride, int channels, int radius) {
    const Average average(2 * radius + 1);
    std::vector<uint8_t> source;
    std::vector<uint32_t> sums;
    for (int pass = 0; pass < 3; ++pass) {
        for (int y = 0; y < height; ++y)
            boxRow(data + static_cast<size_t>(y) * stride, width, channels, radius, average, source);
        boxColumns(data, width * channels, height, stride, radius, average, source, sums);
    }
}

void blur(uint8_t* data, int width, int height, int stride, int channels, int radius) {
    if (radius <= 0 || width <= 0 || height <= 0)
        return;
    if (2 * radius + 1 <= ReciprocalAverage::kMaxWindow)
        blurWith<ReciprocalAverage>(data, width, height, stride, channels, radius);
    else
        blurWith<DividedAverage>(data, width, height, stride, channels, radius);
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
