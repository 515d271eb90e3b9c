/*
 * Encodes BGRA pictures into one stream of a movie that stays the caller's. open() adds the stream
 * before the movie's header is written; encode() scales a picture to YUV and sends it, and drain()
 * writes the packets that are ready. flush() belongs after the last picture and before the
 * trailer. encode() and flush() rely on a successful open().
 */
#include "platform/media/H264StreamEncoder.h"

#include "platform/audio/FfmpegError.h"
#include "platform/audio/FfmpegLog.h"

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/opt.h>
#include <libswscale/swscale.h>
}

namespace platform {

namespace {

// Returns false so callers can pass it straight on; a code of 0 adds no libav text.
bool failed(std::string& error, const std::string& what, int code) {
    error = what + (code < 0 ? ": " + ffmpegErrorText(code) : "");
    return false;
}

} // namespace

// The stream and the format are not freed here, as they belong to the movie.
H264StreamEncoder::~H264StreamEncoder() {
    sws_freeContext(m_scaler);
    av_packet_free(&m_packet);
    av_frame_free(&m_picture);
    avcodec_free_context(&m_codec);
}

// The size after rounding, which can be one less than was asked for; 0 before the encoder exists.
int H264StreamEncoder::width() const {
    return m_codec ? m_codec->width : 0;
}

int H264StreamEncoder::height() const {
    return m_codec ? m_codec->height : 0;
}

bool H264StreamEncoder::open(AVFormatContext* format, int width, int height, std::string& error) {
    // libx264 reports its statistics when it closes; whoever writes a movie
    // with this stream, the program's standard error is not the place.
    FfmpegLog::install();
    m_format = format;
    // libx264 takes 4:2:0 pictures only at even sizes.
    width &= ~1;
    // Clearing the lowest bit rounds down: 641 becomes 640, and 1 becomes 0, which is refused
    // below.
    height &= ~1;
    if (width <= 0 || height <= 0)
        return failed(error, "no picture size", 0);
    const AVCodec* codec = avcodec_find_encoder_by_name("libx264");
    if (!codec)
        return failed(error, "the encoder libx264 is not available", 0);
    m_stream = avformat_new_stream(format, nullptr);
    m_codec = avcodec_alloc_context3(codec);
    m_picture = av_frame_alloc();
    m_packet = av_packet_alloc();
    if (!m_stream || !m_codec || !m_picture || !m_packet)
        return failed(error, "out of memory", 0);
    m_codec->width = width;
    m_codec->height = height;
    m_codec->pix_fmt = AV_PIX_FMT_YUV420P;
    // One tick is one frame, so a pts is simply the frame's number.
    m_codec->time_base = AVRational{1, kFramesPerSecond};
    m_codec->framerate = AVRational{kFramesPerSecond, 1};
    // Has to be set before avcodec_open2(), so that the configuration goes to the movie's header
    // rather than into the packets.
    if (format->oformat->flags & AVFMT_GLOBALHEADER)
        m_codec->flags |= AV_CODEC_FLAG_GLOBAL_HEADER;
    // These options are libx264's own, so they are set on its private data, before it is opened.
    av_opt_set(m_codec->priv_data, "preset", "veryfast", 0);
    av_opt_set(m_codec->priv_data, "crf", "23", 0);
    int ret = avcodec_open2(m_codec, codec, nullptr);
    if (ret < 0)
        return failed(error, "cannot open the encoder libx264", ret);
    if ((ret = avcodec_parameters_from_context(m_stream->codecpar, m_codec)) < 0)
        return failed(error, "cannot describe the picture stream", ret);
    m_stream->time_base = m_codec->time_base;
    m_stream->avg_frame_rate = m_codec->framerate;
    m_picture->format = AV_PIX_FMT_YUV420P;
    m_picture->width = width;
    m_picture->height = height;
    // The planes are sized from the format, width and height set just above.
    if ((ret = av_frame_get_buffer(m_picture, 0)) < 0)
        return failed(error, "cannot make the encoder's buffer", ret);
    return true;
}

bool H264StreamEncoder::encode(const VideoFrame& frame, int64_t pts, std::string& error) {
    // Keeps the same scaler while the picture size stays the same and makes a new one when it
    // changes.
    m_scaler = sws_getCachedContext(m_scaler, frame.width, frame.height, AV_PIX_FMT_BGRA, m_codec->width,
                                    m_codec->height, AV_PIX_FMT_YUV420P, SWS_BILINEAR, nullptr, nullptr, nullptr);
    // The encoder may still refer to the previous picture; the frame then gets a new buffer
    // instead of overwriting it.
    if (!m_scaler || av_frame_make_writable(m_picture) < 0)
        return failed(error, "cannot convert a picture", 0);
    const uint8_t* planes[1] = {frame.bgra.data()};
    int strides[1] = {frame.stride()};
    sws_scale(m_scaler, planes, strides, 0, frame.height, m_picture->data, m_picture->linesize);
    m_picture->pts = pts;
    // The encoder may hold pictures back to look ahead, so a packet can come out during a later
    // call or only in flush().
    int ret = avcodec_send_frame(m_codec, m_picture);
    if (ret < 0)
        return failed(error, "cannot encode a picture", ret);
    return drain(error);
}

// A null frame marks the end of the stream; the encoder takes no more pictures after it.
bool H264StreamEncoder::flush(std::string& error) {
    avcodec_send_frame(m_codec, nullptr);
    return drain(error);
}

bool H264StreamEncoder::drain(std::string& error) {
    int ret;
    while ((ret = avcodec_receive_packet(m_codec, m_packet)) == 0) {
        // Set before rescaling, while a tick is still a frame. If the header chose 1/15360 second,
        // the duration becomes 512 and pts 3 becomes 1536.
        m_packet->duration = 1;
        av_packet_rescale_ts(m_packet, m_codec->time_base, m_stream->time_base);
        m_packet->stream_index = m_stream->index;
        if ((ret = av_interleaved_write_frame(m_format, m_packet)) < 0)
            return failed(error, "cannot write a picture", ret);
    }
    // Running out of input or reaching the end is the normal way out; other codes are failures.
    if (ret != AVERROR(EAGAIN) && ret != AVERROR_EOF)
        return failed(error, "cannot encode a picture", ret);
    return true;
}

} // namespace platform
