#include "platform/media/LiveStreamPlayer.h"

#include "platform/audio/FfmpegError.h"
#include "platform/audio/FfmpegLog.h"
#include "platform/foundation/DispatchQueue.h"
#include "platform/foundation/NSNotificationCenter.h"
#include "platform/ui/UIApplication.h"

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/channel_layout.h>
#include <libavutil/opt.h>
#include <libswresample/swresample.h>
}

#include <cstring>
#include <vector>

namespace platform {

// What the reading thread owns of the open stream.
struct LiveStreamPlayer::Stream {
    AVFormatContext* format = nullptr;
    AVCodecContext* codec = nullptr;
    SwrContext* swr = nullptr;
    AVPacket* packet = nullptr;
    AVFrame* frame = nullptr;
    int index = -1;
    std::vector<int16_t> converted;

    ~Stream() {
        av_frame_free(&frame);
        av_packet_free(&packet);
        swr_free(&swr);
        avcodec_free_context(&codec);
        avformat_close_input(&format);
    }
};

std::shared_ptr<LiveStreamPlayer> LiveStreamPlayer::playerWithContentURL(const std::string& url,
                                                                         Options options) {
    auto player = std::shared_ptr<LiveStreamPlayer>(new LiveStreamPlayer(url, std::move(options)));
    if (player->m_options.pauseInBackground) {
        std::weak_ptr<LiveStreamPlayer> weak = player;
        auto& center = NSNotificationCenter::defaultCenter();
        center.addObserver(weak, UIApplicationDidEnterBackgroundNotification, [weak](const NSNotification&) {
            if (auto self = weak.lock(); self && self->m_state == PlaybackState::Playing) {
                self->m_playing.store(false, std::memory_order_release);
                AudioOutputEngine::shared().removeSource(self->m_source);
                self->m_source = 0;
                self->setState(PlaybackState::Paused);
            }
        });
        center.addObserver(weak, UIApplicationWillEnterForegroundNotification, [weak](const NSNotification&) {
            if (auto self = weak.lock(); self && self->m_state == PlaybackState::Paused) {
                self->m_heard.store(false, std::memory_order_release);
                self->m_heardPosted.store(false, std::memory_order_release);
                self->play();
            }
        });
    }
    return player;
}

LiveStreamPlayer::LiveStreamPlayer(std::string url, Options options)
    : m_url(std::move(url)), m_options(std::move(options)) {}

LiveStreamPlayer::~LiveStreamPlayer() {
    shutdown();
}

bool LiveStreamPlayer::isRtmpAddress(const std::string& url) {
    return url.rfind("rtmp://", 0) == 0 && url.size() > 7;
}

bool LiveStreamPlayer::prepareToPlay() {
    if (m_thread.joinable())
        return true;
    if (!isRtmpAddress(m_url)) {
        setError("not an rtmp:// address: " + m_url);
        return false;
    }
    m_abort.store(false, std::memory_order_release);
    m_thread = std::thread([this] { run(); });
    return true;
}

void LiveStreamPlayer::play() {
    if (m_source != 0 || !m_thread.joinable() || m_abort.load(std::memory_order_acquire))
        return;
    m_source = AudioOutputEngine::shared().addSource(
        [this](const int16_t*, int16_t* output, int frames) { render(output, frames); });
    if (m_source == 0)
        setError("no sound output: " + AudioOutputEngine::shared().lastError());
    m_playing.store(m_source != 0, std::memory_order_release);
}

void LiveStreamPlayer::stop() {
    m_abort.store(true, std::memory_order_release);
    m_playing.store(false, std::memory_order_release);
    // A reader waiting for room in the ring wakes and sees the abort.
    m_ring.progress().fetch_add(1, std::memory_order_acq_rel);
    m_ring.progress().notify_all();
    if (m_source != 0) {
        AudioOutputEngine::shared().removeSource(m_source);
        m_source = 0;
    }
    if (m_state != PlaybackState::Stopped)
        setState(PlaybackState::Stopped);
}

void LiveStreamPlayer::shutdown() {
    stop();
    if (m_thread.joinable())
        m_thread.join();
    NSNotificationCenter::defaultCenter().removeObserver(this);
}

std::string LiveStreamPlayer::lastError() const {
    std::lock_guard lock(m_errorMutex);
    return m_error;
}

void LiveStreamPlayer::setError(const std::string& error) {
    std::lock_guard lock(m_errorMutex);
    m_error = error;
}

int LiveStreamPlayer::interrupted(void* self) {
    return static_cast<LiveStreamPlayer*>(self)->m_abort.load(std::memory_order_acquire) ? 1 : 0;
}

void LiveStreamPlayer::run() {
    FfmpegLog::install();
    static std::once_flag network;
    std::call_once(network, [] { avformat_network_init(); });
    Stream stream;
    std::string ending = [&]() -> std::string {
        stream.format = avformat_alloc_context();
        if (!stream.format)
            return "out of memory";
        stream.format->interrupt_callback.callback = &LiveStreamPlayer::interrupted;
        stream.format->interrupt_callback.opaque = this;
        AVDictionary* options = nullptr;
        for (const auto& [name, value] : m_options.integers())
            av_dict_set_int(&options, name.c_str(), value, 0);
        for (const auto& [name, value] : m_options.texts())
            av_dict_set(&options, name.c_str(), value.c_str(), 0);
        av_dict_set(&options, "protocol_whitelist", "rtmp,tcp", 0);
        int opened = avformat_open_input(&stream.format, m_url.c_str(), nullptr, &options);
        av_dict_free(&options);
        if (opened < 0)
            return "cannot open the stream: " + ffmpegErrorText(opened);
        if (int found = avformat_find_stream_info(stream.format, nullptr); found < 0)
            return "cannot read the stream: " + ffmpegErrorText(found);
        const AVCodec* decoder = nullptr;
        stream.index = av_find_best_stream(stream.format, AVMEDIA_TYPE_AUDIO, -1, -1, &decoder, 0);
        if (stream.index < 0 || !decoder)
            return "the stream carries no sound";
        stream.codec = avcodec_alloc_context3(decoder);
        if (!stream.codec ||
            avcodec_parameters_to_context(stream.codec, stream.format->streams[stream.index]->codecpar) < 0 ||
            !describeRawAac(stream.codec) || avcodec_open2(stream.codec, decoder, nullptr) < 0)
            return "cannot decode the stream's sound";
        stream.packet = av_packet_alloc();
        stream.frame = av_frame_alloc();
        return decodeAll(stream);
    }();
    if (m_abort.load(std::memory_order_acquire))
        return;
    setError(ending.empty() ? "the stream ended" : ending);
    // Reading is over; what is left in the ring still plays.
    postStateOnMain(PlaybackState::Stopped);
}

std::string LiveStreamPlayer::decodeAll(Stream& stream) {
    while (!m_abort.load(std::memory_order_acquire)) {
        announceHeard();
        int read = av_read_frame(stream.format, stream.packet);
        if (read < 0)
            return read == AVERROR_EOF ? "the stream ended"
                                       : "the stream broke off: " + ffmpegErrorText(read);
        bool ours = stream.packet->stream_index == stream.index;
        int sent = ours ? avcodec_send_packet(stream.codec, stream.packet) : 0;
        av_packet_unref(stream.packet);
        if (sent < 0 && sent != AVERROR(EAGAIN))
            continue; // a damaged packet costs its own sound only
        while (ours && avcodec_receive_frame(stream.codec, stream.frame) == 0) {
            if (!stream.swr) {
                AVChannelLayout stereo = AV_CHANNEL_LAYOUT_STEREO;
                if (swr_alloc_set_opts2(&stream.swr, &stereo, AV_SAMPLE_FMT_S16, kSampleRate,
                                        &stream.frame->ch_layout,
                                        static_cast<AVSampleFormat>(stream.frame->format),
                                        stream.frame->sample_rate, 0, nullptr) < 0 ||
                    swr_init(stream.swr) < 0)
                    return "cannot convert the stream's sound";
            }
            int capacity = swr_get_out_samples(stream.swr, stream.frame->nb_samples);
            stream.converted.resize(static_cast<size_t>(std::max(capacity, 0)) * kChannels);
            auto* out = reinterpret_cast<uint8_t*>(stream.converted.data());
            int frames = swr_convert(stream.swr, &out, capacity,
                                     const_cast<const uint8_t**>(stream.frame->extended_data),
                                     stream.frame->nb_samples);
            av_frame_unref(stream.frame);
            if (frames > 0) {
                m_decoded.fetch_add(frames, std::memory_order_acq_rel);
                if (!writeToRing(stream.converted.data(), static_cast<size_t>(frames)))
                    return {};
            }
        }
    }
    return {};
}

bool LiveStreamPlayer::writeToRing(const int16_t* frames, size_t count) {
    while (count > 0) {
        if (m_abort.load(std::memory_order_acquire))
            return false;
        announceHeard();
        // Until play() the output takes nothing: keep only the newest sound.
        if (!m_playing.load(std::memory_order_acquire) && m_ring.writableFrames() < count)
            m_ring.discard(std::min(count, m_ring.readableFrames()));
        size_t written = m_ring.write(frames, count);
        frames += written * kChannels;
        count -= written;
        if (count > 0) {
            uint32_t seen = m_ring.progress().load(std::memory_order_acquire);
            if (m_ring.writableFrames() == 0)
                m_ring.progress().wait(seen, std::memory_order_acquire);
        }
    }
    return true;
}

void LiveStreamPlayer::render(int16_t* output, int frames) {
    size_t got = m_ring.read(output, static_cast<size_t>(frames));
    std::fill(output + got * kChannels, output + static_cast<size_t>(frames) * kChannels, int16_t(0));
    // The render thread only raises a flag: the reading thread posts it.
    if (got > 0 && !m_heard.load(std::memory_order_relaxed))
        m_heard.store(true, std::memory_order_release);
}

void LiveStreamPlayer::announceHeard() {
    if (m_heard.load(std::memory_order_acquire) && !m_heardPosted.exchange(true, std::memory_order_acq_rel))
        postStateOnMain(PlaybackState::Playing);
}

void LiveStreamPlayer::postStateOnMain(PlaybackState state) {
    std::weak_ptr<LiveStreamPlayer> weak = weak_from_this();
    DispatchQueue::main()->async([weak, state] {
        auto self = weak.lock();
        // Sound heard just before a stop does not make a stopped player play.
        if (!self || (state == PlaybackState::Playing && self->m_source == 0))
            return;
        self->setState(state);
    });
}

void LiveStreamPlayer::setState(PlaybackState state) {
    m_state = state;
    NSNotificationCenter::defaultCenter().postNotificationName(kPlaybackStateDidChangeNotification,
                                                               shared_from_this());
}

bool LiveStreamPlayer::describeRawAac(AVCodecContext* codec) {
    if (codec->codec_id != AV_CODEC_ID_AAC || codec->extradata_size > 0)
        return true;
    // A singer's stream carries raw AAC frames and no sequence header: its
    // FLV tags only say 44.1 kHz stereo AAC. Without a configuration the
    // decoder would not take the frames as AAC-LC, so give it that one.
    static constexpr uint8_t kLowComplexity44kStereo[] = {0x12, 0x10};
    codec->extradata =
        static_cast<uint8_t*>(av_mallocz(sizeof kLowComplexity44kStereo + AV_INPUT_BUFFER_PADDING_SIZE));
    if (!codec->extradata)
        return false;
    std::memcpy(codec->extradata, kLowComplexity44kStereo, sizeof kLowComplexity44kStereo);
    codec->extradata_size = sizeof kLowComplexity44kStereo;
    return true;
}

} // namespace platform
