#pragma once

#include "platform/media/H264StreamEncoder.h"
#include "platform/media/VideoFrame.h"

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <mutex>
#include <string>
#include <thread>

struct AVFormatContext;

namespace platform {

// An MPEG-4 movie of H.264 pictures (libx264, preset veryfast, CRF 23,
// yuv420p) at 30 frames per second, without sound. Frames come from any
// thread through a bounded queue to the writer's own encoder thread; a full
// queue drops the frame and counts it, so the camera never waits. A frame's
// timestamp (seconds) gives its place in the movie; a frame that would land
// on the place of the previous one is dropped too.
class MovieWriter {
public:
    static constexpr size_t kQueueCapacity = 32;
    static constexpr int kFramesPerSecond = H264StreamEncoder::kFramesPerSecond;

    MovieWriter() = default;
    ~MovieWriter();
    MovieWriter(const MovieWriter&) = delete;
    MovieWriter& operator=(const MovieWriter&) = delete;

    // Creates the file (replacing one there) for pictures of the given size,
    // made even, and starts the encoder thread.
    bool open(const std::string& path, int width, int height, std::string& error);
    // Any thread. False when the frame was dropped or the writer is not open.
    bool appendFrame(VideoFramePtr frame);
    // Encodes what is queued, then ends the movie so that it plays to its last
    // frame. True when everything was written. Later calls do nothing.
    bool finish();
    // Returns once the queue is empty and no frame is being encoded.
    void waitUntilIdle();

    bool isOpen() const { return m_format != nullptr && !m_finished; }
    int64_t framesWritten() const { return m_written; }
    int64_t framesDropped() const { return m_dropped; }
    // Mean time the encoder thread spent on one frame, in seconds.
    double meanSecondsPerFrame() const;
    std::string error() const;

private:
    bool fail(std::string& error, const std::string& what, int code);
    void run();
    bool encode(const VideoFrame& frame);
    void setError(const std::string& error);
    void release();

    std::string m_path;
    AVFormatContext* m_format = nullptr;
    H264StreamEncoder m_encoder;
    int64_t m_lastPts = -1;

    mutable std::mutex m_mutex;
    std::condition_variable m_wake;
    std::condition_variable m_idle;
    std::deque<VideoFramePtr> m_queue;
    bool m_busy = false;
    bool m_closing = false;
    bool m_finished = false;
    std::string m_error;
    std::thread m_thread;

    std::atomic<int64_t> m_written{0};
    std::atomic<int64_t> m_dropped{0};
    std::atomic<int64_t> m_encodeNanos{0};
};

} // namespace platform
