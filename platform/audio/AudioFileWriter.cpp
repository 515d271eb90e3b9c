/*
 * Writes 16-bit frames to a sound file along two paths that meet in writeLocked(). write() takes
 * the file mutex on the calling thread; appendAsync() only fills the ring and wakes the writer
 * thread, which drains it under the same mutex. create() opens the file and starts that thread,
 * and close() lets it empty the ring and joins it before closing the file.
 */
#include "platform/audio/AudioFileWriter.h"

#include <sndfile.h>

#include <vector>

namespace platform {

std::unique_ptr<AudioFileWriter> AudioFileWriter::create(const std::string& path, std::string& error) {
    return create(path, error, Options{});
}

std::unique_ptr<AudioFileWriter> AudioFileWriter::create(const std::string& path, std::string& error,
                                                         Options options) {
    if (options.sampleRate <= 0 || options.channels < 1 || options.channels > 2) {
        error = "cannot write " + path + ": unsupported format";
        return nullptr;
    }
    SF_INFO info{};
    info.samplerate = options.sampleRate;
    info.channels = options.channels;
    info.format =
        (options.container == Options::Container::Caf ? SF_FORMAT_CAF : SF_FORMAT_WAV) | SF_FORMAT_PCM_16;
    // SFM_WRITE truncates, so an existing file is replaced.
    SNDFILE* file = sf_open(path.c_str(), SFM_WRITE, &info);
    if (!file) {
        error = "cannot write " + path + ": " + sf_strerror(nullptr);
        return nullptr;
    }
    std::unique_ptr<AudioFileWriter> writer(new AudioFileWriter(path, options));
    writer->m_file = file;
    // Started after m_file is set, since the loop writes to it. The raw pointer stays good because
    // the destructor joins the thread through close().
    writer->m_writer = std::thread([w = writer.get()] { w->writerLoop(); });
    return writer;
}

AudioFileWriter::AudioFileWriter(std::string path, Options options)
    : m_path(std::move(path)), m_options(options), m_ring(options.asyncCapacityFrames, options.channels) {}

AudioFileWriter::~AudioFileWriter() {
    close();
}

bool AudioFileWriter::write(const int16_t* frames, int64_t count) {
    std::lock_guard lock(m_fileMutex);
    return writeLocked(frames, count);
}

bool AudioFileWriter::writeLocked(const int16_t* frames, int64_t count) {
    if (!m_file)
        return false;
    sf_count_t n = sf_writef_short(m_file, frames, count);
    m_framesWritten.fetch_add(n, std::memory_order_acq_rel);
    if (n != count) {
        m_error = "cannot write " + m_path + ": " + sf_strerror(m_file);
        return false;
    }
    return true;
}

bool AudioFileWriter::appendAsync(const int16_t* frames, size_t count) {
    size_t n = m_ring.write(frames, count);
    // With room for 300 of 512 frames, 300 are queued and 212 are counted as dropped.
    if (n < count)
        m_dropped.fetch_add(count - n, std::memory_order_relaxed);
    m_wake.fetch_add(1, std::memory_order_release);
    m_wake.notify_one();
    return n == count;
}

void AudioFileWriter::writerLoop() {
    std::vector<int16_t> block(4096 * static_cast<size_t>(m_options.channels));
    while (true) {
        // Read before draining: an append that lands after the ring was found empty has changed
        // the counter, so the wait below returns at once instead of missing it.
        uint32_t seen = m_wake.load(std::memory_order_acquire);
        size_t n;
        while ((n = m_ring.read(block.data(), 4096)) > 0) {
            std::lock_guard lock(m_fileMutex);
            writeLocked(block.data(), static_cast<int64_t>(n));
        }
        if (m_closing.load(std::memory_order_acquire) && m_ring.readableFrames() == 0)
            return;
        m_wake.wait(seen, std::memory_order_acquire);
    }
}

bool AudioFileWriter::close() {
    if (m_writer.joinable()) {
        // The flag is set before the counter moves, so a writer woken by the new value also sees
        // that it is closing.
        m_closing.store(true, std::memory_order_release);
        m_wake.fetch_add(1, std::memory_order_release);
        m_wake.notify_one();
        m_writer.join();
    }
    // Locked only after the join, because the writer thread needs this mutex to write out the rest
    // of the ring.
    std::lock_guard lock(m_fileMutex);
    if (!m_file)
        return m_error.empty();
    // Closing rewrites the header with the final data length.
    int rc = sf_close(m_file);
    m_file = nullptr;
    if (rc != 0 && m_error.empty())
        m_error = "cannot finish " + m_path;
    return m_error.empty();
}

std::string AudioFileWriter::error() const {
    std::lock_guard lock(m_fileMutex);
    return m_error;
}

} // namespace platform
