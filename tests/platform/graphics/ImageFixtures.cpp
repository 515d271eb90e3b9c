/*
 * Builds PNG, GIF and JPEG files in memory and moves byte vectors to and from disk. For a PNG the
 * rows go into one raw buffer, zlibStored wraps it, and chunk frames the result with a length and
 * a checksum. For a GIF each frame's indices pass through lzw and are then cut into sub-blocks.
 * JPEG data comes from libjpeg, with an optional scan script. PNG numbers are written high byte
 * first by put32, GIF numbers low byte first by put16le.
 */
#include "ImageFixtures.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>

#include <jpeglib.h>

namespace fixtures {

namespace {

// The CRC-32 that PNG uses, worked out bit by bit: it starts from all ones, takes the low bit
// first and is inverted at the end.
uint32_t crc32Of(const std::vector<uint8_t>& data) {
    uint32_t crc = 0xFFFFFFFFu;
    for (uint8_t byte : data) {
        crc ^= byte;
        // The term 0u - (crc & 1) is all ones when the bit shifted out is set and zero otherwise,
        // so the polynomial is applied without a branch.
        for (int k = 0; k < 8; ++k)
            crc = (crc >> 1) ^ (0xEDB88320u & (0u - (crc & 1)));
    }
    return ~crc;
}

// A zlib stream of stored (uncompressed) deflate blocks.
std::vector<uint8_t> zlibStored(const std::vector<uint8_t>& raw) {
    std::vector<uint8_t> out = {0x78, 0x01};
    size_t pos = 0;
    // The body runs at least once, so empty input still yields the final block that a deflate
    // stream must have.
    do {
        // A stored block's length field has 16 bits. With 70000 bytes the first block holds 65535
        // and the second, marked as last, 4465.
        size_t n = std::min<size_t>(65535, raw.size() - pos);
        bool last = pos + n == raw.size();
        out.push_back(last ? 1 : 0);
        out.push_back(static_cast<uint8_t>(n & 255));
        out.push_back(static_cast<uint8_t>(n >> 8));
        // The length is followed by its complement, which readers check: n = 5 is written 05 00 FA
        // FF.
        out.push_back(static_cast<uint8_t>(~n & 255));
        out.push_back(static_cast<uint8_t>((~n >> 8) & 255));
        out.insert(out.end(), raw.begin() + static_cast<long>(pos), raw.begin() + static_cast<long>(pos + n));
        pos += n;
    } while (pos < raw.size());
    // Adler-32 over the uncompressed bytes. Reducing both sums at every byte keeps them below
    // 65521, so they fit the two halves of the result. Unlike the block lengths, it is stored high
    // byte first.
    uint32_t a = 1, b = 0;
    for (uint8_t byte : raw) {
        a = (a + byte) % 65521;
        b = (b + a) % 65521;
    }
    uint32_t adler = (b << 16) | a;
    for (int shift = 24; shift >= 0; shift -= 8)
        out.push_back(static_cast<uint8_t>(adler >> shift));
    return out;
}

void put32(std::vector<uint8_t>& out, uint32_t v) {
    for (int shift = 24; shift >= 0; shift -= 8)
        out.push_back(static_cast<uint8_t>(v >> shift));
}

// The length counts the data alone, while the checksum covers type and data, hence the joined
// body. The type must have at least four characters.
void chunk(std::vector<uint8_t>& out, const char* type, const std::vector<uint8_t>& data) {
    put32(out, static_cast<uint32_t>(data.size()));
    std::vector<uint8_t> body(type, type + 4);
    body.insert(body.end(), data.begin(), data.end());
    out.insert(out.end(), body.begin(), body.end());
    put32(out, crc32Of(body));
}

void put16le(std::vector<uint8_t>& out, int v) {
    out.push_back(static_cast<uint8_t>(v & 255));
    out.push_back(static_cast<uint8_t>(v >> 8));
}

// LZW data of 3-bit codes: a clear code before every two pixels keeps the
// dictionary from growing, so no code ever needs a fourth bit.
std::vector<uint8_t> lzw(const std::vector<uint8_t>& indices) {
    std::vector<uint8_t> bytes;
    // Codes fill each byte from its low bit up, and fewer than 8 bits wait here between calls.
    // Indices {1, 2} become codes 4, 1, 2, 5: the first three give 0x8C with one bit left over,
    // and the end code then makes the last byte 0x0A.
    uint32_t bits = 0;
    int count = 0;
    auto emit = [&](int code) {
        bits |= static_cast<uint32_t>(code) << count;
        count += 3;
        while (count >= 8) {
            bytes.push_back(static_cast<uint8_t>(bits & 255));
            bits >>= 8;
            count -= 8;
        }
    };
    for (size_t i = 0; i < indices.size(); ++i) {
        if (i % 2 == 0)
            emit(4);
        // Indices must be 0 to 3, since 4 is the clear code and 5 the end code.
        emit(indices[i]);
    }
    emit(5);
    if (count > 0)
        bytes.push_back(static_cast<uint8_t>(bits & 255));
    return bytes;
}

} // namespace

// Expects width * height pixels, row by row from the top.
std::vector<uint8_t> png16(int width, int height, const std::vector<Rgb16>& pixels) {
    std::vector<uint8_t> out = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
    std::vector<uint8_t> header;
    put32(header, width);
    put32(header, height);
    header.insert(header.end(), {16, 2, 0, 0, 0});
    chunk(out, "IHDR", header);
    std::vector<uint8_t> raw;
    for (int y = 0; y < height; ++y) {
        // Every row starts with its filter type, and 0 means the bytes are stored unfiltered.
        raw.push_back(0);
        for (int x = 0; x < width; ++x) {
            const Rgb16& p = pixels[y * width + x];
            for (uint16_t v : {p.r, p.g, p.b}) {
                raw.push_back(static_cast<uint8_t>(v >> 8));
                raw.push_back(static_cast<uint8_t>(v & 255));
            }
        }
    }
    chunk(out, "IDAT", zlibStored(raw));
    chunk(out, "IEND", {});
    return out;
}

// A declared size of 0 falls back to the frame size. Any other value changes only the screen size
// in the header; the frames keep width and height.
std::vector<uint8_t> gif(int width, int height, const std::vector<uint32_t>& palette,
                         const std::vector<GifFrame>& frames, int declaredWidth, int declaredHeight) {
    std::vector<uint8_t> out = {'G', 'I', 'F', '8', '9', 'a'};
    put16le(out, declaredWidth ? declaredWidth : width);
    put16le(out, declaredHeight ? declaredHeight : height);
    out.insert(out.end(), {0xF1, 0, 0}); // global table of 4 colours
    for (int i = 0; i < 4; ++i) {
        // A short palette is filled up with black, because the header promises four entries.
        uint32_t c = i < static_cast<int>(palette.size()) ? palette[i] : 0;
        out.insert(out.end(), {uint8_t(c >> 16), uint8_t(c >> 8), uint8_t(c)});
    }
    // Loop forever.
    out.insert(out.end(), {0x21, 0xFF, 0x0B});
    for (char ch : std::string("NETSCAPE2.0"))
        out.push_back(static_cast<uint8_t>(ch));
    out.insert(out.end(), {3, 1, 0, 0, 0});
    for (const GifFrame& frame : frames) {
        out.insert(out.end(), {0x21, 0xF9, 4, 0x04});
        put16le(out, frame.delayCs);
        out.insert(out.end(), {0, 0});
        out.push_back(0x2C);
        put16le(out, 0);
        put16le(out, 0);
        put16le(out, width);
        put16le(out, height);
        out.push_back(0);
        // The minimum code size. With 2, clear is 4, end is 5 and codes start at 3 bits, which is
        // what lzw writes.
        out.push_back(2);
        std::vector<uint8_t> data = lzw(frame.indices);
        // A sub-block's length is one byte, so 600 bytes go out as 255, 255 and 90; the zero after
        // the loop ends the list.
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

std::vector<uint8_t> jpeg(int width, int height, bool grey, uint8_t r, uint8_t g, uint8_t b, int scans) {
    jpeg_compress_struct info{};
    jpeg_error_mgr errors{};
    // The error handler must be in place before jpeg_create_compress, which may already report
    // through it.
    info.err = jpeg_std_error(&errors);
    jpeg_create_compress(&info);
    unsigned char* out = nullptr;
    unsigned long outSize = 0;
    jpeg_mem_dest(&info, &out, &outSize);
    info.image_width = static_cast<JDIMENSION>(width);
    info.image_height = static_cast<JDIMENSION>(height);
    info.input_components = grey ? 1 : 3;
    info.in_color_space = grey ? JCS_GRAYSCALE : JCS_RGB;
    // Picks its defaults from in_color_space, so that is set first; num_components, read below, is
    // set by this call.
    jpeg_set_defaults(&info);
    std::vector<jpeg_scan_info> script;
    if (scans > 0) {
        const int components = info.num_components;
        jpeg_scan_info dc{};
        dc.comps_in_scan = components;
        for (int c = 0; c < components; ++c)
            dc.component_index[c] = c;
        script.push_back(dc);
        // Integer division, so with three components scans = 7 gives two bands each and 7 scans in
        // total, but scans = 6 gives one band each and only 4.
        const int bands = (scans - 1) / components;
        for (int c = 0; c < components; ++c)
            for (int band = 0; band < bands; ++band) {
                jpeg_scan_info ac{};
                ac.comps_in_scan = 1;
                ac.component_index[0] = c;
                // The bands cover coefficients 1 to 63 without gap or overlap: two bands are 1 to
                // 31 and 32 to 63.
                ac.Ss = 1 + band * 63 / bands;
                ac.Se = (band + 1) * 63 / bands;
                script.push_back(ac);
            }
        // Set only after the last push_back, since growing the vector would move the scans. The
        // script has to live until compression is finished.
        info.scan_info = script.data();
        info.num_scans = static_cast<int>(script.size());
    }
    jpeg_start_compress(&info, TRUE);
    std::vector<uint8_t> row;
    for (int x = 0; x < width; ++x)
        grey ? row.push_back(r) : (row.push_back(r), row.push_back(g), row.push_back(b));
    while (info.next_scanline < info.image_height) {
        JSAMPROW rows[] = {row.data()};
        jpeg_write_scanlines(&info, rows, 1);
    }
    jpeg_finish_compress(&info);
    jpeg_destroy_compress(&info);
    // The pointer and size are final only after jpeg_finish_compress. libjpeg allocated the buffer
    // with malloc and leaves freeing it to the caller.
    std::vector<uint8_t> bytes(out, out + outSize);
    std::free(out);
    return bytes;
}

// A file that cannot be opened gives an empty vector.
std::vector<uint8_t> readFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// The stream is a temporary, so the file is flushed and closed before the function returns.
// Earlier content is replaced.
void writeFile(const std::string& path, const std::vector<uint8_t>& bytes) {
    std::ofstream(path, std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

} // namespace fixtures
