/*
 * Identifies the format from its leading bytes, reads the declared size without a decoder, and
 * only then lets a library decode. Both public entry points run through decodeWith(), which
 * differs between them only in how many GIF frames it copies. GifInfo's delays serve twice: as the
 * frame times and as the bound on the frame loop. Failures come back as text in Result::error, and
 * each surface put into a Result is released by it.
 */
#include "platform/graphics/ImageDecoder.h"

#include "platform/graphics/GifInfo.h"
#include "platform/graphics/JpegDecoder.h"

#include <cairo.h>
#include <gdk-pixbuf/gdk-pixbuf.h>

#include <algorithm>
#include <cstring>

namespace platform {

namespace {

// The 64-bit fields hold any unsigned 32-bit PNG size without turning negative. found tells an
// unreadable size from a declared size of zero.
struct Dimensions {
    int64_t width = 0;
    int64_t height = 0;
    bool found = false;
};

// The first byte is widened before the shift, because a byte promoted to int would overflow at
// 0x80 << 24.
uint32_t bigEndian32(const uint8_t* p) {
    return (uint32_t(p[0]) << 24) | (p[1] << 16) | (p[2] << 8) | p[3];
}
uint32_t bigEndian16(const uint8_t* p) {
    return (p[0] << 8) | p[1];
}

Dimensions pngDimensions(const uint8_t* data, size_t size) {
    // The IHDR chunk always comes first: width and height at bytes 16 and 20.
    if (size < 24 || std::memcmp(data + 12, "IHDR", 4) != 0)
        return {};
    return {bigEndian32(data + 16), bigEndian32(data + 20), true};
}

// Walks the JPEG markers up to the first start-of-frame, which holds the size.
Dimensions jpegDimensions(const uint8_t* data, size_t size) {
    // Starts after the two-byte start-of-image marker that sniff() has already matched.
    size_t pos = 2;
    while (pos + 4 <= size) {
        if (data[pos] != 0xFF) {
            ++pos;
            continue;
        }
        uint8_t marker = data[pos + 1];
        // A marker may be preceded by extra 0xFF fill bytes, so only one byte is passed and the
        // next pair is tried.
        if (marker == 0xFF) {
            ++pos;
            continue;
        }
        // These markers stand alone, with no length field after them; reading one would misplace
        // the walk.
        if (marker == 0xD8 || marker == 0x01 || (marker >= 0xD0 && marker <= 0xD7)) {
            pos += 2;
            continue;
        }
        // The length counts its own two bytes but not the marker: a segment at 2 with length 16
        // puts the next marker at 2 + 2 + 16 = 20.
        size_t length = bigEndian16(data + pos + 2);
        // Within 0xC0 to 0xCF, C4 and CC define coding tables and C8 is reserved, so those three
        // carry no picture size.
        bool startOfFrame =
            marker >= 0xC0 && marker <= 0xCF && marker != 0xC4 && marker != 0xC8 && marker != 0xCC;
        if (startOfFrame) {
            // After marker, length and one precision byte come the height at +5 and the width at
            // +7, hence nine bytes are needed.
            if (pos + 9 > size)
                return {};
            return {bigEndian16(data + pos + 7), bigEndian16(data + pos + 5), true};
        }
        if (length < 2)
            return {};
        pos += 2 + length;
    }
    return {};
}

// Copies a pixbuf into a new premultiplied ARGB32 surface.
cairo_surface_t* surfaceFromPixbuf(GdkPixbuf* pixbuf) {
    int width = gdk_pixbuf_get_width(pixbuf), height = gdk_pixbuf_get_height(pixbuf);
    int channels = gdk_pixbuf_get_n_channels(pixbuf);
    bool alpha = gdk_pixbuf_get_has_alpha(pixbuf);
    int srcStride = gdk_pixbuf_get_rowstride(pixbuf);
    const guchar* src = gdk_pixbuf_read_pixels(pixbuf);
    // Cairo reports failure through the surface's status, not a null pointer, and the error
    // surface is released like any other.
    cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, width, height);
    if (cairo_surface_status(surface) != CAIRO_STATUS_SUCCESS) {
        cairo_surface_destroy(surface);
        return nullptr;
    }
    cairo_surface_flush(surface);
    uint8_t* dst = cairo_image_surface_get_data(surface);
    int dstStride = cairo_image_surface_get_stride(surface);
    for (int y = 0; y < height; ++y) {
        // Both sides are addressed by their own stride, since rows may end in padding.
        const guchar* in = src + static_cast<size_t>(y) * srcStride;
        auto* out = reinterpret_cast<uint32_t*>(dst + static_cast<size_t>(y) * dstStride);
        for (int x = 0; x < width; ++x, in += channels) {
            uint32_t a = alpha ? in[3] : 255;
            // Premultiplies with rounding: 200 at alpha 128 gives (25600 + 127) / 255 = 100. A
            // full 255 gives exactly a, so no colour exceeds its alpha, as Cairo's format
            // requires.
            uint32_t r = (in[0] * a + 127) / 255, g = (in[1] * a + 127) / 255, b = (in[2] * a + 127) / 255;
            out[x] = (a << 24) | (r << 16) | (g << 8) | b;
        }
    }
    // Cairo must be told about pixels written behind its back, just as it was flushed before the
    // writing.
    cairo_surface_mark_dirty(surface);
    return surface;
}

const char* loaderName(ImageDecoder::Format format) {
    switch (format) {
    case ImageDecoder::Format::Png:
        return "png";
    case ImageDecoder::Format::Gif:
        return "gif";
    default:
        return nullptr;
    }
}

// Returns an empty string when the size is acceptable. Both limits apply: 8000 x 5000 is exactly
// 40,000,000 and passes, while 8000 x 5001 is refused although each side is within bounds.
std::string checkSize(int64_t width, int64_t height) {
    if (width <= 0 || height <= 0)
        return "the image declares no size";
    if (width > ImageDecoder::kMaxSide || height > ImageDecoder::kMaxSide ||
        width * height > ImageDecoder::kMaxPixels)
        return "the image declares " + std::to_string(width) + " x " + std::to_string(height) +
               " pixels, more than allowed";
    return {};
}

// Steps a gdk-pixbuf animation through its frames, one copy per frame.
std::string collectFrames(GdkPixbufAnimation* animation, const GifInfo& info, ImageDecoder::Result& result) {
    G_GNUC_BEGIN_IGNORE_DEPRECATIONS
    GTimeVal time{0, 0};
    // The clock is made up and starts at zero, so frames advance by their declared steps and not
    // by real time.
    GdkPixbufAnimationIter* iter = gdk_pixbuf_animation_get_iter(animation, &time);
    // Bounded by the counted frames, because a looping animation would go on handing out pictures.
    for (size_t i = 0; i < info.delays.size(); ++i) {
        cairo_surface_t* surface = surfaceFromPixbuf(gdk_pixbuf_animation_iter_get_pixbuf(iter));
        if (!surface) {
            g_object_unref(iter);
            return "a frame could not be stored";
        }
        result.frames.push_back({surface, info.delays[i]});
        // This delay only drives the clock; the one stored with the frame is the file's own. A
        // negative value means the picture stays for good, so nothing follows it.
        int step = gdk_pixbuf_animation_iter_get_delay_time(iter);
        if (step < 0)
            break;
        // Milliseconds become microseconds: a step of 100 adds 100,000.
        g_time_val_add(&time, static_cast<glong>(step) * 1000);
        gdk_pixbuf_animation_iter_advance(iter, &time);
    }
    g_object_unref(iter);
    G_GNUC_END_IGNORE_DEPRECATIONS
    return {};
}

// The bytes go to the loader a piece at a time: its GIF reader moves all the
// bytes it has not read yet each time it takes a block of a few hundred, so a
// whole file handed over at once costs time that grows with the square of its
// size (a 650 KB animation took 35 ms, in pieces 1.5 ms).
bool writeInPieces(GdkPixbufLoader* loader, const uint8_t* data, size_t size, GError** error) {
    constexpr size_t kPiece = 16 * 1024;
    // The last piece is whatever remains: 40,000 bytes go as 16,384, 16,384 and 7,232.
    for (size_t offset = 0; offset < size; offset += kPiece)
        if (!gdk_pixbuf_loader_write(loader, data + offset, std::min(kPiece, size - offset), error))
            return false;
    return true;
}

} // namespace

ImageDecoder::Result::Result(Result&& other) noexcept
    : frames(std::move(other.frames)), error(std::move(other.error)) {
    // The source must not keep the surface pointers, or its destructor would release them a second
    // time.
    other.frames.clear();
}

ImageDecoder::Result& ImageDecoder::Result::operator=(Result&& other) noexcept {
    // Without this test a self-assignment would destroy the very surfaces it is about to keep.
    if (this != &other) {
        for (Frame& f : frames)
            cairo_surface_destroy(f.surface);
        frames = std::move(other.frames);
        error = std::move(other.error);
        other.frames.clear();
    }
    return *this;
}

ImageDecoder::Result::~Result() {
    for (Frame& f : frames)
        cairo_surface_destroy(f.surface);
}

// Each size test comes before its comparison, so short input is never read past its end.
ImageDecoder::Format ImageDecoder::sniff(const uint8_t* data, size_t size) {
    static const uint8_t png[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
    if (size >= 8 && std::memcmp(data, png, 8) == 0)
        return Format::Png;
    if (size >= 3 && data[0] == 0xFF && data[1] == 0xD8 && data[2] == 0xFF)
        return Format::Jpeg;
    if (size >= 6 && (std::memcmp(data, "GIF87a", 6) == 0 || std::memcmp(data, "GIF89a", 6) == 0))
        return Format::Gif;
    return Format::Unknown;
}

ImageDecoder::Result ImageDecoder::decode(const uint8_t* data, size_t size) {
    return decodeWith(data, size, false);
}

ImageDecoder::Result ImageDecoder::decodeAllFrames(const uint8_t* data, size_t size) {
    return decodeWith(data, size, true);
}

ImageDecoder::Result ImageDecoder::decodeWith(const uint8_t* data, size_t size, bool allFrames) {
    Result result;
    Format format = sniff(data, size);
    if (format == Format::Unknown) {
        result.error = "not a PNG, JPEG or GIF image";
        return result;
    }
    GifInfo gif;
    Dimensions dims;
    if (format == Format::Gif) {
        // The whole block structure is checked before the loader sees a byte, which also rejects
        // too many frames early.
        gif = GifInfo::parse(data, size);
        if (!gif.error.empty()) {
            result.error = "GIF: " + gif.error;
            return result;
        }
        dims = {gif.width, gif.height, true};
    } else {
        dims = format == Format::Png ? pngDimensions(data, size) : jpegDimensions(data, size);
        if (!dims.found) {
            result.error = "the image's size could not be read";
            return result;
        }
    }
    result.error = checkSize(dims.width, dims.height);
    if (!result.error.empty())
        return result;
    // gdk-pixbuf's JPEG loader, fed in pieces, can loop for ever on damaged
    // scans; libjpeg over the whole buffer has bounds of its own.
    if (format == Format::Jpeg)
        return JpegDecoder::decode(data, size);

    GError* error = nullptr;
    GdkPixbufLoader* loader = gdk_pixbuf_loader_new_with_type(loaderName(format), &error);
    if (!loader) {
        result.error = std::string("no image loader: ") + (error ? error->message : "unknown");
        g_clear_error(&error);
        return result;
    }
    bool written = writeInPieces(loader, data, size, &error);
    // A loader has to be closed before its last reference goes, even after a failed write. In that
    // case error is already set, and GLib does not allow a set error to be passed in again.
    bool closed = gdk_pixbuf_loader_close(loader, written ? &error : nullptr);
    if (!written || !closed) {
        result.error = std::string("the image does not decode: ") + (error ? error->message : "truncated");
        g_clear_error(&error);
        g_object_unref(loader);
        return result;
    }
    // The animation or pixbuf fetched below belongs to the loader, so its pixels are copied before
    // the loader is released.
    if (format == Format::Gif && allFrames) {
        GdkPixbufAnimation* animation = gdk_pixbuf_loader_get_animation(loader);
        result.error = animation ? collectFrames(animation, gif, result) : "the GIF has no frames";
    } else {
        GdkPixbuf* pixbuf = gdk_pixbuf_loader_get_pixbuf(loader);
        cairo_surface_t* surface = pixbuf ? surfaceFromPixbuf(pixbuf) : nullptr;
        if (surface)
            result.frames.push_back({surface, gif.delays.empty() ? 0 : gif.delays[0]});
        else
            result.error = "the image has no pixels";
    }
    g_object_unref(loader);
    return result;
}

} // namespace platform
