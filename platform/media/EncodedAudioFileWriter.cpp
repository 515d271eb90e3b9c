/*
 * Encodes PCM into a file block by block. create() prepares muxer, encoder and file through
 * setUp(); write() gathers samples in one reusable frame, and each full block goes through
 * sendFrame() to the encoder, from which drain() moves packets into the file. close() sends the
 * partial block, empties the encoder and writes the trailer. The first failure stays in m_error,
 * after which write() refuses input and close() returns false.
 */
#include "platform/media/EncodedAudioFileWriter.h"

#include "platform/audio/FfmpegError.h"
#include "platform/audio/FfmpegLog.h"
#include "platform/media/AacEncoder.h"

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/channel_layout.h>
}

#include <algorithm>

namespace platform {

// The reason is copied out before the failed writer is destroyed; its destructor frees whatever
// setUp() had made by then.
std::unique_ptr<EncodedAudioFileWriter> EncodedAudioFileWriter::create(Kind kind, const std::string& path,
                                                                       int sampleRate, int channels,
                                                                       int bitRate, std::string& error) {
    std::unique_ptr<EncodedAudioFileWriter> writer(new EncodedAudioFileWriter());
    if (!writer->setUp(kind, path, sampleRate, channels, bitRate)) {
        error = writer->m_error;
        return nullptr;
    }
    return writer;
}

// Finishes a file the owner did not close, though the result is then lost. When setUp() failed,
// close() returns early and only release() has work to do.
EncodedAudioFileWriter::~EncodedAudioFileWriter() {
    if (!m_closed)
        close();
    release();
}

// Returns false so that callers can return its result directly. A code of 0 means there is no
// libav error text to add.
bool EncodedAudioFileWriter::fail(const std::string& what, int code) {
    m_error = "cannot write " + m_path + ": " + what + (code < 0 ? ": " + ffmpegErrorText(code) : "");
    return false;
}

// The format, muxer and encoder are settled before the file is opened, so a refusal there leaves
// an existing file untouched.
bool EncodedAudioFileWriter::setUp(Kind kind, const std::string& path, int sampleRate, int channels,
                                   int bitRate) {
    FfmpegLog::install();
    m_path = path;
    if (sampleRate <= 0 || channels < 1 || channels > 2 || bitRate <= 0)
        return fail("unsupported format", 0);
    m_channels = channels;
    const char* muxer = kind == Kind::M4a ? "ipod" : "mp3";
    const char* encoder = kind == Kind::M4a ? "aac" : "libmp3lame";
    int ret = avformat_alloc_output_context2(&m_format, nullptr, muxer, path.c_str());
    if (ret < 0)
        return fail(std::string("no ") + muxer + " muxer", ret);
    const AVCodec* codec = avcodec_find_encoder_by_name(encoder);
    if (!codec)
        return fail(std::string("the encoder ") + encoder + " is not available", 0);
    m_stream = avformat_new_stream(m_format, nullptr);
    m_codec = avcodec_alloc_context3(codec);
    m_frame = av_frame_alloc();
    m_packet = av_packet_alloc();
    if (!m_stream || !m_codec || !m_frame || !m_packet)
        return fail("out of memory", 0);
    m_codec->sample_rate = sampleRate;
    m_codec->sample_fmt = AV_SAMPLE_FMT_FLTP;
    av_channel_layout_default(&m_codec->ch_layout, channels);
    m_codec->bit_rate = bitRate;
    if (kind == Kind::M4a)
        m_codec->profile = FF_PROFILE_AAC_LOW;
    m_codec->time_base = AVRational{1, sampleRate};
    // Such a container keeps the codec configuration in its header instead of the packets. The
    // encoder has to know this before it is opened.
    if (m_format->oformat->flags & AVFMT_GLOBALHEADER)
        m_codec->flags |= AV_CODEC_FLAG_GLOBAL_HEADER;
    if ((ret = avcodec_open2(m_codec, codec, nullptr)) < 0)
        return fail(std::string("cannot open the encoder ") + encoder, ret);
    // Has to follow avcodec_open2(), which fills in the configuration copied here.
    if ((ret = avcodec_parameters_from_context(m_stream->codecpar, m_codec)) < 0)
        return fail("cannot describe the stream", ret);
    // Only a proposal: writing the header may change it, which is why drain() rescales times.
    m_stream->time_base = m_codec->time_base;
    // A frame size of 0 means the encoder takes blocks of any length.
    m_blockFrames = m_codec->frame_size > 0 ? m_codec->frame_size : 1024;
    m_frame->nb_samples = m_blockFrames;
    m_frame->format = AV_SAMPLE_FMT_FLTP;
    m_frame->sample_rate = sampleRate;
    av_channel_layout_copy(&m_frame->ch_layout, &m_codec->ch_layout);
    if ((ret = av_frame_get_buffer(m_frame, 0)) < 0)
        return fail("cannot make the encoder's buffer", ret);
    // Opening for writing truncates, so an existing file is replaced.
    if ((ret = avio_open(&m_format->pb, path.c_str(), AVIO_FLAG_WRITE)) < 0)
        return fail("cannot create the file", ret);
    if ((ret = avformat_write_header(m_format, nullptr)) < 0)
        return fail("cannot write the header", ret);
    // Tells close() that there is a trailer to write and write() that packets may go in.
    m_headerWritten = true;
    return true;
}

bool EncodedAudioFileWriter::write(const int16_t* frames, int64_t count) {
    if (m_closed || !m_headerWritten || !m_error.empty())
        return false;
    int64_t done = 0;
    while (done < count) {
        // The encoder may still refer to the last block; the frame then gets a new buffer. This is
        // needed only at a block's start, before samples are gathered.
        if (m_filled == 0 && av_frame_make_writable(m_frame) < 0)
            return fail("cannot reuse the encoder's buffer", 0);
        // With a block of 1,024, 1,000 frames waiting and 100 arriving, the first pass takes 24
        // and sends the block; the second leaves 76 waiting.
        int n = static_cast<int>(std::min<int64_t>(m_blockFrames - m_filled, count - done));
        float* planes[2] = {};
        for (int c = 0; c < m_channels; ++c)
            planes[c] = reinterpret_cast<float*>(m_frame->extended_data[c]) + m_filled;
        AacEncoder::toPlanarFloat(frames + done * m_channels, n, m_channels, planes);
        m_filled += n;
        done += n;
        if (m_filled == m_blockFrames && !sendFrame(m_blockFrames))
            return false;
    }
    // Counts only calls that succeeded as a whole, including frames still waiting in the block.
    m_framesIn += count;
    return true;
}

bool EncodedAudioFileWriter::sendFrame(int frameCount) {
    m_frame->nb_samples = frameCount; // only the last block is shorter
    m_frame->pts = m_pts;
    m_pts += frameCount;
    m_filled = 0;
    int ret = avcodec_send_frame(m_codec, m_frame);
    // Restored because av_frame_make_writable() sizes a new buffer by this count.
    m_frame->nb_samples = m_blockFrames;
    if (ret < 0)
        return fail("cannot encode", ret);
    return drain();
}

bool EncodedAudioFileWriter::drain() {
    int ret;
    while ((ret = avcodec_receive_packet(m_codec, m_packet)) == 0) {
        av_packet_rescale_ts(m_packet, m_codec->time_base, m_stream->time_base);
        m_packet->stream_index = m_stream->index;
        // Takes over the packet's data and leaves the packet blank, so no unref is needed.
        ret = av_interleaved_write_frame(m_format, m_packet);
        if (ret < 0)
            return fail("cannot write a packet", ret);
    }
    // EAGAIN means the encoder wants more input and EOF that it has been emptied; both are normal
    // ends.
    if (ret != AVERROR(EAGAIN) && ret != AVERROR_EOF)
        return fail("cannot encode", ret);
    return true;
}

bool EncodedAudioFileWriter::close() {
    if (m_closed)
        return m_error.empty();
    // Set first, so that the destructor does not finish the file again after a failure.
    m_closed = true;
    if (!m_headerWritten)
        return false;
    bool ok = m_error.empty();
    if (ok && m_filled > 0)
        ok = sendFrame(m_filled);
    if (ok) {
        avcodec_send_frame(m_codec, nullptr);
        ok = drain();
    }
    // Written even after an encoding error, because it also releases what the muxer set up with
    // the header.
    int ret = av_write_trailer(m_format);
    if (ok && ret < 0)
        ok = fail("cannot finish the file", ret);
    avio_closep(&m_format->pb);
    return ok;
}

// m_stream belongs to m_format and goes with it. The file is still open here only if setUp()
// failed after opening it, and freeing the format would not close it.
void EncodedAudioFileWriter::release() {
    av_packet_free(&m_packet);
    av_frame_free(&m_frame);
    avcodec_free_context(&m_codec);
    if (m_format) {
        if (m_format->pb)
            avio_closep(&m_format->pb);
        avformat_free_context(m_format);
        m_format = nullptr;
    }
}

} // namespace platform
