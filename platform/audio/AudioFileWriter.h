#pragma once

#include "platform/audio/PcmRing.h"

#include <atomic>
#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <thread>

typedef struct sf_private_tag SNDFILE;

namespace platform {

// Writes 16-bit WAV (or CAF) files through libsndfile. An existing file is replaced;
// the header is final once the writer is closed. Besides plain writes it has
// an asynchronous form for the render thread: appendAsync() copies into a
// lock-free ring and returns at once, a writer thread of its own puts the
// frames into the file, and close() drains the ring first.
class AudioFileWriter {
public:
    struct Options {
        int sampleRate = 44100;
        int channels = 2;
        // The container: a WAV file, or a Core Audio Format file (the phone's
        // own format for short interface sounds).
        enum class Container { Wav, Caf };
        Container container = Container::Wav;
        // Room of the asynchronous ring; frames beyond it are dropped and counted.
        size_t asyncCapacityFrames = 2 * 44100;
    };

    static std::unique_ptr<AudioFileWriter> create(const std::string& path, std::string& error);
    static std::unique_ptr<AudioFileWriter> create(const std::string& path, std::string& error,
                                                   Options options);
    ~AudioFileWriter();
    AudioFileWriter(const AudioFileWriter&) = delete;
    AudioFileWriter& operator=(const AudioFileWriter&) = delete;

    // Writes on the calling thread.
    bool write(const int16_t* frames, int64_t count);

    // Render-safe: never blocks, locks or allocates. False when frames had to be dropped.
    bool appendAsync(const int16_t* frames, size_t count);
    size_t asyncWritableFrames() const { return m_ring.writableFrames(); }
    uint64_t droppedFrames() const { return m_dropped.load(std::memory_order_relaxed); }

    // Frames in the file so far (asynchronous ones once the writer thread has written them).
    int64_t framesWritten() const { return m_framesWritten.load(std::memory_order_acquire); }

    // Drains the ring, finalises the header and closes the file. False on a write error.
    bool close();
    bool isOpen() const { return m_file != nullptr; }

    const std::string& path() const { return m_path; }
    std::string error() const;

private:
    AudioFileWriter(std::string path, Options options);
    void writerLoop();
    bool writeLocked(const int16_t* frames, int64_t count);

    std::string m_path;
    Options m_options;
    SNDFILE* m_file = nullptr;
    PcmRing m_ring;
    mutable std::mutex m_fileMutex; // between the writer thread and plain writes, never the render thread
    std::string m_error;
    std::atomic<uint32_t> m_wake{0};
    std::atomic<bool> m_closing{false};
    std::atomic<uint64_t> m_dropped{0};
    std::atomic<int64_t> m_framesWritten{0};
    std::thread m_writer;
};

} // namespace platform
