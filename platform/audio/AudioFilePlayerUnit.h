#pragma once

#include "platform/audio/AudioGraphUnit.h"
#include "platform/audio/StreamingPcmReader.h"

#include <atomic>
#include <functional>
#include <memory>
#include <mutex>
#include <string>

namespace platform {

// Plays one region of a file into output bus 0. The file is decoded on the
// reader's own thread; render() only takes frames from its ring. Once the
// region's last frame has been rendered the completion runs on the global
// queue, never on the render or the main thread; a completion that was
// queued before a reset (or a new schedule) is dropped when it runs.
class AudioFilePlayerUnit final : public AudioGraphUnit {
public:
    using Completion = std::function<void()>;
    struct Region {
        int64_t startFrame = 0;
        int64_t frameCount = -1; // −1: to the end of the file
        Completion completion;
    };

    ~AudioFilePlayerUnit() override;

    // Before the graph starts: the render side reads the file's reader without a lock.
    bool loadFile(const std::string& path, std::string& error);
    bool hasFile() const { return m_reader != nullptr; }
    // Frames of the file in the stream format.
    int64_t fileLengthFrames() const;

    void scheduleRegion(Region region);
    // Waits until the region's first frames are decoded, so that the first slice is ready.
    void prime();
    // Starts the region at the next render cycle.
    void startAtNextRenderCycle();
    // Frames rendered from the region since it started.
    int64_t currentPositionFrames() const { return m_position.load(std::memory_order_acquire); }
    // Stops and forgets the region; no completion follows.
    void reset();
    // Drops a completion that is queued but has not run (the graph stopped).
    void cancelPendingCompletion() { m_cancelEpoch.fetch_add(1, std::memory_order_acq_rel); }

    void render(int bus, int16_t* output, int frames) override;
    bool canRender(int frames) const override;
    uint64_t underruns() const { return m_reader ? m_reader->underruns() : 0; }

    // Tests: a decoder that cannot keep up.
    void holdDecoderForTesting(bool held);
    // Tests: how many completions have been handed to the global queue.
    uint64_t completionsQueuedForTesting() const { return m_completionsQueued.load(); }

private:
    void regionEnded(uint64_t generation);

    std::unique_ptr<StreamingPcmReader> m_reader;
    std::mutex m_mutex; // the completion, between control calls and the decoder thread
    Completion m_completion;
    std::atomic<uint64_t> m_generation{0};
    std::atomic<bool> m_started{false};
    std::atomic<int64_t> m_position{0};
    std::atomic<uint64_t> m_cancelEpoch{0};
    std::atomic<uint64_t> m_completionsQueued{0};
};

} // namespace platform
