#pragma once

#include "platform/audio/AudioFileReader.h"
#include "platform/audio/PcmRing.h"

#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <thread>

namespace platform {

// A file decoded ahead on a thread of its own into a PcmRing, read from the
// render thread. read() never decodes, blocks, locks or allocates; it returns
// fewer frames at the end of what was asked for (or when the decoder is
// behind, which is counted as an underrun). Frames are in the stream format.
//
// Control calls (start, stop, filters) come from any thread but the render
// thread. They briefly shut the render side out with two atomics: the render
// side never waits for them, it reads nothing while they run.
class StreamingPcmReader {
public:
    struct Options {
        size_t ringFrames = 16384;
        size_t blockFrames = 1024;
        // Without a decoder thread nothing decodes ahead by itself: each
        // waitUntilBuffered decodes on its caller's thread until the wait
        // would end (for a caller that reads a file through at once).
        bool decoderThread = true;
    };
    // Runs on the decoder thread over each block before it enters the ring.
    using Filter = std::function<void(int16_t* frames, size_t frameCount)>;
    // Runs on the decoder thread once the render side has taken the last frame of a plan.
    using EndHandler = std::function<void(uint64_t generation)>;

    static std::unique_ptr<StreamingPcmReader> open(const std::string& path, std::string& error);
    static std::unique_ptr<StreamingPcmReader> open(const std::string& path, std::string& error,
                                                    Options options);
    static std::unique_ptr<StreamingPcmReader> open(std::unique_ptr<AudioFileReader> reader, Options options);
    ~StreamingPcmReader();
    StreamingPcmReader(const StreamingPcmReader&) = delete;
    StreamingPcmReader& operator=(const StreamingPcmReader&) = delete;

    int64_t lengthFrames() const { return m_lengthFrames; }
    double durationSeconds() const { return static_cast<double>(m_lengthFrames) / 44100.0; }

    // Decodes frames [startFrame, startFrame + frameCount) (frameCount < 0: to the
    // end of the file), then the whole file `loops` more times (−1: forever).
    // Drops whatever was decoded before. Returns the new generation.
    uint64_t start(int64_t startFrame, int64_t frameCount = -1, int loops = 0);
    // Decodes nothing more and drops what was decoded.
    void stop();
    // Waits (not on the render thread) until `frames` frames are decoded (at most what the ring is
    // sure to hold: its capacity less a block, and one frame) or the plan is fully decoded.
    // Without a decoder thread it decodes them itself, and ends early when the decoder is held.
    void waitUntilBuffered(size_t frames);

    void setFilter(Filter filter);
    void setEndHandler(EndHandler handler);

    // Render side.
    size_t read(int16_t* frames, size_t count);
    // Whether a read of `frames` frames would be served without an underrun.
    bool canRead(size_t frames) const;
    bool isActive() const { return m_active.load(std::memory_order_acquire); }
    // The plan is decoded and every frame of it has been read.
    bool isFinished() const;
    uint64_t underruns() const { return m_underruns.load(std::memory_order_relaxed); }
    uint64_t generation() const { return m_generation.load(std::memory_order_acquire); }

    // Tests: while held, the decoder decodes nothing (a decoder that cannot keep up).
    void holdDecoderForTesting(bool held);

private:
    StreamingPcmReader(std::unique_ptr<AudioFileReader> reader, Options options);
    void decoderLoop();
    // One step of decoder work and the end reported if it came; false when there was nothing to do.
    bool decodeOnce();
    // One step of decoder work under m_decodeMutex; false when there was nothing to do.
    bool decodeStep();
    void reportEnd();
    // Keeps the render side out while the ring and the plan change.
    void freezeRenderSide();
    void thawRenderSide();
    void wake();

    std::unique_ptr<AudioFileReader> m_reader;
    Options m_options;
    PcmRing m_ring;
    int64_t m_lengthFrames = 0;
    std::vector<int16_t> m_block;

    std::mutex m_decodeMutex; // decoder thread and control calls only
    int64_t m_remaining = 0;  // frames left in the current pass, −1 to the end of the file
    int m_loopsLeft = 0;
    int64_t m_passFrames = 0;
    bool m_passFromStart = true;
    Filter m_filter;
    EndHandler m_endHandler;
    uint64_t m_reportedGeneration = 0;

    std::atomic<bool> m_active{false};
    std::atomic<bool> m_decodedAll{false};
    std::atomic<bool> m_frozen{false};
    std::atomic<bool> m_renderBusy{false};
    std::atomic<bool> m_held{false};
    std::atomic<bool> m_quit{false};
    std::atomic<uint64_t> m_generation{0};
    std::atomic<uint64_t> m_drainedGeneration{0};
    std::atomic<uint64_t> m_underruns{0};
    std::thread m_thread;
};

} // namespace platform
