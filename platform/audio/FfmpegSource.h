#pragma once

#include "platform/audio/AudioFileSource.h"

extern "C" {
#include <libavutil/channel_layout.h>
}

#include <memory>
#include <string>
#include <vector>

struct AVCodecContext;
struct AVFormatContext;
struct AVFrame;
struct AVPacket;
struct SwrContext;

namespace platform {

class AudioStreamDemuxer;

// Any file FFmpeg decodes (MP3, M4A, ADTS AAC, ...): libavformat demuxes,
// libavcodec decodes and libswresample turns the decoder's samples into
// interleaved 16-bit frames at the file's own rate, mono or stereo (more
// channels are mixed down to two).
class FfmpegSource final : public AudioFileSource {
public:
    static std::unique_ptr<FfmpegSource> open(const std::string& path, std::string& error);
    // Decodes the packets a demuxer reads on its own thread; the demuxer must be Ready.
    static std::unique_ptr<FfmpegSource> openDemuxed(std::shared_ptr<AudioStreamDemuxer> demuxer,
                                                     std::string& error);
    ~FfmpegSource() override;

    int sampleRate() const override { return m_sampleRate; }
    int channels() const override { return m_channels; }
    int64_t lengthFrames() const override { return m_frames; }
    int64_t read(int16_t* frames, int64_t count) override;
    bool seek(int64_t frame) override;
    bool isWaitingForData() const override { return m_waiting; }

private:
    FfmpegSource() = default;
    bool setUp(const std::string& path, std::string& error);
    bool setUpDecoder(const std::string& name, std::string& error);
    // The next packet of the stream into m_packet: 1, 0 at the end, −1 while waiting for data.
    int readPacket();
    // The converter from the given input to m_channels at m_sampleRate.
    bool setUpConverter(const AVChannelLayout& layout, int format, int rate, std::string& error);
    bool converterFits(const AVFrame& frame) const;
    // Decodes until decoded frames are waiting in m_pending; false at the end or on an error.
    bool decodeMore();
    void takeFrame();

    AVFormatContext* m_format = nullptr; // owned unless it is the demuxer's
    std::shared_ptr<AudioStreamDemuxer> m_demuxer;
    size_t m_nextPacket = 0;
    bool m_waiting = false;
    AVCodecContext* m_codec = nullptr;
    SwrContext* m_swr = nullptr;
    // The input the converter was set up for.
    AVChannelLayout m_convertedLayout{};
    int m_convertedFormat = -1;
    int m_convertedRate = 0;
    AVPacket* m_packet = nullptr;
    AVFrame* m_frame = nullptr;
    int m_stream = -1;
    int m_sampleRate = 0;
    int m_channels = 0;
    int64_t m_frames = 0;
    // Whether m_frames comes from the container (so decoded padding past it is trimmed).
    bool m_lengthIsExact = false;
    int64_t m_startPts = 0;
    int64_t m_position = 0;    // native frame index of the next frame handed out
    int64_t m_seekTarget = -1; // decoded frames before it are dropped after a seek
    bool m_inputEnded = false;
    bool m_failed = false;
    std::vector<int16_t> m_pending;
    size_t m_pendingOffset = 0; // in frames
    size_t m_pendingFrames = 0;
};

} // namespace platform
