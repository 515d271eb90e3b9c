#include "devservice/server/RoomToneSinger.h"

#include "platform/audio/FfmpegLog.h"

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
}

#include <chrono>
#include <cmath>

namespace devservice {

namespace {

constexpr int kSingerRate = 44100;
constexpr double kSingerAmplitude = 0.5;
// How long a stopped singer waits for a stalled stream to take its last frames.
constexpr int64_t kLastFramesPatience = 1'000'000'000;

int64_t steadyNanoseconds() {
    return std::chrono::duration_cast<std::chrono::nanoseconds>(
               std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

// What one publishing holds, freed in any order of failure.
struct TonePublishing {
    AVFormatContext* format = nullptr;
    AVCodecContext* codec = nullptr;
    AVFrame* frame = nullptr;
    AVPacket* packet = nullptr;
    // Hands the encoder's packets to the stream, counting them; false once
    // the stream refuses one.
    bool sendPackets(AVStream* stream, std::atomic<uint64_t>& sent) {
        while (avcodec_receive_packet(codec, packet) == 0) {
            av_packet_rescale_ts(packet, codec->time_base, stream->time_base);
            packet->stream_index = stream->index;
            if (av_interleaved_write_frame(format, packet) < 0)
                return false;
            ++sent;
        }
        return true;
    }
    ~TonePublishing() {
        if (format && format->pb)
            avio_closep(&format->pb);
        avformat_free_context(format);
        avcodec_free_context(&codec);
        av_frame_free(&frame);
        av_packet_free(&packet);
    }
};

} // namespace

RoomToneSinger::RoomToneSinger(std::string url, double hz) : m_url(std::move(url)), m_hz(hz) {
    m_thread = std::thread([this] { run(); });
}

RoomToneSinger::~RoomToneSinger() {
    stop();
}

void RoomToneSinger::stop() {
    m_giveUpAt = steadyNanoseconds() + kLastFramesPatience;
    m_quit = true;
    if (m_thread.joinable())
        m_thread.join();
}

int RoomToneSinger::interrupted(void* self) {
    auto* singer = static_cast<RoomToneSinger*>(self);
    return singer->m_quit && steadyNanoseconds() > singer->m_giveUpAt ? 1 : 0;
}

void RoomToneSinger::run() {
    platform::FfmpegLog::install();
    TonePublishing p;
    const AVCodec* aac = avcodec_find_encoder(AV_CODEC_ID_AAC);
    if (!aac || avformat_alloc_output_context2(&p.format, nullptr, "flv", m_url.c_str()) < 0) {
        m_failed = true;
        return;
    }
    p.format->interrupt_callback = {&RoomToneSinger::interrupted, this};
    p.codec = avcodec_alloc_context3(aac);
    p.codec->sample_rate = kSingerRate;
    p.codec->sample_fmt = AV_SAMPLE_FMT_FLTP;
    p.codec->bit_rate = 64000;
    p.codec->time_base = {1, kSingerRate};
    av_channel_layout_default(&p.codec->ch_layout, 2);
    p.codec->flags |= AV_CODEC_FLAG_GLOBAL_HEADER;
    AVStream* stream = avformat_new_stream(p.format, nullptr);
    AVDictionary* options = nullptr;
    av_dict_set(&options, "rtmp_live", "live", 0);
    bool opened = stream && avcodec_open2(p.codec, aac, nullptr) >= 0 &&
                        avcodec_parameters_from_context(stream->codecpar, p.codec) >= 0 &&
                        avio_open2(&p.format->pb, m_url.c_str(), AVIO_FLAG_WRITE,
                                   &p.format->interrupt_callback, &options) >= 0;
    av_dict_free(&options);
    AVDictionary* muxing = nullptr;
    // A live stream cannot be sought back into, so the muxer leaves the
    // header's duration and size alone instead of failing to rewrite them.
    av_dict_set(&muxing, "flvflags", "no_duration_filesize", 0);
    opened = opened && avformat_write_header(p.format, &muxing) >= 0;
    av_dict_free(&muxing);
    if (!opened) {
        m_failed = !m_quit;
        return;
    }
    p.frame = av_frame_alloc();
    p.packet = av_packet_alloc();
    p.frame->nb_samples = p.codec->frame_size;
    p.frame->format = p.codec->sample_fmt;
    av_channel_layout_copy(&p.frame->ch_layout, &p.codec->ch_layout);
    av_frame_get_buffer(p.frame, 0);

    // Each frame is due when its first sample would sound, counted from the start.
    const auto start = std::chrono::steady_clock::now();
    for (int64_t sample = 0; !m_quit; sample += p.frame->nb_samples) {
        av_frame_make_writable(p.frame);
        for (int i = 0; i < p.frame->nb_samples; ++i) {
            const float value = static_cast<float>(
                kSingerAmplitude * std::sin(2 * M_PI * m_hz * double(sample + i) / kSingerRate));
            for (int c = 0; c < 2; ++c)
                reinterpret_cast<float*>(p.frame->extended_data[c])[i] = value;
        }
        p.frame->pts = sample;
        if (avcodec_send_frame(p.codec, p.frame) < 0)
            break;
        if (!p.sendPackets(stream, m_sent)) {
            m_failed = !m_quit;
            return;
        }
        std::this_thread::sleep_until(start + std::chrono::duration<double>(double(sample) / kSingerRate));
    }
    // The encoder holds the last frames back until it is told the tone ends;
    // they go out before the stream closes.
    avcodec_send_frame(p.codec, nullptr);
    if (p.sendPackets(stream, m_sent))
        av_write_trailer(p.format);
}

} // namespace devservice
