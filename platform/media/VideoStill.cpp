/*
 * Makes a still picture from a video file: it opens the file, seeks near the wanted time, decodes
 * forward to the frame, scales it and turns it upright. The steps share one Input, which owns the
 * FFmpeg objects, and decodeFrameAt leaves its result in that Input's frame. Scaling comes before
 * turning, so the size is worked out as shown and swapped back for the scaler when the turn is an
 * odd number of quarters.
 */
#include "platform/media/VideoStill.h"

#include "platform/audio/FfmpegError.h"
#include "platform/audio/FfmpegLog.h"
#include "platform/graphics/UIImage.h"
#include "platform/media/BgraScaler.h"

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/display.h>
#include <libswscale/swscale.h>
}

#include <cairo.h>

#include <algorithm>
#include <cmath>
#include <cstring>

namespace platform {

namespace {

// Owns everything opened for one still. The FFmpeg free functions accept null pointers, so it can
// be destroyed after open has failed at any step.
struct Input {
    ~Input() {
        av_frame_free(&frame);
        av_packet_free(&packet);
        avcodec_free_context(&codec);
        avformat_close_input(&format);
    }
    AVFormatContext* format = nullptr;
    AVCodecContext* codec = nullptr;
    AVPacket* packet = av_packet_alloc();
    AVFrame* frame = av_frame_alloc();
    int stream = -1;
};

bool open(Input& input, const std::string& path) {
    if (!input.packet || !input.frame || avformat_open_input(&input.format, path.c_str(), nullptr, nullptr) < 0 ||
        avformat_find_stream_info(input.format, nullptr) < 0)
        return false;
    const AVCodec* decoder = nullptr;
    input.stream = av_find_best_stream(input.format, AVMEDIA_TYPE_VIDEO, -1, -1, &decoder, 0);
    if (input.stream < 0 || !decoder)
        return false;
    input.codec = avcodec_alloc_context3(decoder);
    return input.codec &&
           avcodec_parameters_to_context(input.codec, input.format->streams[input.stream]->codecpar) >= 0 &&
           avcodec_open2(input.codec, decoder, nullptr) >= 0;
}

// The first frame whose time reaches target (or the last one when none does).
bool decodeFrameAt(Input& input, double target) {
    AVStream* stream = input.format->streams[input.stream];
    // Seconds become ticks of the stream's time base: 2.5 s at 1/90000 is 225000.
    auto timestamp = static_cast<int64_t>(target / av_q2d(stream->time_base));
    // The seek goes back to a key frame at or before the target, because later frames cannot be
    // decoded without it. The frames in between are decoded and passed over.
    av_seek_frame(input.format, input.stream, timestamp, AVSEEK_FLAG_BACKWARD);
    bool have = false;
    auto reached = [&] {
        have = true;
        int64_t at = input.frame->best_effort_timestamp;
        // A frame without a time cannot be compared, so it is accepted as it is.
        return at == AV_NOPTS_VALUE || at >= timestamp;
    };
    while (av_read_frame(input.format, input.packet) >= 0) {
        bool ours = input.packet->stream_index == input.stream;
        int sent = ours ? avcodec_send_packet(input.codec, input.packet) : -1;
        // The decoder keeps its own reference to the data it needs, so the packet can be released
        // before the result is looked at, on every path.
        av_packet_unref(input.packet);
        if (sent < 0)
            continue;
        while (avcodec_receive_frame(input.codec, input.frame) >= 0)
            if (reached())
                return true;
    }
    // A null packet ends the input and makes the decoder give out the frames it held back for
    // reordering; the wanted one may be among them.
    avcodec_send_packet(input.codec, nullptr);
    while (avcodec_receive_frame(input.codec, input.frame) >= 0)
        if (reached())
            return true;
    return have;
}

// Quarter turns clockwise that the display matrix asks for.
int quarterTurns(AVStream* stream) {
    const uint8_t* matrix = av_stream_get_side_data(stream, AV_PKT_DATA_DISPLAYMATRIX, nullptr);
    if (!matrix)
        return 0;
    // FFmpeg gives the angle counterclockwise, hence the minus sign; it is NaN when the matrix
    // cannot be used.
    double degrees = -av_display_rotation_get(reinterpret_cast<const int32_t*>(matrix));
    if (std::isnan(degrees))
        return 0;
    // Rounds to whole quarters and brings the result into 0 to 3: -90 degrees gives -1, which
    // becomes 3.
    int turns = static_cast<int>(std::lround(degrees / 90.0)) % 4;
    return turns < 0 ? turns + 4 : turns;
}

// The frame as a cairo picture, scaled to width x height.
cairo_surface_t* toSurface(const AVFrame* frame, int width, int height) {
    cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, width, height);
    // The data pointer is null when cairo could not make the surface, so the one check on the
    // scaler below covers both failures. On success the caller owns the surface.
    uint8_t* pixels = cairo_image_surface_get_data(surface);
    SwsContext* scaler =
        pixels ? sws_getContext(frame->width, frame->height, static_cast<AVPixelFormat>(frame->format), width,
                                height, AV_PIX_FMT_BGRA, SWS_BILINEAR, nullptr, nullptr, nullptr)
               : nullptr;
    if (!scaler) {
        cairo_surface_destroy(surface);
        return nullptr;
    }
    const int stride = cairo_image_surface_get_stride(surface);
    BgraScaler().scale(scaler, frame, width, height, pixels, stride);
    sws_freeContext(scaler);
    // Video has no transparency: make every pixel opaque, as cairo expects premultiplied alpha.
    for (int y = 0; y < height; ++y) {
        auto* row = reinterpret_cast<uint32_t*>(pixels + y * stride);
        for (int x = 0; x < width; ++x)
            row[x] |= 0xFF000000u;
    }
    // Cairo must be told that the pixels were written directly, not through its own drawing calls.
    cairo_surface_mark_dirty(surface);
    return surface;
}

// Takes over the source, destroys it and returns a new surface, with the sides swapped for an odd
// number of turns.
cairo_surface_t* turned(cairo_surface_t* source, int turns) {
    int width = cairo_image_surface_get_width(source);
    int height = cairo_image_surface_get_height(source);
    bool swap = turns % 2 == 1;
    cairo_surface_t* result =
        cairo_image_surface_create(CAIRO_FORMAT_ARGB32, swap ? height : width, swap ? width : height);
    cairo_t* cr = cairo_create(result);
    // Cairo applies these in reverse to the picture: its centre moves to the origin, it turns
    // clockwise, then it moves to the centre of the result. With one turn, the top-left corner of
    // a 640 × 360 picture lands at the top right of a 360 × 640 one.
    cairo_translate(cr, cairo_image_surface_get_width(result) / 2.0, cairo_image_surface_get_height(result) / 2.0);
    cairo_rotate(cr, turns * M_PI / 2);
    cairo_translate(cr, -width / 2.0, -height / 2.0);
    cairo_set_source_surface(cr, source, 0, 0);
    cairo_set_operator(cr, CAIRO_OPERATOR_SOURCE);
    cairo_paint(cr);
    cairo_destroy(cr);
    cairo_surface_destroy(source);
    return result;
}

} // namespace

std::shared_ptr<UIImage> VideoStill::frameAt(const std::string& path, double seconds, CGSize maxPixels) {
    FfmpegLog::install();
    Input input;
    if (!open(input, path) || !decodeFrameAt(input, seconds) || input.frame->width <= 0 || input.frame->height <= 0)
        return nullptr;
    int turns = quarterTurns(input.format->streams[input.stream]);
    // The size as shown, then fitted into the limit.
    double shownWidth = turns % 2 ? input.frame->height : input.frame->width;
    double shownHeight = turns % 2 ? input.frame->width : input.frame->height;
    double fit = 1;
    // A limit with a zero or negative side means no limit, and the 1.0 keeps small pictures from
    // being enlarged.
    if (maxPixels.width > 0 && maxPixels.height > 0)
        fit = std::min({1.0, maxPixels.width / shownWidth, maxPixels.height / shownHeight});
    // Very long, thin pictures could round to nothing, so each side stays at least one pixel.
    int width = std::max(1, static_cast<int>(std::lround(shownWidth * fit)));
    int height = std::max(1, static_cast<int>(std::lround(shownHeight * fit)));
    // A 1920 × 1080 frame with one turn is shown as 1080 × 1920. A limit of 400 × 400 makes that
    // 225 × 400, so it is scaled to 400 × 225 here and then turned.
    cairo_surface_t* surface =
        toSurface(input.frame, turns % 2 ? height : width, turns % 2 ? width : height);
    if (!surface)
        return nullptr;
    if (turns != 0)
        surface = turned(surface, turns);
    return UIImage::imageWithSurface(surface, 1);
}

} // namespace platform
