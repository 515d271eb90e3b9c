#pragma once

#include "platform/audio/AudioOutputEngine.h"
#include "platform/audio/PcmRing.h"

#include <atomic>
#include <cstdint>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <thread>

namespace platform {

// Plays the sound of a live RTMP stream. The stream is opened with
// libavformat on a thread of the player's own, its audio decoded by a
// LiveSoundDecoder to the output engine's 44.1 kHz stereo, and handed to the
// engine through a lock-free ring.
//
// Only "rtmp://" addresses are opened, and libavformat may use no protocol
// but rtmp and tcp: the address comes from the service, and must not make the
// player read local files or other hosts' pages.
//
// Each change of the playback state is posted on the main queue as
// kPlaybackStateDidChangeNotification with the player as its object:
// Playing once the first decoded sound reaches the output, Stopped when the
// stream ends, fails or is stopped. Control calls come from the main thread.
class LiveStreamPlayer : public std::enable_shared_from_this<LiveStreamPlayer> {
public:
    enum class PlaybackState : int { Stopped = 0, Playing = 1, Paused = 2, Interrupted = 3 };
    static constexpr const char* kPlaybackStateDidChangeNotification =
        "LiveStreamPlayerPlaybackStateDidChange";
    static constexpr int kSampleRate = 44100;
    static constexpr int kChannels = 2;

    // What the player opens the stream with: format and protocol options by name.
    class Options {
    public:
        // Whether the sound pauses while the app is in the background.
        bool pauseInBackground = true;

        void setFormatOptionIntValue(const std::string& name, int64_t value) { m_integers[name] = value; }
        void setFormatOptionValue(const std::string& name, const std::string& value) {
            m_texts[name] = value;
        }
        const std::map<std::string, int64_t>& integers() const { return m_integers; }
        const std::map<std::string, std::string>& texts() const { return m_texts; }

    private:
        std::map<std::string, int64_t> m_integers;
        std::map<std::string, std::string> m_texts;
    };

    static std::shared_ptr<LiveStreamPlayer> playerWithContentURL(const std::string& url, Options options);
    // Shuts down.
    ~LiveStreamPlayer();
    LiveStreamPlayer(const LiveStreamPlayer&) = delete;
    LiveStreamPlayer& operator=(const LiveStreamPlayer&) = delete;

    // Starts opening the stream; false, with lastError(), for an address that is not "rtmp://".
    bool prepareToPlay();
    // Sound goes to the output from now on, as soon as it arrives.
    void play();
    // Silences the output and ends reading; the state becomes Stopped.
    void stop();
    // Stops, aborts a blocking open or read and joins the reading thread.
    void shutdown();

    PlaybackState playbackState() const { return m_state; }
    const std::string& url() const { return m_url; }
    // Why the stream could not be opened or ended; empty while all is well.
    std::string lastError() const;
    // Frames decoded so far, on any thread.
    int64_t decodedFrames() const { return m_decoded.load(std::memory_order_acquire); }

    static bool isRtmpAddress(const std::string& url);

private:
    struct Stream;

    LiveStreamPlayer(std::string url, Options options);
    void run();
    // Decodes until the stream ends or the player is stopped; the ending's reason, empty when stopped.
    std::string decodeAll(Stream& stream);
    bool writeToRing(const int16_t* frames, size_t count);
    void render(int16_t* output, int frames);
    void announceHeard();
    void setState(PlaybackState state);
    void postStateOnMain(PlaybackState state);
    void setError(const std::string& error);
    static int interrupted(void* self);

    std::string m_url;
    Options m_options;
    PlaybackState m_state = PlaybackState::Stopped;
    PcmRing m_ring{kSampleRate * 2, kChannels};
    AudioOutputEngine::SourceId m_source = 0;
    std::thread m_thread;
    std::atomic<bool> m_abort{false};
    std::atomic<bool> m_playing{false};
    // Raised by the render thread when sound first went out; posted by the reading thread.
    std::atomic<bool> m_heard{false};
    std::atomic<bool> m_heardPosted{false};
    std::atomic<int64_t> m_decoded{0};
    mutable std::mutex m_errorMutex;
    std::string m_error;
};

} // namespace platform
