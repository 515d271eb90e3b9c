#pragma once

#include <cstdint>
#include <string>
#include <vector>

typedef struct _cairo_surface cairo_surface_t;

namespace platform {

// Turns outside bytes into premultiplied ARGB32 surfaces. The bytes are sniffed
// and only a PNG or GIF goes to that format's gdk-pixbuf loader, a JPEG to
// JpegDecoder; their declared size is checked first, so a bomb is refused
// before any allocation.
class ImageDecoder {
public:
    static constexpr int kMaxSide = 8192;
    static constexpr int64_t kMaxPixels = 40'000'000;
    static constexpr int kMaxFrames = 1000;

    enum class Format { Unknown, Png, Jpeg, Gif };

    struct Frame {
        cairo_surface_t* surface = nullptr; // owned by the result
        double delay = 0;                   // seconds; GIF frames only
    };

    struct Result {
        std::vector<Frame> frames;
        std::string error; // empty on success
        Result() = default;
        Result(Result&& other) noexcept;
        Result& operator=(Result&& other) noexcept;
        Result(const Result&) = delete;
        Result& operator=(const Result&) = delete;
        ~Result();
        bool ok() const { return error.empty() && !frames.empty(); }
    };

    static Format sniff(const uint8_t* data, size_t size);
    // The first frame only (a GIF's first picture).
    static Result decode(const uint8_t* data, size_t size);
    // Every frame of a GIF with its delay; other formats give one frame.
    static Result decodeAllFrames(const uint8_t* data, size_t size);

private:
    static Result decodeWith(const uint8_t* data, size_t size, bool allFrames);
};

} // namespace platform
