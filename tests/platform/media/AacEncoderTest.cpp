/*
 * Feeds generated tones to AacEncoder and checks the ADTS frames it delivers, both bit by bit and
 * by decoding them with libavcodec, then reads files from M4aFileWriter back through libavformat.
 * The encoder is driven in a fixed order: open, set the frame handler, encode blocks, flush.
 * FFmpeg serves as the independent judge, so an error shared by writer and reader cannot hide. AAC
 * is lossy, so the sound is compared by frequency and level and not sample by sample.
 */
#include "platform/audio/AudioTestSupport.h"

#include "devservice/content/AccompanimentWriter.h"
#include "platform/audio/AudioFileReader.h"
#include "platform/media/AacEncoder.h"
#include "platform/media/M4aFileWriter.h"

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
}

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <fstream>

using namespace audio_test;
using platform::AacEncoder;

namespace {

class AacEncoderTest : public AudioTest {
protected:
    // Encodes the frames block by block; every delivered frame is kept.
    std::vector<std::vector<uint8_t>> encode(const Frames& pcm, int blockFrames, bool flush = true) {
        // The samples are interleaved stereo: the number of frames is half the vector's size and
        // the offset is done * 2. The last block may be shorter than blockFrames. The handler
        // copies each delivered frame, so the result does not depend on the encoder's buffer.
        std::vector<std::vector<uint8_t>> out;
        std::string error;
        EXPECT_TRUE(m_encoder.open(error)) << error;
        m_encoder.setFrameHandler(
            [&](const uint8_t* frame, int length) { out.emplace_back(frame, frame + length); });
        auto frames = static_cast<int>(pcm.size() / 2);
        for (int done = 0; done < frames; done += blockFrames)
            m_encoder.encode(pcm.data() + done * 2, std::min(blockFrames, frames - done));
        if (flush)
            m_encoder.flush();
        return out;
    }

    // The concatenated ADTS frames through libavcodec's AAC decoder, as 16-bit stereo.
    static Frames decode(const std::vector<std::vector<uint8_t>>& frames) {
        Frames out;
        // The decoder needs no setup data here, because each ADTS header carries the profile, rate
        // and channel count.
        const AVCodec* codec = avcodec_find_decoder(AV_CODEC_ID_AAC);
        AVCodecContext* context = avcodec_alloc_context3(codec);
        EXPECT_EQ(avcodec_open2(context, codec, nullptr), 0);
        AVPacket* packet = av_packet_alloc();
        AVFrame* frame = av_frame_alloc();
        auto take = [&] {
            // One packet need not yield exactly one frame, so this reads until the decoder has
            // nothing more to give.
            while (avcodec_receive_frame(context, frame) == 0) {
                EXPECT_EQ(frame->format, AV_SAMPLE_FMT_FLTP);
                EXPECT_EQ(frame->ch_layout.nb_channels, 2);
                auto planes = reinterpret_cast<float**>(frame->extended_data);
                for (int i = 0; i < frame->nb_samples; ++i) {
                    for (int c = 0; c < 2; ++c)
                        out.push_back(
                            static_cast<int16_t>(std::clamp(planes[c][i] * 32768.0f, -32768.0f, 32767.0f)));
                }
                av_frame_unref(frame);
            }
        };
        for (const auto& f : frames) {
            // av_new_packet adds the padding behind the data that the decoder may read into, so
            // the bytes are copied instead of pointing the packet at the vector.
            av_new_packet(packet, static_cast<int>(f.size()));
            std::memcpy(packet->data, f.data(), f.size());
            EXPECT_EQ(avcodec_send_packet(context, packet), 0);
            av_packet_unref(packet);
            take();
        }
        // A null packet tells the decoder that the input has ended; without it the frames it still
        // holds would be lost.
        avcodec_send_packet(context, nullptr);
        take();
        av_frame_free(&frame);
        av_packet_free(&packet);
        avcodec_free_context(&context);
        return out;
    }

    AacEncoder m_encoder;
};

TEST_F(AacEncoderTest, everyAdtsHeaderParsesAndTheFramesDecodeToTheTone) {
    Frames tone = toneFrames(2 * 44100, 1000, 0.5);
    auto frames = encode(tone, 1024);
    // Two seconds are 88,200 frames, or about 86 blocks of 1,024.
    ASSERT_GT(frames.size(), 80u);
    for (const auto& f : frames) {
        // Seven header bytes and at least one of payload; the reads up to f[6] below rely on it.
        ASSERT_GE(f.size(), 8u);
        EXPECT_EQ(f[0], 0xFF);
        EXPECT_EQ(f[1] & 0xF6, 0xF0);                  // rest of the syncword, MPEG-4, layer 0
        EXPECT_EQ(f[1] & 0x01, 1);                     // no CRC
        EXPECT_EQ(f[2] >> 6, 1);                       // profile LC
        EXPECT_EQ((f[2] >> 2) & 0x0F, 4);              // 44,100 Hz
        EXPECT_EQ(((f[2] & 1) << 2) | (f[3] >> 6), 2); // two channels
        // The 13-bit length counts the header too and is spread over three bytes, 2 + 8 + 3 bits.
        // A frame of 378 bytes has 0, 47 and 2 there: 47 * 8 + 2 = 378.
        int length = ((f[3] & 3) << 11) | (f[4] << 3) | (f[5] >> 5);
        EXPECT_EQ(length, static_cast<int>(f.size()));
        // AAC allows 6,144 bits for each channel in a frame, which is 1,536 bytes for two, plus
        // the 7-byte header.
        EXPECT_LE(f.size(), 1536u + 7);
        EXPECT_EQ(f[6] & 3, 0); // one raw data block
    }
    Frames decoded = decode(frames);
    EXPECT_NEAR(dominantFrequency(decoded, 2, 44100, 4096, 80000), 1000, 1);
    EXPECT_NEAR(levelDb(decoded, 2, 4096, 80000), levelDb(tone, 2, 4096, 80000), 1);
}

TEST_F(AacEncoderTest, aShortBlockIsPaddedWithSilence) {
    Frames tone = toneFrames(512, 1000, 0.8);
    auto frames = encode(tone, 1024);
    Frames decoded = decode(frames);
    // The encoder's delay puts the block at frames 1,024 … 2,047 of the decoded stream.
    ASSERT_GE(frameCount(decoded), 2048);
    // The tone fills frames 1,024 to 1,535 and the padding the rest up to 2,047. Both windows keep
    // away from the step between them, where the codec smears sound across. That is also why the
    // padding only has to be 30 dB quieter, not silent.
    double toneLevel = levelDb(decoded, 2, 1024 + 64, 1024 + 448);
    double padLevel = levelDb(decoded, 2, 1024 + 640, 2048);
    EXPECT_NEAR(toneLevel, levelDb(tone, 2), 1.5);
    EXPECT_LT(padLevel, toneLevel - 30);
}

TEST_F(AacEncoderTest, lookAheadHoldsTheFirstFrameAndFlushDeliversTheRest) {
    Frames tone = toneFrames(10 * 1024, 1000, 0.5);
    std::string error;
    ASSERT_TRUE(m_encoder.open(error));
    int delivered = 0;
    m_encoder.setFrameHandler([&](const uint8_t*, int) { ++delivered; });
    EXPECT_EQ(m_encoder.encode(tone.data(), 1024), 0); // look-ahead: nothing yet
    // A block is 1,024 stereo frames, hence the step of 2,048 samples. From the second block on
    // each call delivers one frame, nine in all.
    for (int block = 1; block < 10; ++block)
        EXPECT_EQ(m_encoder.encode(tone.data() + block * 2048, 1024), 1);
    int flushed = m_encoder.flush();
    EXPECT_GE(flushed, 1);
    EXPECT_EQ(delivered, 9 + flushed);
    // After the flush the encoder is finished: another flush or encode returns 0 and the handler
    // is not called again.
    EXPECT_EQ(m_encoder.flush(), 0);
    EXPECT_EQ(m_encoder.encode(tone.data(), 1024), 0);
    EXPECT_EQ(delivered, 9 + flushed);
}

TEST_F(AacEncoderTest, withoutAHandlerEncodingRunsAndDeliversNothing) {
    std::string error;
    ASSERT_TRUE(m_encoder.open(error));
    Frames tone = toneFrames(4096, 440, 0.5);
    // The first call only fills the look-ahead and the other two return one frame each, so the
    // count is 2 even with nobody receiving the frames.
    EXPECT_EQ(m_encoder.encode(tone.data(), 1024) + m_encoder.encode(tone.data() + 2048, 1024) +
                  m_encoder.encode(tone.data() + 4096, 1024),
              2);
}

TEST_F(AacEncoderTest, m4aProbesAsAacLcStereoAtTheInputRateAndLength) {
    Frames tone = toneFrames(3 * 44100 + 123, 1000, 0.5);
    std::string error;
    auto writer = platform::M4aFileWriter::create(path("take.m4a"), 44100, 2, 48000, error);
    ASSERT_TRUE(writer) << error;
    // Writes 4,000 frames at a time, which is no multiple of AAC's 1,024, and ends with a shorter
    // piece of 423, so the writer has to regroup the input itself.
    for (size_t done = 0; done < tone.size(); done += 2 * 4000)
        ASSERT_TRUE(writer->write(tone.data() + done,
                                  static_cast<int64_t>(std::min<size_t>(8000, tone.size() - done) / 2)));
    // The file must be closed before it is opened for reading below, since an MP4 index is
    // complete only once writing has ended.
    ASSERT_TRUE(writer->close()) << writer->error();

    AVFormatContext* format = nullptr;
    ASSERT_EQ(avformat_open_input(&format, path("take.m4a").c_str(), nullptr, nullptr), 0);
    ASSERT_GE(avformat_find_stream_info(format, nullptr), 0);
    ASSERT_EQ(format->nb_streams, 1u);
    AVStream* stream = format->streams[0];
    EXPECT_EQ(stream->codecpar->codec_id, AV_CODEC_ID_AAC);
    EXPECT_EQ(stream->codecpar->profile, FF_PROFILE_AAC_LOW);
    EXPECT_EQ(stream->codecpar->ch_layout.nb_channels, 2);
    EXPECT_EQ(stream->codecpar->sample_rate, 44100);
    int64_t frames = av_rescale_q(stream->duration, stream->time_base, AVRational{1, 44100});
    // The length may be off by up to one AAC frame, because 132,423 is not a whole number of
    // 1,024-frame blocks.
    EXPECT_NEAR(static_cast<double>(frames), 3 * 44100 + 123, 1024);
    avformat_close_input(&format);
}

TEST_F(AacEncoderTest, m4aWriterRefusesWhatItCannotWrite) {
    std::string error;
    EXPECT_FALSE(platform::M4aFileWriter::create(path("no/folder/x.m4a"), 44100, 2, 48000, error));
    // The error has to name the file that could not be created.
    EXPECT_NE(error.find("x.m4a"), std::string::npos);
    EXPECT_FALSE(platform::M4aFileWriter::create(path("y.m4a"), 44100, 6, 48000, error));
}

} // namespace
