#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

struct AVCodecContext;
struct AVFormatContext;
struct AVFrame;
struct AVPacket;
struct SwrContext;

namespace platform {

// The sound of an opened live stream: finds its audio stream, decodes it with
// libavcodec and converts it with libswresample to 44.1 kHz stereo 16-bit
// frames, one packet at a time. A damaged packet costs its own sound only.
// The format stays the caller's. One thread.
class LiveSoundDecoder {
public:
    static constexpr int kSampleRate = 44100;
    static constexpr int kChannels = 2;
    // Takes each block of decoded frames; false stops decoding.
    using Sink = std::function<bool(const int16_t* frames, size_t count)>;

    LiveSoundDecoder() = default;
    ~LiveSoundDecoder();
    LiveSoundDecoder(const LiveSoundDecoder&) = delete;
    LiveSoundDecoder& operator=(const LiveSoundDecoder&) = delete;

    // Reads the stream's description and opens the decoder of its sound; why
    // it cannot, or "" when it is ready.
    std::string open(AVFormatContext* format);
    // Reads one packet and hands what it decodes to the sink. False once
    // decoding is over: `ending` then says why ("" when the sink stopped it).
    bool step(const Sink& sink, std::string& ending);

private:
    // Gives a decoder of AAC without a configuration the one of the app's singers.
    static bool describeRawAac(AVCodecContext* codec);
    // Converts and hands over every frame the decoder has; false with the ending when decoding is over.
    bool drain(const Sink& sink, std::string& ending);

    AVFormatContext* m_format = nullptr;
    AVCodecContext* m_codec = nullptr;
    SwrContext* m_swr = nullptr;
    AVPacket* m_packet = nullptr;
    AVFrame* m_frame = nullptr;
    int m_index = -1;
    std::vector<int16_t> m_converted;
};

} // namespace platform
