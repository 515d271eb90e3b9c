/*
 * Checks the box blur, for one-channel and four-channel buffers, against a slow version written
 * straight from its definition. Both start from the same seeded random bytes and must agree in
 * every byte, so the rounding after each pass has to match as well as the averages.
 */
#include "platform/graphics/BoxBlur.h"

#include <gtest/gtest.h>

#include <random>
#include <vector>

namespace {

// The plain definition: each pass averages every sample with its neighbours
// within the radius along one direction, rounding to nearest, with samples
// outside the buffer counting as 0 but still dividing.
void referenceBlur(std::vector<uint8_t>& data, int width, int height, int stride, int channels, int radius) {
    const int window = 2 * radius + 1;
    auto pass = [&](bool alongRows) {
        // Sums read this copy, because data is overwritten as the pass goes and would otherwise
        // feed blurred samples into later ones.
        std::vector<uint8_t> in = data;
        for (int y = 0; y < height; ++y)
            for (int x = 0; x < width; ++x)
                for (int ch = 0; ch < channels; ++ch) {
                    int sum = 0;
                    for (int k = -radius; k <= radius; ++k) {
                        int sx = alongRows ? x + k : x, sy = alongRows ? y : y + k;
                        if (sx >= 0 && sx < width && sy >= 0 && sy < height)
                            sum += in[static_cast<size_t>(sy) * stride + sx * channels + ch];
                    }
                    // Half the window is added to round to nearest. The divisor stays whole at the
                    // border: with radius 1, a row of 255s gives (510 + 1) / 3 = 170 at its end,
                    // so edges darken.
                    data[static_cast<size_t>(y) * stride + x * channels + ch] =
                        static_cast<uint8_t>((sum + window / 2) / window);
                }
    };
    // Each pass rounds to bytes, so both the order, rows before columns, and the three rounds
    // affect the exact result.
    for (int i = 0; i < 3; ++i) {
        pass(true);
        pass(false);
    }
}

TEST(BoxBlurTest, matchesThePlainDefinitionForEveryShapeAndRadius) {
    struct Case {
        int width, height, padding, channels, radius;
    };
    // Includes windows larger than the buffer: radius 4 makes a window of 9 on a 3 by 2 picture,
    // and radius 95 one of 191 across 3 rows.
    const Case cases[] = {{17, 9, 3, 1, 1}, {40, 23, 0, 1, 2}, {5, 31, 7, 4, 3},
                          {3, 2, 1, 1, 4}, {64, 16, 4, 4, 1}, {1, 1, 0, 4, 2}, {230, 3, 0, 1, 95}};
    std::mt19937 random(7);
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.width << "x" << c.height << " ch " << c.channels << " r " << c.radius);
        const int stride = c.width * c.channels + c.padding;
        // The padding gets random bytes as well, so a stray write there would show in the
        // comparison.
        std::vector<uint8_t> data(static_cast<size_t>(stride) * c.height);
        for (auto& byte : data)
            byte = static_cast<uint8_t>(random() % 4 == 0 ? 255 : random() % 256);
        std::vector<uint8_t> expected = data;
        referenceBlur(expected, c.width, c.height, stride, c.channels, c.radius);
        if (c.channels == 1)
            platform::BoxBlur::blurA8(data.data(), c.width, c.height, stride, c.radius);
        else
            platform::BoxBlur::blurARGB32(data.data(), c.width, c.height, stride, c.radius);
        // Padding bytes are left alone by both.
        EXPECT_EQ(data, expected);
    }
}

} // namespace
