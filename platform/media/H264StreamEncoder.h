#pragma once

#include "platform/media/VideoFrame.h"

#include <cstdint>
#include <string>

struct AVCodecContext;
struct AVFormatContext;
struct AVFrame;
struct AVPacket;
struct AVStream;
struct SwsContext;

namespace platform {

// The H.264 picture stream of a movie being written: libx264 at preset
// veryfast, CRF 23, yuv420p, 30 frames per second. BGRA frames of any size are
// scaled to the stream's size; packets go into the movie with their duration
// set and their times rescaled to the stream's time base, which the header
// may have changed.
class H264StreamEncoder {
public:
    static constexpr int kFramesPerSecond = 30;

    H264StreamEncoder() = default;
    ~H264StreamEncoder();
    H264StreamEncoder(const H264StreamEncoder&) = delete;
    H264StreamEncoder& operator=(const H264StreamEncoder&) = delete;

    // Adds the stream to a movie whose header is not written yet; sizes are
    // made even. False with a reason.
    bool open(AVFormatContext* format, int width, int height, std::string& error);
    // The frame at place `pts` (in frames); false with a reason.
    bool encode(const VideoFrame& frame, int64_t pts, std::string& error);
    // Writes out the pictures the encoder still holds.
    bool flush(std::string& error);

    int width() const;
    int height() const;

private:
    bool drain(std::string& error);

    AVFormatContext* m_format = nullptr;
    AVCodecContext* m_codec = nullptr;
    AVStream* m_stream = nullptr;
    AVFrame* m_picture = nullptr;
    AVPacket* m_packet = nullptr;
    SwsContext* m_scaler = nullptr;
};

} // namespace platform
