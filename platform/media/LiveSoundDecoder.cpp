/*
 * Pulls packets from an opened stream and turns its sound into PCM for a sink. After open()
 * returns an empty string, the caller repeats step() until it is false; each call reads one
 * packet, feeds the decoder and lets drain() convert and deliver the frames that are ready. The
 * decoder and resampler keep their state between steps, so packets have to go through one object
 * in order.
 */
#include "platform/media/LiveSoundDecoder.h"

#include "platform/audio/FfmpegError.h"

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/channel_layout.h>
#include <libswresample/swresample.h>
}

#include <algorithm>
#include <cstring>

namespace platform {

// m_format is left alone because the caller owns it.
LiveSoundDecoder::~LiveSoundDecoder() {
    av_frame_free(&m_frame);
    av_packet_free(&m_packet);
    swr_free(&m_swr);
    avcodec_free_context(&m_codec);
}

// After a failure, whatever was allocated stays until the destructor frees it.
std::string LiveSoundDecoder::open(AVFormatContext* format) {
    m_format = format;
    if (int found = avformat_find_stream_info(format, nullptr); found < 0)
        return "cannot read the stream: " + ffmpegErrorText(found);
    const AVCodec* decoder = nullptr;
    m_index = av_find_best_stream(format, AVMEDIA_TYPE_AUDIO, -1, -1, &decoder, 0);
    if (m_index < 0 || !decoder)
        return "the stream carries no sound";
    m_codec = avcodec_alloc_context3(decoder);
    // The order matters: describeRawAac() examines the codec id and configuration copied from the
    // stream, and the decoder needs that configuration when it opens.
    if (!m_codec || avcodec_parameters_to_context(m_codec, format->streams[m_index]->codecpar) < 0 ||
        !describeRawAac(m_codec) || avcodec_open2(m_codec, decoder, nullptr) < 0)
        return "cannot decode the stream's sound";
    m_packet = av_packet_alloc();
    m_frame = av_frame_alloc();
    if (!m_packet || !m_frame)
        return "out of memory";
    return {};
}

bool LiveSoundDecoder::step(const Sink& sink, std::string& ending) {
    int read = av_read_frame(m_format, m_packet);
    if (read < 0) {
        ending = read == AVERROR_EOF ? "the stream ended" : "the stream broke off: " + ffmpegErrorText(read);
        return false;
    }
    // Packets of other streams are read and dropped, so a step can succeed without calling the
    // sink.
    bool ours = m_packet->stream_index == m_index;
    int sent = ours ? avcodec_send_packet(m_codec, m_packet) : 0;
    // The decoder keeps its own reference to the data, so the packet can be emptied for the next
    // read.
    av_packet_unref(m_packet);
    if (!ours || (sent < 0 && sent != AVERROR(EAGAIN)))
        return true; // a damaged packet costs its own sound only
    return drain(sink, ending);
}

bool LiveSoundDecoder::drain(const Sink& sink, std::string& ending) {
    // A packet may give no frame or several.
    while (avcodec_receive_frame(m_codec, m_frame) == 0) {
        // Made at the first decoded frame, when the rate, format and layout are known, then kept
        // because it carries samples over from one frame to the next.
        if (!m_swr) {
            AVChannelLayout stereo = AV_CHANNEL_LAYOUT_STEREO;
            if (swr_alloc_set_opts2(&m_swr, &stereo, AV_SAMPLE_FMT_S16, kSampleRate, &m_frame->ch_layout,
                                    static_cast<AVSampleFormat>(m_frame->format), m_frame->sample_rate, 0,
                                    nullptr) < 0 ||
                swr_init(m_swr) < 0) {
                ending = "cannot convert the stream's sound";
                return false;
            }
        }
        // An upper bound that includes samples held from before. 1,024 frames at 48 kHz come to
        // about 941 at 44.1 kHz.
        int capacity = swr_get_out_samples(m_swr, m_frame->nb_samples);
        m_converted.resize(static_cast<size_t>(std::max(capacity, 0)) * kChannels);
        auto* out = reinterpret_cast<uint8_t*>(m_converted.data());
        int frames = swr_convert(m_swr, &out, capacity, const_cast<const uint8_t**>(m_frame->extended_data),
                                 m_frame->nb_samples);
        // Only after the conversion, which reads the frame's data.
        av_frame_unref(m_frame);
        // The resampler may keep all its input, and then the sink is not called. An empty ending
        // tells a stop by the sink from a failure.
        if (frames > 0 && !sink(m_converted.data(), static_cast<size_t>(frames))) {
            ending.clear();
            return false;
        }
    }
    return true;
}

// Other codecs, and AAC that brings its own configuration, pass through unchanged with true.
bool LiveSoundDecoder::describeRawAac(AVCodecContext* codec) {
    if (codec->codec_id != AV_CODEC_ID_AAC || codec->extradata_size > 0)
        return true;
    // A singer's stream carries raw AAC frames and no sequence header: its
    // FLV tags only say 44.1 kHz stereo AAC. Without a configuration the
    // decoder would not take the frames as AAC-LC, so give it that one.
    static constexpr uint8_t kLowComplexity44kStereo[] = {0x12, 0x10};
    // Comes from libav's allocator because avcodec_free_context() frees it. The zeroed padding is
    // there for readers that run past the end, and is not counted in extradata_size.
    codec->extradata =
        static_cast<uint8_t*>(av_mallocz(sizeof kLowComplexity44kStereo + AV_INPUT_BUFFER_PADDING_SIZE));
    if (!codec->extradata)
        return false;
    std::memcpy(codec->extradata, kLowComplexity44kStereo, sizeof kLowComplexity44kStereo);
    codec->extradata_size = sizeof kLowComplexity44kStereo;
    return true;
}

} // namespace platform
