#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <string>

struct AVCodecContext;
struct AVFrame;
struct AVPacket;

namespace platform {

// AAC-LC at 44.1 kHz stereo in ADTS frames, for live publishing. libavcodec's
// native "aac" encoder does the coding; the 7-byte ADTS header in front of
// each raw frame is written here. Every call takes one block of up to 1,024
// frames (a shorter block is padded with silence, a longer input is taken
// block by block). Each finished frame goes to the frame handler by pointer
// into one buffer that is reused for every frame and valid only during the
// call. After open() nothing is allocated per block by this class.
class AacEncoder {
public:
    using FrameHandler = std::function<void(const uint8_t* frame, int length)>;
    static constexpr int kBlockFrames = 1024;
    static constexpr int kHeaderBytes = 7;
    static constexpr int kMaxPayloadBytes = 1536;
    static constexpr int kDefaultBitRate = 128000;

    AacEncoder();
    ~AacEncoder();
    AacEncoder(const AacEncoder&) = delete;
    AacEncoder& operator=(const AacEncoder&) = delete;

    bool open(std::string& error, int bitRate = kDefaultBitRate);
    void close();
    bool isOpen() const { return m_codec != nullptr; }

    void setFrameHandler(FrameHandler handler) { m_handler = std::move(handler); }

    // Encodes interleaved 16-bit stereo frames; returns how many ADTS frames came out.
    int encode(const int16_t* frames, int frameCount);
    // Sends the end of the stream and delivers the frames still inside; afterwards nothing more comes.
    int flush();

    // Writes the ADTS header of a frame of `frameLength` bytes (header included).
    static void writeAdtsHeader(uint8_t* header, int frameLength);
    // s16 interleaved to the planar float the encoder takes.
    static void toPlanarFloat(const int16_t* frames, int frameCount, int channels, float* const* planes);

private:
    int encodeBlock(const int16_t* frames, int frameCount);
    int drain();

    AVCodecContext* m_codec = nullptr;
    AVFrame* m_frame = nullptr;
    AVPacket* m_packet = nullptr;
    int64_t m_pts = 0;
    bool m_flushed = false;
    FrameHandler m_handler;
    std::array<uint8_t, kHeaderBytes + kMaxPayloadBytes> m_adts{};
};

} // namespace platform
