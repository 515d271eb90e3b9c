/*
 * Reads packets from a video device on its own thread, decodes them, scales each picture to a
 * fixed landscape size in BGRA, turns it to portrait and hands it to the handler. start opens the
 * device and decoder on the caller's thread, so errors can be reported before the thread exists.
 * From then on the thread alone uses the FFmpeg contexts, without a lock, until stop has joined
 * it.
 */
#include "platform/media/V4l2CameraSource.h"

#include "platform/audio/FfmpegError.h"
#include "platform/audio/FfmpegLog.h"

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavdevice/avdevice.h>
#include <libavformat/avformat.h>
#include <libavutil/imgutils.h>
#include <libswscale/swscale.h>
}

#include <chrono>
#include <mutex>
#include <vector>

namespace platform {

V4l2CameraSource::~V4l2CameraSource() {
    stop();
}

// The stride is in bytes. For a 640 × 480 picture the result is 480 × 640, and the top-left pixel
// (0, 0) moves to the top right, (479, 0).
VideoFrame V4l2CameraSource::toPortrait(const uint8_t* bgra, int width, int height, int stride) {
    // Pixel (x, y) of the landscape picture lands at (height - 1 - y, x).
    VideoFrame out(height, width);
    for (int y = 0; y < height; ++y) {
        const uint8_t* row = bgra + static_cast<size_t>(y) * stride;
        for (int x = 0; x < width; ++x)
            std::copy_n(row + x * 4, 4, out.pixel(height - 1 - y, x));
    }
    return out;
}

bool V4l2CameraSource::start(FrameHandler handler, std::string& error) {
    stop();
    if (!open(error)) {
        // open returns at the first failure and leaves what it has made so far; close releases it.
        close();
        return false;
    }
    // The handler must be in place before the thread starts, because run calls it without a lock.
    m_handler = std::move(handler);
    m_running = true;
    m_thread = std::thread([this] { run(); });
    return true;
}

bool V4l2CameraSource::open(std::string& error) {
    static std::once_flag registered;
    // The v4l2 input can be looked up only once libavdevice has registered its formats, which is
    // done once per process.
    std::call_once(registered, [] { avdevice_register_all(); });
    FfmpegLog::install();
    const AVInputFormat* input = av_find_input_format("v4l2");
    if (!input) {
        error = "no v4l2 input in this build of libavdevice";
        return false;
    }
    AVDictionary* options = nullptr;
    av_dict_set(&options, "video_size", "640x480", 0);
    av_dict_set(&options, "framerate", "30", 0);
    int ret = avformat_open_input(&m_format, m_device.c_str(), input, &options);
    // Options the input did not take stay in the dictionary, so it is freed whether or not opening
    // worked.
    av_dict_free(&options);
    if (ret < 0) {
        error = "cannot open " + m_device + ": " + ffmpegErrorText(ret);
        return false;
    }
    const AVCodec* codec = nullptr;
    m_streamIndex = av_find_best_stream(m_format, AVMEDIA_TYPE_VIDEO, -1, -1, &codec, 0);
    if (m_streamIndex < 0 || !codec) {
        error = m_device + " gives no picture";
        return false;
    }
    m_decoder = avcodec_alloc_context3(codec);
    if (!m_decoder ||
        avcodec_parameters_to_context(m_decoder, m_format->streams[m_streamIndex]->codecpar) < 0 ||
        (ret = avcodec_open2(m_decoder, codec, nullptr)) < 0) {
        error = "cannot decode the pictures of " + m_device;
        return false;
    }
    return true;
}

void V4l2CameraSource::run() {
    AVPacket* packet = av_packet_alloc();
    AVFrame* frame = av_frame_alloc();
    std::vector<uint8_t> landscape;
    auto start = std::chrono::steady_clock::now();
    while (m_running && packet && frame && av_read_frame(m_format, packet) >= 0) {
        if (packet->stream_index == m_streamIndex && avcodec_send_packet(m_decoder, packet) >= 0) {
            // One packet can yield no picture or several, so the decoder is emptied before the
            // next packet is read.
            while (avcodec_receive_frame(m_decoder, frame) == 0) {
                // A device that ignores the asked size is scaled to it.
                const int w = kHeight, h = kWidth;
                // The context is reused while the picture's size and format stay the same and
                // replaced when they change. Width and height are swapped here because the quarter
                // turn comes afterwards.
                m_scaler = sws_getCachedContext(m_scaler, frame->width, frame->height,
                                                static_cast<AVPixelFormat>(frame->format), w, h, AV_PIX_FMT_BGRA,
                                                SWS_BILINEAR, nullptr, nullptr, nullptr);
                if (!m_scaler)
                    break;
                landscape.resize(static_cast<size_t>(w) * h * 4);
                uint8_t* planes[1] = {landscape.data()};
                int strides[1] = {w * 4};
                sws_scale(m_scaler, frame->data, frame->linesize, 0, frame->height, planes, strides);
                VideoFrame portrait = toPortrait(landscape.data(), w, h, w * 4);
                // The clock began just before the read loop, and the time is taken after decoding
                // and conversion, so the first stamp is a little above zero.
                portrait.timestamp =
                    std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
                m_handler(std::move(portrait));
            }
        }
        av_packet_unref(packet);
    }
    av_frame_free(&frame);
    av_packet_free(&packet);
}

void V4l2CameraSource::stop() {
    // The order matters: clear the flag, wait for the thread, and only then free the contexts it
    // reads from.
    m_running = false;
    if (m_thread.joinable())
        m_thread.join();
    close();
    m_handler = nullptr;
}

void V4l2CameraSource::close() {
    sws_freeContext(m_scaler);
    // sws_freeContext leaves the pointer as it was. Without the reset, a later
    // sws_getCachedContext or a second close would use freed memory.
    m_scaler = nullptr;
    avcodec_free_context(&m_decoder);
    if (m_format)
        avformat_close_input(&m_format);
}

} // namespace platform
