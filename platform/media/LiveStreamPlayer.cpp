/*
 * Runs a reading thread that opens the stream, decodes it and pushes the frames into the ring,
 * while the output engine pulls them out through render(). prepareToPlay() has to come before
 * play(), which does nothing without a reading thread. The two sides meet in the ring and in a few
 * atomic flags. m_state and m_source are plain fields for the main thread, so the reader reports a
 * new state through the main queue. stop() raises m_abort, which the reader's loops and
 * libavformat's interrupt callback check, and shutdown() then joins the thread.
 */
#include "platform/media/LiveStreamPlayer.h"

#include "platform/audio/FfmpegError.h"
#include "platform/audio/FfmpegLog.h"
#include "platform/foundation/DispatchQueue.h"
#include "platform/foundation/NSNotificationCenter.h"
#include "platform/media/LiveSoundDecoder.h"
#include "platform/ui/UIApplication.h"

extern "C" {
#include <libavformat/avformat.h>
#include <libavutil/opt.h>
}

#include <algorithm>

namespace platform {

// What the reading thread owns of the open stream.
struct LiveStreamPlayer::Stream {
    AVFormatContext* format = nullptr;
    LiveSoundDecoder sound;

    // This body runs before the members are destroyed, so the format closes while `sound` still
    // exists. A null pointer, as a failed open leaves it, is accepted.
    ~Stream() { avformat_close_input(&format); }
};

std::shared_ptr<LiveStreamPlayer> LiveStreamPlayer::playerWithContentURL(const std::string& url,
                                                                         Options options) {
    auto player = std::shared_ptr<LiveStreamPlayer>(new LiveStreamPlayer(url, std::move(options)));
    if (player->m_options.pauseInBackground) {
        // The observers hold the player weakly and so do not keep it alive. They are added here
        // and not in the constructor, where no shared pointer owns the player yet.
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
            // Paused is set only by the handler above, so a player stopped in the meantime stays
            // silent. Both flags are cleared while no source renders, which lets the next sound
            // heard post Playing again.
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

// Leaves m_state alone: Playing follows only when render() has delivered decoded sound. A call
// while a source is already registered changes nothing.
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
    // The abort is stored before the counter moves. In the other order a woken reader could miss
    // it and go back to waiting.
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

// libavformat polls this while it blocks; a nonzero result makes it give up, so stop() can cut
// short a connect or a read.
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
        // The context is allocated by hand so that the callback is in place before
        // avformat_open_input() starts connecting.
        stream.format->interrupt_callback.callback = &LiveStreamPlayer::interrupted;
        stream.format->interrupt_callback.opaque = this;
        AVDictionary* options = nullptr;
        for (const auto& [name, value] : m_options.integers())
            av_dict_set_int(&options, name.c_str(), value, 0);
        for (const auto& [name, value] : m_options.texts())
            av_dict_set(&options, name.c_str(), value.c_str(), 0);
        // Set after the caller's options, so an entry of the same name among them is overwritten.
        av_dict_set(&options, "protocol_whitelist", "rtmp,tcp", 0);
        // On failure this frees the context and nulls the pointer. The options it did not use stay
        // in the dictionary, which is why that is freed on both outcomes.
        int opened = avformat_open_input(&stream.format, m_url.c_str(), nullptr, &options);
        av_dict_free(&options);
        if (opened < 0)
            return "cannot open the stream: " + ffmpegErrorText(opened);
        if (std::string why = stream.sound.open(stream.format); !why.empty())
            return why;
        return decodeAll(stream);
    }();
    // An aborted read is no failure: the error text stays as it was and stop() deals with the
    // state.
    if (m_abort.load(std::memory_order_acquire))
        return;
    setError(ending.empty() ? "the stream ended" : ending);
    // Reading is over; what is left in the ring still plays.
    postStateOnMain(PlaybackState::Stopped);
}

std::string LiveStreamPlayer::decodeAll(Stream& stream) {
    const LiveSoundDecoder::Sink toRing = [this](const int16_t* frames, size_t count) {
        m_decoded.fetch_add(static_cast<int64_t>(count), std::memory_order_acq_rel);
        return writeToRing(frames, count);
    };
    std::string ending;
    while (!m_abort.load(std::memory_order_acquire)) {
        announceHeard();
        if (!stream.sound.step(toRing, ending))
            return ending;
    }
    return {};
}

// Returns false only on an abort. While playing, a full ring (88,200 frames, two seconds) blocks
// the reader, which paces decoding to the output. While not playing, the oldest frames are dropped
// to make room.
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
            // The counter is read before the room is checked. If it moves between the check and
            // the wait, wait() sees a value other than `seen` and returns at once, so that wake-up
            // is not lost.
            uint32_t seen = m_ring.progress().load(std::memory_order_acquire);
            if (m_ring.writableFrames() == 0)
                m_ring.progress().wait(seen, std::memory_order_acquire);
        }
    }
    return true;
}

// Fills the whole buffer even when the ring runs short. With 512 frames asked for and 300 read,
// samples 600 to 1023 become silence.
void LiveStreamPlayer::render(int16_t* output, int frames) {
    size_t got = m_ring.read(output, static_cast<size_t>(frames));
    std::fill(output + got * kChannels, output + static_cast<size_t>(frames) * kChannels, int16_t(0));
    // The render thread only raises a flag: the reading thread posts it.
    if (got > 0 && !m_heard.load(std::memory_order_relaxed))
        m_heard.store(true, std::memory_order_release);
}

// The exchange lets one call through for each time the flags are cleared, though this runs for
// every decoding step and write.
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
    // The state changes before the notification goes out, so an observer that asks playbackState()
    // gets the new one.
    m_state = state;
    NSNotificationCenter::defaultCenter().postNotificationName(kPlaybackStateDidChangeNotification,
                                                               shared_from_this());
}

} // namespace platform
