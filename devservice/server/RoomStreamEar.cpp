/*
 * Plays a live stream on a thread of its own, decodes it and counts what each tenth of a second
 * sounds like. The constructor starts the thread; run opens the stream and passes each decoded
 * frame to listen, which fills windows and sorts them. The counts are shared under the mutex,
 * while the partly filled window belongs to the thread alone. stop raises a flag that also breaks
 * off blocking network calls, then joins.
 */
#include "devservice/server/RoomStreamEar.h"

#include "devservice/content/ToneMeter.h"
#include "platform/audio/FfmpegLog.h"

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
}

#include <algorithm>
#include <cmath>
#include <iterator>

namespace devservice {

namespace {

constexpr int kEarRate = 44100;
constexpr size_t kEarWindow = kEarRate / 10;
constexpr double kQuietRms = 0.005;
constexpr double kSungRms = 0.02;
constexpr size_t kSungWindowsForATake = 10;

// The decoder of the singer's frames: AAC-LC at 44.1 kHz in stereo, which a
// stream without a sequence header does not say.
AVCodecContext* openEarDecoder() {
    static constexpr uint8_t kLowComplexity44kStereo[] = {0x12, 0x10};
    const AVCodec* aac = avcodec_find_decoder(AV_CODEC_ID_AAC);
    AVCodecContext* codec = aac ? avcodec_alloc_context3(aac) : nullptr;
    if (!codec)
        return nullptr;
    // The context frees its extradata itself, so this must come from FFmpeg's allocator; the
    // zeroed padding is there because its readers may run past the end.
    codec->extradata =
        static_cast<uint8_t*>(av_mallocz(sizeof kLowComplexity44kStereo + AV_INPUT_BUFFER_PADDING_SIZE));
    std::copy(std::begin(kLowComplexity44kStereo), std::end(kLowComplexity44kStereo), codec->extradata);
    codec->extradata_size = sizeof kLowComplexity44kStereo;
    if (avcodec_open2(codec, aac, nullptr) < 0)
        avcodec_free_context(&codec);
    return codec;
}

} // namespace

RoomStreamEar::RoomStreamEar(std::string url, double toneHz) : m_url(std::move(url)), m_toneHz(toneHz) {
    m_thread = std::thread([this] { run(); });
}

RoomStreamEar::~RoomStreamEar() {
    stop();
}

void RoomStreamEar::stop() {
    m_quit = true;
    if (m_thread.joinable())
        m_thread.join();
}

RoomStreamEar::Heard RoomStreamEar::heard() const {
    std::lock_guard lock(m_mutex);
    return m_heard;
}

// With 12 sung windows, one tone window still passes (10 <= 12) but two do not (20 > 12).
bool RoomStreamEar::heardASungTake(const Heard& heard) {
    return heard.sung >= kSungWindowsForATake && heard.tone * 10 <= heard.sung;
}

nlohmann::json RoomStreamEar::toJson(const Heard& heard) {
    return {{"packets", heard.packets}, {"windows", heard.windows}, {"quiet", heard.quiet},
            {"tone", heard.tone},       {"sung", heard.sung},       {"take", heardASungTake(heard)}};
}

// FFmpeg calls this while it blocks; 1 makes it give up, so stop need not wait for the stream.
int RoomStreamEar::interrupted(void* self) {
    return static_cast<RoomStreamEar*>(self)->m_quit ? 1 : 0;
}

void RoomStreamEar::run() {
    platform::FfmpegLog::install();
    AVFormatContext* format = avformat_alloc_context();
    // Set before opening, so that stop can also break off a connection attempt.
    format->interrupt_callback = {&RoomStreamEar::interrupted, this};
    AVDictionary* options = nullptr;
    av_dict_set(&options, "rtmp_live", "live", 0);
    av_dict_set(&options, "protocol_whitelist", "rtmp,tcp", 0);
    const int opened = avformat_open_input(&format, m_url.c_str(), nullptr, &options);
    av_dict_free(&options);
    AVCodecContext* codec = opened >= 0 ? openEarDecoder() : nullptr;
    if (!codec) {
        // An opening cut short by stop is no failure. A failed avformat_open_input has already
        // freed format, so only an opened one is closed below.
        m_failed = !m_quit;
        if (opened >= 0)
            avformat_close_input(&format);
        return;
    }
    AVPacket* packet = av_packet_alloc();
    AVFrame* frame = av_frame_alloc();
    std::vector<float> samples;
    while (!m_quit && av_read_frame(format, packet) >= 0) {
        {
            std::lock_guard lock(m_mutex);
            ++m_heard.packets;
        }
        if (avcodec_send_packet(codec, packet) >= 0)
            while (avcodec_receive_frame(codec, frame) == 0) {
                // The left channel, planar floats.
                const float* left = reinterpret_cast<const float*>(frame->extended_data[0]);
                samples.assign(left, left + frame->nb_samples);
                listen(samples);
            }
        av_packet_unref(packet);
    }
    av_frame_free(&frame);
    av_packet_free(&packet);
    avcodec_free_context(&codec);
    avformat_close_input(&format);
}

// Frames and windows need not line up: with 1024-sample frames the fifth completes a window at its
// 314th sample, and its other 710 start the next.
void RoomStreamEar::listen(const std::vector<float>& samples) {
    for (float sample : samples) {
        m_window.push_back(sample);
        if (m_window.size() < kEarWindow)
            continue;
        const double rms = content::ToneMeter::rms(m_window);
        // A pure tone of amplitude A has an RMS of A/√2: the tone makes up most of what sounds.
        const bool tone =
            content::ToneMeter::amplitude(m_window, kEarRate, m_toneHz) > 0.5 * rms * std::sqrt(2.0);
        std::lock_guard lock(m_mutex);
        ++m_heard.windows;
        // The order matters: near silence is quiet whatever the tone test says. A window at RMS
        // 0.01 without the tone counts only in windows, being neither quiet nor loud enough for
        // singing.
        if (rms < kQuietRms)
            ++m_heard.quiet;
        else if (tone)
            ++m_heard.tone;
        else if (rms >= kSungRms)
            ++m_heard.sung;
        m_window.clear();
    }
}

} // namespace devservice
