/*
 * Assembles an animated GIF in memory, in file order: header, colour table, loop extension, then a
 * control block and a picture for each frame, and the trailer. Pixels become palette indices in
 * cubeIndex, lzw packs these into a bit stream, and write cuts the stream into length-prefixed
 * blocks. The first frame sets the picture size for the whole file.
 */
#include "devservice/content/GifWriter.h"

#include "platform/graphics/UIImage.h"

#include <cmath>

namespace content {

namespace {

constexpr int kTransparent = 216;

void put16(std::vector<uint8_t>& out, int v) {
    out.push_back(static_cast<uint8_t>(v & 255));
    out.push_back(static_cast<uint8_t>((v >> 8) & 255));
}

int cubeIndex(RGBA8 p) {
    if (p.a < 128)
        return kTransparent;
    // Rounds to the nearest of six levels: 128 gives 767 / 255 = 3, and 255 gives 5. The highest
    // index is 5 * 36 + 5 * 6 + 5 = 215, just below the transparent entry.
    auto level = [](uint8_t c) { return (c * 5 + 127) / 255; };
    return level(p.r) * 36 + level(p.g) * 6 + level(p.b);
}

// Nine-bit codes: a clear code before the dictionary would need a tenth bit.
std::vector<uint8_t> lzw(const std::vector<uint8_t>& indices) {
    std::vector<uint8_t> bytes;
    uint32_t bits = 0;
    int count = 0;
    auto emit = [&](int code) {
        // Codes are packed lowest bit first. At most 7 bits are left over between calls, so 16
        // bits are the most ever held.
        bits |= static_cast<uint32_t>(code) << count;
        count += 9;
        while (count >= 8) {
            bytes.push_back(static_cast<uint8_t>(bits & 255));
            bits >>= 8;
            count -= 8;
        }
    };
    const int clear = 256, end = 257;
    for (size_t i = 0; i < indices.size(); ++i) {
        // A decoder adds one entry for each code after the first, starting at 258. With 250 codes
        // it reaches 506, which still fits nine bits; the clear code then starts it over.
        if (i % 250 == 0)
            emit(clear);
        emit(indices[i]);
    }
    emit(end);
    if (count > 0)
        bytes.push_back(static_cast<uint8_t>(bits & 255));
    return bytes;
}

} // namespace

std::vector<uint8_t> GifWriter::write(const std::vector<std::shared_ptr<UIImage>>& frames,
                                      double delaySeconds) {
    std::vector<uint8_t> out;
    // Without a first frame there is no size to use, so the result is empty.
    if (frames.empty() || !frames[0])
        return out;
    int w = frames[0]->pixelWidth(), h = frames[0]->pixelHeight();
    for (char c : std::string("GIF89a"))
        out.push_back(static_cast<uint8_t>(c));
    put16(out, w);
    put16(out, h);
    out.insert(out.end(), {0xF7, 0, 0}); // a global table of 256 colours
    for (int i = 0; i < 256; ++i) {
        // The steps of 51 match the six levels, 5 * 51 being 255. Entries from 216 on are black
        // fillers, one of them the transparent index.
        int r = i < 216 ? i / 36 : 0, g = i < 216 ? (i / 6) % 6 : 0, b = i < 216 ? i % 6 : 0;
        out.insert(out.end(), {uint8_t(r * 51), uint8_t(g * 51), uint8_t(b * 51)});
    }
    out.insert(out.end(), {0x21, 0xFF, 0x0B});
    for (char c : std::string("NETSCAPE2.0"))
        out.push_back(static_cast<uint8_t>(c));
    // The loop count in the third and fourth byte is 0, which means repeat forever.
    out.insert(out.end(), {3, 1, 0, 0, 0});
    // GIF delays are in hundredths of a second, so 0.1 s becomes 10.
    int delay = static_cast<int>(std::lround(delaySeconds * 100));
    for (const auto& frame : frames) {
        // Null frames and frames of another size are left out, and the rest still make a valid
        // file.
        if (!frame || frame->pixelWidth() != w || frame->pixelHeight() != h)
            continue;
        out.insert(out.end(), {0x21, 0xF9, 4, 0x09}); // restore to background, transparent index given
        put16(out, delay);
        out.insert(out.end(), {uint8_t(kTransparent), 0});
        out.push_back(0x2C);
        put16(out, 0);
        put16(out, 0);
        put16(out, w);
        put16(out, h);
        out.push_back(0);
        // A minimum code size of 8 makes 256 the clear code and 257 the end code, with codes
        // starting at nine bits, as lzw assumes.
        out.push_back(8);
        std::vector<uint8_t> indices;
        indices.reserve(static_cast<size_t>(w) * h);
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x)
                indices.push_back(static_cast<uint8_t>(cubeIndex(frame->pixelAt(x, y))));
        std::vector<uint8_t> data = lzw(indices);
        // A block's length is a single byte, hence 255 at most. A length of 0 ends the picture,
        // and n is never 0 inside this loop.
        for (size_t pos = 0; pos < data.size(); pos += 255) {
            size_t n = std::min<size_t>(255, data.size() - pos);
            out.push_back(static_cast<uint8_t>(n));
            out.insert(out.end(), data.begin() + static_cast<long>(pos),
                       data.begin() + static_cast<long>(pos + n));
        }
        out.push_back(0);
    }
    out.push_back(0x3B);
    return out;
}

} // namespace content
