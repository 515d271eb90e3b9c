/*
 * Decodes an audio stream to interleaved 16-bit samples, mono or stereo, at the rate found when it
 * was opened. Packets come from a file opened here or from a demuxer's queue; both ways meet in
 * setUpDecoder and afterwards differ only in readPacket, seek and the destructor. read copies from
 * a pending buffer and, when that is empty, calls decodeMore, which feeds the decoder until
 * takeFrame has converted a frame into it. Positions count frames at m_sampleRate while FFmpeg's
 * time stamps use the stream's time base, so setup, takeFrame and seek convert between the two.
 */
#include "platform/audio/FfmpegSource.h"

#include "platform/audio/AudioStreamDemuxer.h"
#include "platform/audio/AudioStreamFormat.h"
#include "platform/audio/FfmpegError.h"
#include "platform/audio/FfmpegLog.h"

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/channel_layout.h>
#include <libavutil/opt.h>
#include <libswresample/swresample.h>
}

#include <algorithm>
#include <cstring>
#include <string>

namespace platform {

std::unique_ptr<FfmpegSource> FfmpegSource::open(const std::string& path, std::string& error) {
    std::unique_ptr<FfmpegSource> source(new FfmpegSource());
    // On failure the destructor releases whatever setUp had allocated by then.
    if (!source->setUp(path, error))
        return nullptr;
    return source;
}

std::unique_ptr<FfmpegSource> FfmpegSource::openDemuxed(std::shared_ptr<AudioStreamDemuxer> demuxer,
                                                        std::string& error) {
    std::unique_ptr<FfmpegSource> source(new FfmpegSource());
    source->m_demuxer = std::move(demuxer);
    // Borrowed from the demuxer, which must have finished opening; holding the shared pointer
    // keeps the format alive as long as this source.
    source->m_format = source->m_demuxer->format();
    source->m_stream = source->m_demuxer->streamIndex();
    if (!source->m_format || source->m_stream < 0) {
        error = source->m_demuxer->error();
        return nullptr;
    }
    if (!source->setUpDecoder(source->m_demuxer->url(), error))
        return nullptr;
    return source;
}

FfmpegSource::~FfmpegSource() {
    av_frame_free(&m_frame);
    av_packet_free(&m_packet);
    swr_free(&m_swr);
    av_channel_layout_uninit(&m_convertedLayout);
    avcodec_free_context(&m_codec);
    // With a demuxer the format is closed by the demuxer's destructor; closing it here as well
    // would free it twice.
    if (!m_demuxer)
        avformat_close_input(&m_format);
}

bool FfmpegSource::setUp(const std::string& path, std::string& error) {
    FfmpegLog::install();
    // A path is a local file and nothing else: no network, pipe or concat protocol behind an odd name.
    AVDictionary* options = nullptr;
    av_dict_set(&options, "protocol_whitelist", "file", 0);
    int ret = avformat_open_input(&m_format, path.c_str(), nullptr, &options);
    // FFmpeg leaves the options it did not use in the dictionary, so it is freed whether opening
    // worked or not.
    av_dict_free(&options);
    if (ret < 0) {
        error = "cannot read " + path + ": " + ffmpegErrorText(ret);
        return false;
    }
    ret = avformat_find_stream_info(m_format, nullptr);
    if (ret < 0) {
        error = "cannot read " + path + ": " + ffmpegErrorText(ret);
        return false;
    }
    m_stream = av_find_best_stream(m_format, AVMEDIA_TYPE_AUDIO, -1, -1, nullptr, 0);
    if (m_stream < 0) {
        error = "cannot read " + path + ": no audio stream that can be decoded";
        return false;
    }
    return setUpDecoder(path, error);
}

// Needs m_format and m_stream already set; the path serves only the error texts.
bool FfmpegSource::setUpDecoder(const std::string& path, std::string& error) {
    AVStream* stream = m_format->streams[m_stream];
    const AVCodec* decoder = avcodec_find_decoder(stream->codecpar->codec_id);
    if (!decoder) {
        error = "cannot read " + path + ": no audio stream that can be decoded";
        return false;
    }
    m_codec = avcodec_alloc_context3(decoder);
    m_packet = av_packet_alloc();
    m_frame = av_frame_alloc();
    if (!m_codec || !m_packet || !m_frame) {
        error = "cannot read " + path + ": out of memory";
        return false;
    }
    avcodec_parameters_to_context(m_codec, stream->codecpar);
    // The decoder needs the stream's time base to place (and trim) priming samples.
    m_codec->pkt_timebase = stream->time_base;
    int ret = avcodec_open2(m_codec, decoder, nullptr);
    if (ret < 0) {
        error = "cannot read " + path + ": " + ffmpegErrorText(ret);
        return false;
    }
    m_sampleRate = m_codec->sample_rate;
    if (m_sampleRate <= 0 || m_codec->ch_layout.nb_channels <= 0) {
        error = "cannot read " + path + ": the audio stream has no sample rate or channels";
        return false;
    }
    // Checked here, not only by the file reader: a streamed work comes to the
    // player through openDemuxed.
    if (!AudioStreamFormat::isSourceRate(m_sampleRate)) {
        error = "cannot read " + path + ": unsupported sample rate " + std::to_string(m_sampleRate) + " Hz";
        return false;
    }
    // Streams with more than two channels are mixed down to stereo by the converter: six channels
    // give 2, one stays 1.
    m_channels = m_codec->ch_layout.nb_channels >= 2 ? 2 : 1;
    m_startPts = stream->start_time == AV_NOPTS_VALUE ? 0 : stream->start_time;

    // read stops at an exact length, so a length guessed from the bit rate must not count as
    // exact: stopping there could cut off audio.
    bool estimated = m_format->duration_estimation_method == AVFMT_DURATION_FROM_BITRATE;
    if (stream->duration != AV_NOPTS_VALUE && stream->duration > 0) {
        m_frames = av_rescale_q(stream->duration, stream->time_base, AVRational{1, m_sampleRate});
        m_lengthIsExact = !estimated;
    } else if (m_format->duration != AV_NOPTS_VALUE && m_format->duration > 0) {
        // The container's duration is in microseconds: 2,500,000 at 44,100 Hz gives 110,250
        // frames.
        m_frames = av_rescale_q(m_format->duration, AVRational{1, AV_TIME_BASE}, AVRational{1, m_sampleRate});
    }
    return setUpConverter(m_codec->ch_layout, m_codec->sample_fmt, m_sampleRate, error);
}

// Runs at setup and again when a frame arrives in another format. An unsupported rate is refused
// before the old converter is touched, so later frames in the former format still fit it.
bool FfmpegSource::setUpConverter(const AVChannelLayout& layout, int format, int rate, std::string& error) {
    // A frame midway may claim any rate too; it is skipped like a damaged packet.
    if (!AudioStreamFormat::isSourceRate(rate)) {
        error = "unsupported sample rate " + std::to_string(rate) + " Hz";
        return false;
    }
    swr_free(&m_swr);
    av_channel_layout_uninit(&m_convertedLayout);
    // A stream may give a channel count without saying which speaker each channel is; the default
    // layout for that count is then used, so two channels count as stereo.
    AVChannelLayout in{};
    if (layout.order == AV_CHANNEL_ORDER_UNSPEC)
        av_channel_layout_default(&in, layout.nb_channels);
    else
        av_channel_layout_copy(&in, &layout);
    AVChannelLayout out{};
    av_channel_layout_default(&out, m_channels);
    int ret = swr_alloc_set_opts2(&m_swr, &out, AV_SAMPLE_FMT_S16, m_sampleRate, &in,
                                  static_cast<AVSampleFormat>(format), rate, 0, nullptr);
    av_channel_layout_uninit(&in);
    av_channel_layout_uninit(&out);
    if (ret >= 0)
        ret = swr_init(m_swr);
    if (ret < 0) {
        // With m_swr null, converterFits answers false and the next frame tries to build a
        // converter again.
        swr_free(&m_swr);
        error = "cannot convert the audio stream: " + ffmpegErrorText(ret);
        return false;
    }
    // Keeps the layout as the stream gave it, not the default put in its place, because
    // converterFits compares it with the layout of raw frames.
    av_channel_layout_copy(&m_convertedLayout, &layout);
    m_convertedFormat = format;
    m_convertedRate = rate;
    return true;
}

bool FfmpegSource::converterFits(const AVFrame& frame) const {
    return m_swr && frame.format == m_convertedFormat && frame.sample_rate == m_convertedRate &&
           av_channel_layout_compare(&frame.ch_layout, &m_convertedLayout) == 0;
}

// Returns the frames copied, which may be fewer than asked for. 0 means the end or, with a
// demuxer, that no packet is ready yet. A decoding failure gives -1 only once nothing was copied,
// so samples decoded before it are delivered first.
int64_t FfmpegSource::read(int16_t* frames, int64_t count) {
    int64_t done = 0;
    while (done < count) {
        if (m_lengthIsExact && m_position >= m_frames)
            break;
        if (m_pendingFrames == 0 && !decodeMore())
            break;
        // With 512 frames wanted, 1024 pending and an exact length of 1000 at position 900, n is
        // first 512, then 100; the padding after the end is left out.
        int64_t n = std::min<int64_t>(count - done, static_cast<int64_t>(m_pendingFrames));
        if (m_lengthIsExact)
            n = std::min(n, m_frames - m_position);
        std::memcpy(frames + done * m_channels,
                    m_pending.data() + m_pendingOffset * static_cast<size_t>(m_channels),
                    static_cast<size_t>(n * m_channels) * sizeof(int16_t));
        m_pendingOffset += static_cast<size_t>(n);
        m_pendingFrames -= static_cast<size_t>(n);
        m_position += n;
        done += n;
    }
    if (done == 0 && m_failed)
        return -1;
    return done;
}

// Asks the decoder for a frame first and sends a packet only when it wants more input, since one
// packet may yield several frames or none.
bool FfmpegSource::decodeMore() {
    while (!m_failed) {
        int ret = avcodec_receive_frame(m_codec, m_frame);
        if (ret == 0) {
            takeFrame();
            av_frame_unref(m_frame);
            if (m_pendingFrames > 0)
                return true;
            // The frame left nothing to play: it was skipped, or lies wholly before a seek target.
            continue;
        }
        if (ret == AVERROR_EOF)
            return false;
        if (ret != AVERROR(EAGAIN)) {
            m_error = "cannot decode: " + ffmpegErrorText(ret);
            m_failed = true;
            return false;
        }
        if (m_inputEnded)
            return false;
        int got = readPacket();
        if (got < 0)
            return false; // more is on its way; m_waiting says so
        if (got == 0) {
            // A cut or damaged file ends where its readable data ends.
            m_inputEnded = true;
            // A null packet starts draining: the decoder gives up the frames it still holds, then
            // reports the end of the stream.
            avcodec_send_packet(m_codec, nullptr);
            continue;
        }
        if (m_packet->stream_index == m_stream) {
            // A packet the decoder rejects is skipped; the frames around it still count.
            avcodec_send_packet(m_codec, m_packet);
        }
        av_packet_unref(m_packet);
    }
    return false;
}

// Returns 1 with a packet in m_packet, 0 at the end and -1 when the queue has none yet. A read
// error in a file counts as its end.
int FfmpegSource::readPacket() {
    m_waiting = false;
    if (!m_demuxer)
        return av_read_frame(m_format, m_packet) >= 0 ? 1 : 0;
    switch (m_demuxer->packets().get(m_nextPacket, m_packet, 0.05)) {
    case AudioPacketQueue::Next::Packet:
        // Advances only when a packet was delivered, so after a wait the same one is asked for
        // again.
        ++m_nextPacket;
        return 1;
    case AudioPacketQueue::Next::Wait:
        m_waiting = true;
        return -1;
    case AudioPacketQueue::Next::End:
        break;
    }
    return 0;
}

void FfmpegSource::takeFrame() {
    // A stream may change its channels, rate or sample format midway (each MP3
    // frame carries its own); the converter follows, or the frame is skipped
    // like a damaged packet.
    std::string ignored;
    if (!converterFits(*m_frame) &&
        !setUpConverter(m_frame->ch_layout, m_frame->format, m_frame->sample_rate, ignored))
        return;
    // An upper bound that includes samples the converter still holds. A 48,000 Hz frame of 1024
    // samples in a 44,100 Hz stream comes out as about 941.
    int capacity = swr_get_out_samples(m_swr, m_frame->nb_samples);
    if (capacity <= 0)
        return;
    m_pending.resize(static_cast<size_t>(capacity) * static_cast<size_t>(m_channels));
    uint8_t* out[1] = {reinterpret_cast<uint8_t*>(m_pending.data())};
    int n = swr_convert(m_swr, out, capacity, const_cast<const uint8_t**>(m_frame->extended_data),
                        m_frame->nb_samples);
    if (n <= 0)
        return;
    m_pendingOffset = 0;
    m_pendingFrames = static_cast<size_t>(n);
    if (m_seekTarget < 0)
        return;
    // After a seek the demuxer lands on a packet at or before the target:
    // drop what comes before it, placing the frame by its time stamp.
    int64_t pts = m_frame->best_effort_timestamp;
    if (pts != AV_NOPTS_VALUE) {
        AVStream* stream = m_format->streams[m_stream];
        int64_t start = av_rescale_q(pts - m_startPts, stream->time_base, AVRational{1, m_sampleRate});
        // For target 10000, a frame of 1024 starting at 8192 is dropped whole; the next, at 9216,
        // loses 784 and keeps 240. A frame starting after the target gives a negative value,
        // clamped to 0.
        int64_t drop = std::clamp<int64_t>(m_seekTarget - start, 0, n);
        m_pendingOffset = static_cast<size_t>(drop);
        m_pendingFrames -= static_cast<size_t>(drop);
        // Once a frame reaches the target, the frames after it are kept whole.
        if (start + n >= m_seekTarget)
            m_seekTarget = -1;
    } else {
        // Without a time stamp the frame cannot be placed, so it is kept whole and the trimming
        // ends.
        m_seekTarget = -1;
    }
}

bool FfmpegSource::seek(int64_t frame) {
    frame = std::max<int64_t>(0, frame);
    AVStream* stream = m_format->streams[m_stream];
    // Land a few packets early: the first frames a decoder gives after a flush
    // lack the overlap (AAC) or bit reservoir (MP3) of the packets before them.
    const int64_t preroll = 4096;
    // Frame 44100 asks for 40004; targets below 4096 ask for the stream's start. Adding m_startPts
    // matters for streams whose time stamps do not begin at 0.
    int64_t ts =
        av_rescale_q(std::max<int64_t>(0, frame - preroll), AVRational{1, m_sampleRate}, stream->time_base) +
        m_startPts;
    if (m_demuxer) {
        // The demuxer reads forward through the format itself, so a seek here only picks another
        // queued packet and leaves the format alone.
        m_nextPacket = m_demuxer->packets().indexAtOrBefore(ts);
    } else {
        int ret = av_seek_frame(m_format, m_stream, ts, AVSEEK_FLAG_BACKWARD);
        // Returning here leaves the pending samples and m_position as they were.
        if (ret < 0) {
            m_error = "cannot seek: " + ffmpegErrorText(ret);
            return false;
        }
    }
    // Also ends draining, so a source that was read to its end can decode again.
    avcodec_flush_buffers(m_codec);
    if (m_swr) {
        // Closing and initialising again drops samples from the old place while keeping the
        // converter's settings.
        swr_close(m_swr);
        swr_init(m_swr);
    }
    m_pendingFrames = 0;
    m_pendingOffset = 0;
    m_inputEnded = false;
    m_failed = false;
    // Set to the target although decoding restarts earlier: takeFrame drops the lead-in, so the
    // next frame read counts as this one.
    m_position = frame;
    m_seekTarget = frame;
    return true;
}

} // namespace platform
