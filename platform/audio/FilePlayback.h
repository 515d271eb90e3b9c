#pragma once

#include "platform/audio/AudioOutputEngine.h"
#include "platform/audio/StreamingPcmReader.h"

#include <atomic>
#include <functional>
#include <memory>
#include <string>

namespace platform {

// What the file players share: a file decoded ahead by a StreamingPcmReader
// and played as a source of the output engine while playing, at a volume
// (trunc(sample × volume), after the reader's filters), with loops. The
// position counts the frames the device has taken. The end of the last loop
// is reported on the main queue. Control calls come from the main thread.
class FilePlayback : public std::enable_shared_from_this<FilePlayback> {
public:
    static std::shared_ptr<FilePlayback> open(const std::string& path, std::string& error,
                                              StreamingPcmReader::Options options = {});
    static std::shared_ptr<FilePlayback> open(std::unique_ptr<StreamingPcmReader> reader);
    ~FilePlayback();

    int64_t lengthFrames() const { return m_reader->lengthFrames(); }
    double duration() const { return static_cast<double>(lengthFrames()) / 44100.0; }

    bool play(std::string& error);
    void pause();
    bool isPlaying() const { return m_source != 0; }

    void seekToFrame(int64_t frame);
    int64_t positionFrames() const;

    void setVolume(float volume);
    float volume() const { return m_volume.load(std::memory_order_relaxed); }
    // More passes over the whole file after the first (−1: forever).
    void setLoops(int loops) { m_loops = loops; }

    void setFilter(StreamingPcmReader::Filter filter) { m_reader->setFilter(std::move(filter)); }
    // Runs on the main queue when the last frame has been played.
    void setEndHandler(std::function<void()> handler) { m_endHandler = std::move(handler); }

private:
    explicit FilePlayback(std::unique_ptr<StreamingPcmReader> reader);
    void render(int16_t* output, int frames);
    void reachedEnd(uint64_t generation);

    std::unique_ptr<StreamingPcmReader> m_reader;
    AudioOutputEngine::SourceId m_source = 0;
    int m_loops = 0;
    std::function<void()> m_endHandler;
    uint64_t m_generation = 0;
    std::atomic<float> m_volume{1.0f};
    std::atomic<int64_t> m_startFrame{0};
    std::atomic<int64_t> m_taken{0}; // frames the device took since m_startFrame
};

} // namespace platform
