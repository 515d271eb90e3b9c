/*
 * Turns interleaved 16-bit stereo into ADTS frames handed to a callback. encode() cuts its input
 * into blocks, encodeBlock() converts each one to planar float and sends it to libavcodec, and
 * drain() takes out the packets that are ready, puts a header in front and calls the handler.
 * open() must succeed first. flush() ends the stream, after which encode() returns 0 until open()
 * is called again.
 */
#include "platform/media/AacEncoder.h"

#include "platform/audio/FfmpegError.h"
#include "platform/audio/FfmpegLog.h"

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavutil/channel_layout.h>
}

#include <algorithm>
#include <cstring>

namespace platform {

AacEncoder::AacEncoder() = default;

AacEncoder::~AacEncoder() {
    close();
}

// Starting with close() makes a repeated call drop the old encoder, with anything still inside it,
// and count again from pts 0. Each failing path leaves m_codec null, so isOpen() is false and
// encode() returns 0.
bool AacEncoder::open(std::string& error, int bitRate) {
    FfmpegLog::install();
    close();
    const AVCodec* codec = avcodec_find_encoder_by_name("aac");
    if (!codec) {
        error = "the AAC encoder is not available";
        return false;
    }
    m_codec = avcodec_alloc_context3(codec);
    m_frame = av_frame_alloc();
    m_packet = av_packet_alloc();
    if (!m_codec || !m_frame || !m_packet) {
        close();
        error = "out of memory";
        return false;
    }
    m_codec->sample_rate = 44100;
    m_codec->sample_fmt = AV_SAMPLE_FMT_FLTP; // the only input the native encoder takes
    av_channel_layout_default(&m_codec->ch_layout, 2);
    m_codec->bit_rate = bitRate;
    m_codec->profile = FF_PROFILE_AAC_LOW;
    // One tick per sample, so successive blocks are stamped 0, 1024, 2048.
    m_codec->time_base = AVRational{1, 44100};
    int ret = avcodec_open2(m_codec, codec, nullptr);
    if (ret < 0) {
        close();
        error = "cannot open the AAC encoder: " + ffmpegErrorText(ret);
        return false;
    }
    // The sample count, format and layout have to be set before av_frame_get_buffer(), which sizes
    // the planes from them.
    m_frame->nb_samples = kBlockFrames;
    m_frame->format = AV_SAMPLE_FMT_FLTP;
    av_channel_layout_copy(&m_frame->ch_layout, &m_codec->ch_layout);
    m_frame->sample_rate = 44100;
    ret = av_frame_get_buffer(m_frame, 0);
    if (ret < 0) {
        close();
        error = "cannot make the encoder's buffer: " + ffmpegErrorText(ret);
        return false;
    }
    m_pts = 0;
    m_flushed = false;
    return true;
}

// Each libav call accepts null and nulls its pointer, so this also works on a half-opened encoder
// and when repeated. The handler stays set.
void AacEncoder::close() {
    av_packet_free(&m_packet);
    av_frame_free(&m_frame);
    avcodec_free_context(&m_codec);
}

int AacEncoder::encode(const int16_t* frames, int frameCount) {
    if (!m_codec || m_flushed || !frames || frameCount <= 0)
        return 0;
    int delivered = 0;
    // 2,500 frames become blocks of 1,024, 1,024 and 452; the offset is doubled because a frame is
    // two samples. Nothing is carried over to the next call.
    for (int done = 0; done < frameCount; done += kBlockFrames)
        delivered += encodeBlock(frames + done * 2, std::min(kBlockFrames, frameCount - done));
    return delivered;
}

int AacEncoder::encodeBlock(const int16_t* frames, int frameCount) {
    // The encoder has given the frame's buffer back by now, so this makes no copy.
    if (av_frame_make_writable(m_frame) < 0)
        return 0;
    auto planes = reinterpret_cast<float* const*>(m_frame->extended_data);
    toPlanarFloat(frames, frameCount, 2, planes);
    // The planes are reused, so without this a short block would end in samples of an earlier one.
    for (int c = 0; c < 2; ++c)
        std::fill(planes[c] + frameCount, planes[c] + kBlockFrames, 0.0f);
    m_frame->pts = m_pts;
    // Counts a full block even for short input, because the padding is encoded too.
    m_pts += kBlockFrames;
    if (avcodec_send_frame(m_codec, m_frame) < 0)
        return 0;
    return drain();
}

int AacEncoder::flush() {
    if (!m_codec || m_flushed)
        return 0;
    m_flushed = true;
    avcodec_send_frame(m_codec, nullptr);
    return drain();
}

int AacEncoder::drain() {
    int delivered = 0;
    // A block may yield no packet yet, since the encoder holds input back. The loop ends when it
    // wants more input or, after flush(), has nothing left.
    while (avcodec_receive_packet(m_codec, m_packet) == 0) {
        int payload = m_packet->size;
        // An AAC-LC stereo frame never exceeds 1,536 bytes; anything larger is not passed on.
        if (payload > 0 && payload <= kMaxPayloadBytes) {
            writeAdtsHeader(m_adts.data(), kHeaderBytes + payload);
            std::memcpy(m_adts.data() + kHeaderBytes, m_packet->data, static_cast<size_t>(payload));
            if (m_handler)
                m_handler(m_adts.data(), kHeaderBytes + payload);
            ++delivered;
        }
        av_packet_unref(m_packet);
    }
    return delivered;
}

// The 13-bit length is spread over h[3], h[4] and h[5]. For 391 bytes they get 0, 48 and 7, which
// makes the bytes 0x80, 0x30 and 0xFF.
void AacEncoder::writeAdtsHeader(uint8_t* h, int frameLength) {
    const int profile = 1;            // AAC LC (object type 2, minus one)
    const int samplingIndex = 4;      // 44,100 Hz
    const int channelConfig = 2;      // stereo
    const int bufferFullness = 0x7FF; // variable bit rate
    h[0] = 0xFF;                      // syncword 0xFFF ...
    h[1] = 0xF1;                      // ... MPEG-4, layer 0, protection absent
    h[2] = static_cast<uint8_t>((profile << 6) | (samplingIndex << 2) | (channelConfig >> 2));
    h[3] = static_cast<uint8_t>(((channelConfig & 3) << 6) | ((frameLength >> 11) & 0x03));
    h[4] = static_cast<uint8_t>((frameLength >> 3) & 0xFF);
    h[5] = static_cast<uint8_t>(((frameLength & 0x07) << 5) | (bufferFullness >> 6));
    h[6] = static_cast<uint8_t>(((bufferFullness & 0x3F) << 2) | 0); // one raw data block
}

void AacEncoder::toPlanarFloat(const int16_t* frames, int frameCount, int channels, float* const* planes) {
    for (int i = 0; i < frameCount; ++i) {
        // Maps -32768 to exactly -1.0 and 32767 to just under 1.0.
        for (int c = 0; c < channels; ++c)
            planes[c][i] = static_cast<float>(frames[i * channels + c]) / 32768.0f;
    }
}

} // namespace platform
