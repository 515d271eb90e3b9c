/*
 * Turns a movie's compressed picture packets into BGRA frames, pulling one packet at a time and
 * feeding the decoder until a picture comes out. Packets come either from a file this reader opens
 * itself or from the queue of a shared demuxer, and nextPacket() and seek() hide the difference.
 * Both ways of opening end in setUpDecoder(), and the reader is handed out only if that succeeds.
 * The decoder, the scaler and the read position are unguarded state, so one thread at a time may
 * read or seek.
 */
#include "platform/media/MovieFrameReader.h"

#include "platform/audio/AudioStreamDemuxer.h"
#include "platform/audio/FfmpegError.h"
#include "platform/audio/FfmpegLog.h"

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libswscale/swscale.h>
}

namespace platform {

std::unique_ptr<MovieFrameReader> MovieFrameReader::open(const std::string& path, std::string& error) {
    FfmpegLog::install();
    std::unique_ptr<MovieFrameReader> reader(new MovieFrameReader());
    int ret = avformat_open_input(&reader->m_format, path.c_str(), nullptr, nullptr);
    if (ret < 0) {
        error = "cannot open " + path + ": " + ffmpegErrorText(ret);
        return nullptr;
    }
    if ((ret = avformat_find_stream_info(reader->m_format, nullptr)) < 0) {
        error = "cannot read " + path + ": " + ffmpegErrorText(ret);
        return nullptr;
    }
    reader->m_videoStream = av_find_best_stream(reader->m_format, AVMEDIA_TYPE_VIDEO, -1, -1, nullptr, 0);
    reader->m_audioStream = av_find_best_stream(reader->m_format, AVMEDIA_TYPE_AUDIO, -1, -1, nullptr, 0);
    if (!reader->setUpDecoder(path, error))
        return nullptr;
    return reader;
}

std::unique_ptr<MovieFrameReader> MovieFrameReader::openDemuxed(std::shared_ptr<AudioStreamDemuxer> demuxer,
                                                                std::string& error) {
    std::unique_ptr<MovieFrameReader> reader(new MovieFrameReader());
    reader->m_format = demuxer->format();
    reader->m_videoStream = demuxer->pictureStreamIndex();
    reader->m_audioStream = demuxer->streamIndex();
    // Moved only after the fields above were read from it, and before setUpDecoder() can fail: a
    // set m_demuxer tells the destructor that the format is borrowed.
    reader->m_demuxer = std::move(demuxer);
    if (!reader->m_format) {
        error = reader->m_demuxer->error();
        return nullptr;
    }
    if (!reader->setUpDecoder(reader->m_demuxer->url(), error))
        return nullptr;
    return reader;
}

bool MovieFrameReader::setUpDecoder(const std::string& name, std::string& error) {
    if (m_videoStream < 0) {
        error = name + " holds no picture";
        return false;
    }
    const AVCodec* codec = avcodec_find_decoder(m_format->streams[m_videoStream]->codecpar->codec_id);
    if (!codec) {
        error = name + " holds no picture";
        return false;
    }
    m_decoder = avcodec_alloc_context3(codec);
    m_frame = av_frame_alloc();
    m_packet = av_packet_alloc();
    // The size is checked here because frames are allocated from it later; a stream with no known
    // width or height is refused.
    if (!m_decoder || !m_frame || !m_packet ||
        avcodec_parameters_to_context(m_decoder, m_format->streams[m_videoStream]->codecpar) < 0 ||
        avcodec_open2(m_decoder, codec, nullptr) < 0 || width() <= 0 || height() <= 0) {
        error = "cannot decode the pictures of " + name;
        return false;
    }
    return true;
}

MovieFrameReader::~MovieFrameReader() {
    sws_freeContext(m_scaler);
    av_packet_free(&m_packet);
    av_frame_free(&m_frame);
    avcodec_free_context(&m_decoder);
    // A demuxed movie's format belongs to the demuxer, which may still be reading from it, so only
    // a format opened here is closed.
    if (m_format && !m_demuxer)
        avformat_close_input(&m_format);
}

int MovieFrameReader::width() const {
    return m_format->streams[m_videoStream]->codecpar->width;
}

int MovieFrameReader::height() const {
    return m_format->streams[m_videoStream]->codecpar->height;
}

std::string MovieFrameReader::codecName() const {
    return avcodec_get_name(m_format->streams[m_videoStream]->codecpar->codec_id);
}

std::string MovieFrameReader::audioCodecName() const {
    return hasAudio() ? avcodec_get_name(m_format->streams[m_audioStream]->codecpar->codec_id) : "";
}

double MovieFrameReader::duration() const {
    // The container counts in microseconds: 12,500,000 gives 12.5 seconds. An unknown duration is
    // a negative marker and becomes 0.
    return m_format->duration > 0 ? static_cast<double>(m_format->duration) / AV_TIME_BASE : 0;
}

// Asks the decoder for a picture before feeding it, since one packet may release several pictures
// or none. Packets of other streams are dropped.
bool MovieFrameReader::readFrame(VideoFrame& frame) {
    m_waiting = false;
    for (;;) {
        if (receive(frame))
            return true;
        if (m_draining)
            return false;
        int got = nextPacket();
        if (got < 0) {
            m_waiting = true;
            return false;
        }
        if (got == 0) {
            // A null packet tells the decoder that no more input comes, and it then gives up the
            // pictures it held back for reordering. The loop returns them one by one and ends when
            // receive() finds none.
            m_draining = true;
            avcodec_send_packet(m_decoder, nullptr);
            continue;
        }
        int ret = 0;
        if (m_packet->stream_index == m_videoStream)
            ret = avcodec_send_packet(m_decoder, m_packet);
        av_packet_unref(m_packet);
        if (ret < 0 && ret != AVERROR(EAGAIN))
            return false;
    }
}

// For a file, a read error counts as the end, just as the real end does. For a demuxed movie the
// index moves on only when a packet was delivered, so a wait is followed by another try for the
// same packet.
int MovieFrameReader::nextPacket() {
    if (!m_demuxer)
        return av_read_frame(m_format, m_packet) < 0 ? 0 : 1;
    switch (m_demuxer->picturePackets().get(m_nextPacket, m_packet, 0.05)) {
    case AudioPacketQueue::Next::Packet:
        ++m_nextPacket;
        return 1;
    case AudioPacketQueue::Next::Wait:
        return -1;
    case AudioPacketQueue::Next::End:
        break;
    }
    return 0;
}

bool MovieFrameReader::seek(double seconds) {
    AVStream* stream = m_format->streams[m_videoStream];
    // Converts seconds to the stream's own units: with a time base of 1/600, 2.5 seconds becomes
    // 1500.
    auto target = static_cast<int64_t>(seconds / av_q2d(stream->time_base));
    if (m_demuxer ? !seekDemuxed(target) : av_seek_frame(m_format, m_videoStream, target, AVSEEK_FLAG_BACKWARD) < 0)
        return false;
    // Drops pictures left from the old place. It also takes the decoder out of draining, in which
    // it would refuse new packets, so m_draining is cleared with it.
    avcodec_flush_buffers(m_decoder);
    m_draining = false;
    return true;
}

bool MovieFrameReader::seekDemuxed(int64_t target) {
    // Decoding starts from the key picture at or before the target.
    AudioPacketQueue& packets = m_demuxer->picturePackets();
    size_t index = packets.indexAtOrBefore(target);
    AVPacket* probe = av_packet_alloc();
    // Walks back one packet at a time, because a picture that is not a key picture needs earlier
    // ones to decode. Stopping at 0 keeps the unsigned index from wrapping round. If a packet
    // cannot be had, the search ends at that index.
    for (;; --index) {
        if (packets.get(index, probe, 0) != AudioPacketQueue::Next::Packet)
            break;
        bool key = probe->flags & AV_PKT_FLAG_KEY;
        av_packet_unref(probe);
        if (key || index == 0)
            break;
    }
    av_packet_free(&probe);
    m_nextPacket = index;
    return true;
}

bool MovieFrameReader::receive(VideoFrame& frame) {
    if (avcodec_receive_frame(m_decoder, m_frame) < 0)
        return false;
    int w = m_frame->width, h = m_frame->height;
    // The context is kept between pictures and rebuilt only when the size or pixel format changes,
    // which may happen in mid-stream.
    m_scaler = sws_getCachedContext(m_scaler, w, h, static_cast<AVPixelFormat>(m_frame->format), w, h,
                                    AV_PIX_FMT_BGRA, SWS_BILINEAR, nullptr, nullptr, nullptr);
    if (!m_scaler)
        return false;
    frame = VideoFrame(w, h);
    m_bgra.scale(m_scaler, m_frame, w, h, frame.bgra.data(), frame.stride());
    AVStream* stream = m_format->streams[m_videoStream];
    int64_t pts = m_frame->best_effort_timestamp;
    // The reverse of the conversion in seek(): 1500 at a time base of 1/600 gives 2.5 seconds. A
    // picture without a time gets 0.
    frame.timestamp = pts == AV_NOPTS_VALUE ? 0 : static_cast<double>(pts) * av_q2d(stream->time_base);
    av_frame_unref(m_frame);
    return true;
}

} // namespace platform
