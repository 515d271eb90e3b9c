#pragma once

#include <cstdint>
#include <string>
#include <vector>

// Small encoders that make test pictures byte by byte, so the decoder is checked
// against files it did not write itself.
namespace fixtures {

struct Rgb16 {
    uint16_t r, g, b;
};

// A 16-bit-per-channel RGB PNG (colour type 2, depth 16).
std::vector<uint8_t> png16(int width, int height, const std::vector<Rgb16>& pixels);

// A GIF89a of equal-size frames over a palette of up to four colours; each frame
// holds palette indices and a delay in hundredths of a second.
struct GifFrame {
    std::vector<uint8_t> indices;
    int delayCs;
};
std::vector<uint8_t> gif(int width, int height, const std::vector<uint32_t>& paletteRgb,
                         const std::vector<GifFrame>& frames, int declaredWidth = 0, int declaredHeight = 0);

// A JPEG written by libjpeg from one colour: grey (one component) or RGB, and
// progressive when scans is above zero: the DC in one scan, then each
// component's AC coefficients in (scans - 1) / components bands.
std::vector<uint8_t> jpeg(int width, int height, bool grey, uint8_t r, uint8_t g, uint8_t b, int scans = 0);

std::vector<uint8_t> readFile(const std::string& path);
void writeFile(const std::string& path, const std::vector<uint8_t>& bytes);

} // namespace fixtures
