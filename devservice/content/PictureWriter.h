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
    // Every pixel the one colour 0xRRGGBB, opaque.
    static std::string solidPng(int width, int height, uint32_t rgb);
    // Every pixel random (from the seed): the worst case for JPEG's size.
    static std::string noiseJpeg(int width, int height, uint32_t seed, double quality);
    // frames pictures of a bar moving across, each shown delayCentiseconds, looping for ever.
    static std::string animatedGif(int width, int height, int frames, int delayCentiseconds, uint32_t seed);

    // A stable seed for a text (a picture's path).
    static uint32_t seedOf(const std::string& text);
};

} // namespace content
