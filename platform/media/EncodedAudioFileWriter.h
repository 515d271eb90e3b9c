#pragma once

#include <cstdint>
#include <memory>
#include <string>

struct AVCodecContext;
struct AVFormatContext;
struct AVFrame;
struct AVPacket;
struct AVStream;

namespace platform {

// An encoded audio file (a libavformat muxer and a libavcodec encoder) from
// interleaved 16-bit frames at the input's own rate and channel count. An
// existing file is replaced; the file is complete once close() returns true.
// The last, shorter block is encoded as it is, so the stream keeps the
// input's length.
class EncodedAudioFileWriter {
public:
    // AAC in an M4A file ("ipod" muxer), MP3 through libmp3lame.
    enum class Kind { M4a, Mp3 };

    static std::unique_ptr<EncodedAudioFileWriter> create(Kind kind, const std::string& path, int sampleRate,
                                                          int channels, int bitRate, std::string& error);
    virtual ~EncodedAudioFileWriter();
    EncodedAudioFileWriter(const EncodedAudioFileWriter&) = delete;
    EncodedAudioFileWriter& operator=(const EncodedAudioFileWriter&) = delete;

    bool write(const int16_t* frames, int64_t count);
    bool close();
    const std::string& error() const { return m_error; }
    int64_t framesWritten() const { return m_framesIn; }

protected:
    EncodedAudioFileWriter() = default;
    bool setUp(Kind kind, const std::string& path, int sampleRate, int channels, int bitRate);

private:
    bool sendFrame(int frameCount);
    bool drain();
    bool fail(const std::string& what, int code);
    void release();

    AVFormatContext* m_format = nullptr;
    AVCodecContext* m_codec = nullptr;
    AVStream* m_stream = nullptr;
    AVFrame* m_frame = nullptr;
    AVPacket* m_packet = nullptr;
    int m_channels = 2;
    int m_blockFrames = 1024;
    int m_filled = 0; // frames waiting in m_frame
    int64_t m_pts = 0;
    int64_t m_framesIn = 0;
    bool m_headerWritten = false;
    bool m_closed = false;
    std::string m_path;
    std::string m_error;
};

} // namespace platform
