#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace platform {

class AudioFileSource;
class SampleRateConverter;

// Reads any audio file as interleaved 16-bit frames in a client format (a
// rate and a channel count; the stream format unless told otherwise). WAV
// goes through libsndfile; everything else FFmpeg decodes (MP3, M4A, ADTS
// AAC, ...) through libavformat, libavcodec and libswresample. Bad files give
// an error at open() or the frames that are really there. One thread at a time.
class AudioFileReader {
public:
    static std::unique_ptr<AudioFileReader> open(const std::string& path, std::string& error);
    static std::unique_ptr<AudioFileReader> fromSource(std::unique_ptr<AudioFileSource> source,
                                                       std::string name);
    ~AudioFileReader();

    // The file's own format and length.
    int sampleRate() const;
    int channels() const;
    int64_t lengthFrames() const;

    void setClientFormat(int sampleRate, int channels);
    int clientSampleRate() const { return m_clientRate; }
    int clientChannels() const { return m_clientChannels; }
    // The length in client frames (scaled by the rates).
    int64_t clientLengthFrames() const;
    double durationSeconds() const;

    // Reads up to count client frames; 0 at the end; −1 on an error (see error()).
    int64_t read(int16_t* frames, int64_t count);
    // Moves to a client frame.
    bool seek(int64_t frame);
    // After a read that gave nothing: more data is still on its way (a stream downloading).
    bool isWaitingForData() const;

    const std::string& error() const { return m_error; }
    const std::string& path() const { return m_path; }

private:
    AudioFileReader() = default;
    // Reads a block from the source and converts it into m_pending.
    bool refill();
    void mapChannels(const int16_t* in, int64_t frames);

    std::string m_path;
    std::unique_ptr<AudioFileSource> m_source;
    std::unique_ptr<SampleRateConverter> m_converter;
    int m_clientRate = 44100;
    int m_clientChannels = 2;
    bool m_sourceEnded = false;
    bool m_flushed = false;
    std::string m_error;
    std::vector<int16_t> m_native;
    std::vector<int16_t> m_mapped;
    std::vector<int16_t> m_pending;
    size_t m_pendingOffset = 0;
    size_t m_pendingFrames = 0;
};

} // namespace platform
