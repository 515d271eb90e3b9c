#pragma once

#include <cstdint>
#include <string>

namespace content {

// Pictures for the stand-in's picture host and for tests: flat artwork whose
// colours follow a seed, as PNG, JPEG or animated GIF bytes.
class PictureWriter {
public:
    // A diagonal band of two colours of the seed over a third, with a light disc.
    static std::string png(int width, int height, uint32_t seed);
    static std::string jpeg(int width, int height, uint32_t seed, double quality = 0.85);
    // The same artwork with a title written across a dark band over its lower
    // part, in white, centred, made smaller to fit the width (and cut short
    // with an ellipsis past that), so pictures of different things are told
    // apart by what they say.
    static std::string titledJpeg(int width, int height, uint32_t seed, const std::string& title);
    // Every pixel the one colour 0xRRGGBB, opaque.
    static std::string solidPng(int width, int height, uint32_t rgb);
    // A picture whose edges tell how it was cut: the top quarter red, the
    // bottom quarter blue, and between them the left quarter green, the
    // right quarter yellow and the middle grey.
    static std::string bandedPng(int width, int height);
    static constexpr uint32_t kBandTop = 0xFF0000, kBandBottom = 0x0000FF, kBandLeft = 0x00FF00,
                              kBandRight = 0xFFFF00, kBandMiddle = 0x808080;
    // Every pixel random (from the seed): the worst case for JPEG's size.
    static std::string noiseJpeg(int width, int height, uint32_t seed, double quality);
    // frames pictures of a bar moving across, each shown delayCentiseconds, looping for ever.
    static std::string animatedGif(int width, int height, int frames, int delayCentiseconds, uint32_t seed);

    // A stable seed for a text (a picture's path).
    static uint32_t seedOf(const std::string& text);
};

} // namespace content
