/*
 * Encodes pictures into an mp4 file on a thread of its own. open() sets up the muxer, the encoder
 * and the file, then starts run(), which takes the frames appendFrame() queued and passes them to
 * encode(). The first encoding error stays in m_error and makes encode() refuse later frames.
 * finish() lets the queue drain, joins the thread, flushes the encoder and writes the trailer.
 * m_mutex guards the queue, m_busy, m_closing and m_error; the counters are atomic.
 */
#include "platform/media/MovieWriter.h"

#include "platform/audio/FfmpegError.h"
#include "platform/audio/FfmpegLog.h"

extern "C" {
#include <libavformat/avformat.h>
}

#include <chrono>
#include <cmath>

namespace platform {

// finish() has to come first: it joins the thread that still writes through m_format, which
// release() then frees.
MovieWriter::~MovieWriter() {
    finish();
    release();
}

bool MovieWriter::fail(std::string& error, const std::string& what, int code) {
    error = "cannot write " + m_path + ": " + what + (code < 0 ? ": " + ffmpegErrorText(code) : "");
    release();
    return false;
}

bool MovieWriter::open(const std::string& path, int width, int height, std::string& error) {
    FfmpegLog::install();
    m_path = path;
    int ret = avformat_alloc_output_context2(&m_format, nullptr, "mp4", path.c_str());
    if (ret < 0)
        return fail(error, "no mp4 muxer", ret);
    std::string reason;
    if (!m_encoder.open(m_format, width, height, reason))
        return fail(error, reason, 0);
    if ((ret = avio_open(&m_format->pb, path.c_str(), AVIO_FLAG_WRITE)) < 0)
        return fail(error, "cannot create the file", ret);
    if ((ret = avformat_write_header(m_format, nullptr)) < 0)
        return fail(error, "cannot write the header", ret);
    // Started last, so a failed open() leaves no thread behind and run() finds the header already
    // written.
    m_thread = std::thread([this] { run(); });
    return true;
}

bool MovieWriter::appendFrame(VideoFramePtr frame) {
    {
        std::lock_guard lock(m_mutex);
        if (m_format && !m_closing && frame && m_queue.size() < kQueueCapacity) {
            m_queue.push_back(std::move(frame));
            m_wake.notify_one();
            return true;
        }
    }
    ++m_dropped;
    return false;
}

void MovieWriter::run() {
    std::unique_lock lock(m_mutex);
    for (;;) {
        m_wake.wait(lock, [this] { return !m_queue.empty() || m_closing; });
        // An empty queue here means closing, so frames queued before finish() are still encoded.
        if (m_queue.empty())
            break;
        VideoFramePtr frame = std::move(m_queue.front());
        m_queue.pop_front();
        m_busy = true;
        // Encoding runs unlocked so that appendFrame() can go on queueing; m_busy tells
        // waitUntilIdle() that a popped frame is still in work.
        lock.unlock();
        auto begin = std::chrono::steady_clock::now();
        bool ok = encode(*frame);
        auto spent = std::chrono::steady_clock::now() - begin;
        m_encodeNanos += std::chrono::duration_cast<std::chrono::nanoseconds>(spent).count();
        lock.lock();
        m_busy = false;
        if (!ok)
            m_queue.clear();
        m_idle.notify_all();
    }
}

bool MovieWriter::encode(const VideoFrame& frame) {
    if (!error().empty())
        return false;
    // At 30 per second 1.00 s gives 30, and 1.01 s gives 30.3, rounded to 30 as well, so the
    // second frame is dropped. m_lastPts starts at -1, which leaves place 0 free.
    int64_t pts = std::llround(frame.timestamp * kFramesPerSecond);
    if (pts <= m_lastPts) {
        ++m_dropped;
        return true;
    }
    m_lastPts = pts;
    std::string reason;
    if (!m_encoder.encode(frame, pts, reason)) {
        setError(reason);
        return false;
    }
    ++m_written;
    return true;
}

void MovieWriter::setError(const std::string& error) {
    std::lock_guard lock(m_mutex);
    m_error = "cannot write " + m_path + ": " + error;
}

void MovieWriter::waitUntilIdle() {
    std::unique_lock lock(m_mutex);
    m_idle.wait(lock, [this] { return m_queue.empty() && !m_busy; });
}

bool MovieWriter::finish() {
    if (!m_format || m_finished)
        return m_finished && error().empty();
    {
        std::lock_guard lock(m_mutex);
        m_closing = true;
        m_wake.notify_all();
    }
    if (m_thread.joinable())
        m_thread.join();
    m_finished = true;
    std::string reason;
    bool ok = error().empty();
    if (ok && !m_encoder.flush(reason)) {
        setError(reason);
        ok = false;
    }
    // The trailer is written after an encoding error too, but its own failure is recorded only
    // when there was no earlier one.
    int ret = av_write_trailer(m_format);
    if (ret < 0 && ok) {
        setError("cannot finish the movie: " + ffmpegErrorText(ret));
        ok = false;
    }
    avio_closep(&m_format->pb);
    return ok;
}

double MovieWriter::meanSecondsPerFrame() const {
    int64_t n = m_written;
    return n ? static_cast<double>(m_encodeNanos) / 1e9 / static_cast<double>(n) : 0;
}

std::string MovieWriter::error() const {
    std::lock_guard lock(m_mutex);
    return m_error;
}

void MovieWriter::release() {
    if (m_format) {
        if (m_format->pb)
            avio_closep(&m_format->pb);
        avformat_free_context(m_format);
        m_format = nullptr;
    }
}

} // namespace platform
