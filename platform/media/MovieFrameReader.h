#pragma once

#include "platform/media/BgraScaler.h"
#include "platform/media/VideoFrame.h"

#include <memory>
#include <string>

struct AVCodecContext;
struct AVFormatContext;
struct AVFrame;
struct AVPacket;
struct SwsContext;

namespace platform {

class AudioStreamDemuxer;

// Reads the pictures of a movie file in display order as BGRA frames at the
// movie's own size, each with its presentation time in seconds. Also tells
// what the file holds: the picture codec and size, the duration and whether
// there is a sound stream.
class MovieFrameReader {
public:
    // Null with a reason when the file is missing or holds no decodable picture.
    static std::unique_ptr<MovieFrameReader> open(const std::string& path, std::string& error);
    // Decodes the picture packets a demuxer (Ready, keeping pictures) reads on its own thread.
    static std::unique_ptr<MovieFrameReader> openDemuxed(std::shared_ptr<AudioStreamDemuxer> demuxer,
                                                         std::string& error);
    ~MovieFrameReader();
    MovieFrameReader(const MovieFrameReader&) = delete;
    MovieFrameReader& operator=(const MovieFrameReader&) = delete;

    int width() const;
    int height() const;
    std::string codecName() const;
    // Seconds, from the container; 0 when unknown.
    double duration() const;
    bool hasAudio() const { return m_audioStream >= 0; }
    std::string audioCodecName() const;

    // The next picture; false at the end of the movie or on a decoding error,
    // and for a demuxed movie also while its next packet has not arrived
    // (isWaitingForData then says so; the call waited a little first).
    bool readFrame(VideoFrame& frame);
    bool isWaitingForData() const { return m_waiting; }
    // Goes back to the key picture at or before `seconds`; the pictures read
    // next may begin before it.
    bool seek(double seconds);

private:
    MovieFrameReader() = default;
    bool setUpDecoder(const std::string& name, std::string& error);
    bool receive(VideoFrame& frame);
    // The next packet of the picture stream into m_packet: 1, 0 at the end, −1 while waiting.
    int nextPacket();
    bool seekDemuxed(int64_t target);

    AVFormatContext* m_format = nullptr;
    AVCodecContext* m_decoder = nullptr;
    AVFrame* m_frame = nullptr;
    AVPacket* m_packet = nullptr;
    SwsContext* m_scaler = nullptr;
    BgraScaler m_bgra;
    int m_videoStream = -1;
    int m_audioStream = -1;
    bool m_draining = false;
    // A demuxed movie: the format is the demuxer's, read from its queue.
    std::shared_ptr<AudioStreamDemuxer> m_demuxer;
    size_t m_nextPacket = 0;
    bool m_waiting = false;
};

} // namespace platform
