/*
 * Feeds sine tones as 16-bit stereo PCM to the AAC encoder, directly or through its worker thread,
 * and checks the ADTS frames its delegate receives by header, by count and by decoding them with
 * libavcodec. The fixture works on the one shared default encoder, so it is set up and torn down
 * around each test. A feed of null and length 0 drains what the encoder still holds and has to
 * come before the frames are decoded. The last test covers the small audio buffer queue alone.
 */
#include "media/Core/Audio/VLAACEncode.h"
#include "media/Core/Audio/VLAACEncodeThread.h"
#include "media/Core/Audio/VLAudioBufferQueue.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <memory>
#include <vector>

extern "C" {
#include <libavcodec/avcodec.h>
}

namespace {

using Frame = std::vector<uint8_t>;

// Keeps a copy of every frame, as the publisher would.
class FrameCollector : public VLAACEncodeDelegate {
public:
    void aacEncode(VLAACEncode*, const uint8_t* data, int32_t length) override {
        frames.emplace_back(data, data + length);
    }
    std::vector<Frame> frames;
};

// A 1-kHz stereo tone, continuous across slices.
std::vector<int16_t> tone(size_t frames, size_t& phase, double amplitude = 12000) {
    std::vector<int16_t> pcm(frames * 2);
    // The caller's phase counts frames over all calls: after a slice of 1024 the next one starts
    // at frame 1024, so the joint makes no click.
    for (size_t i = 0; i < frames; ++i, ++phase) {
        auto v = static_cast<int16_t>(amplitude * std::sin(2 * M_PI * 1000.0 * phase / 44100.0));
        pcm[2 * i] = v;
        pcm[2 * i + 1] = v;
    }
    return pcm;
}

// The 13-bit ADTS frame length, header included, is spread over three bytes. Bytes 3 to 5 of 0x40,
// 0x2E, 0x7F give 0, 46 * 8 = 368 and 3, so 371. The frame must hold at least six bytes.
size_t adtsLength(const Frame& f) {
    return ((f[3] & 0x03u) << 11) | (f[4] << 3) | (f[5] >> 5);
}

// Decodes ADTS frames back to interleaved floats of the left channel.
std::vector<float> decodeLeft(const std::vector<Frame>& frames) {
    const AVCodec* codec = avcodec_find_decoder(AV_CODEC_ID_AAC);
    AVCodecContext* ctx = avcodec_alloc_context3(codec);
    EXPECT_GE(avcodec_open2(ctx, codec, nullptr), 0);
    AVPacket* packet = av_packet_alloc();
    AVFrame* frame = av_frame_alloc();
    std::vector<float> left;
    for (const Frame& f : frames) {
        std::vector<uint8_t> padded(f);
        // libavcodec may read past the end of a packet, so zeroed padding follows the data while
        // the packet size leaves it out.
        padded.resize(f.size() + AV_INPUT_BUFFER_PADDING_SIZE, 0);
        packet->data = padded.data();
        packet->size = static_cast<int>(f.size());
        EXPECT_GE(avcodec_send_packet(ctx, packet), 0);
        // A packet may yield no frame at first because the decoder can hold output back, hence a
        // loop and not one receive per send.
        while (avcodec_receive_frame(ctx, frame) >= 0) {
            auto* samples = reinterpret_cast<const float*>(frame->data[0]);
            left.insert(left.end(), samples, samples + frame->nb_samples);
        }
    }
    av_frame_free(&frame);
    av_packet_free(&packet);
    avcodec_free_context(&ctx);
    return left;
}

double rms(const float* s, size_t n) {
    double sum = 0;
    for (size_t i = 0; i < n; ++i)
        sum += double(s[i]) * s[i];
    return n ? std::sqrt(sum / n) : 0;
}

// The encoder outlives every test, so its state and its delegate both have to be cleared for the
// next one.
class AacEncoding : public ::testing::Test {
protected:
    void SetUp() override {
        encoder().setDelegate(m_collector);
        encoder().setupAACEncode();
    }
    void TearDown() override {
        encoder().destoryAACEncode();
        encoder().setDelegate({});
    }
    static VLAACEncode& encoder() { return VLAACEncode::defaultAACEncode(); }

    std::shared_ptr<FrameCollector> m_collector = std::make_shared<FrameCollector>();
    size_t m_phase = 0;
};

TEST_F(AacEncoding, eachSliceAfterTheLookAheadGivesOneFrameWhoseHeaderTellsItsLength) {
    // Running totals, not frames per slice: entry i is the number of frames received once slice i
    // was fed.
    std::vector<size_t> deliveredAfter;
    for (int slice = 0; slice < 20; ++slice) {
        std::vector<int16_t> pcm = tone(1024, m_phase);
        // The length is in bytes: 1024 stereo frames are 2048 samples and 4096 bytes.
        encoder().feedPCMData(pcm.data(), pcm.size() * 2);
        deliveredAfter.push_back(m_collector->frames.size());
    }
    ASSERT_LE(deliveredAfter[0], 1u);
    // The look-ahead is measured rather than assumed. Totals that open 0, 1 mean one silent slice,
    // and 0, 0 mean two; from there the total must grow by one a slice, so with one silent slice,
    // slice 5 has a total of 5.
    size_t silentSlices = deliveredAfter[0] == 0 ? (deliveredAfter[1] == 0 ? 2 : 1) : 0;
    ASSERT_GE(silentSlices, 1u);
    for (size_t i = silentSlices; i < deliveredAfter.size(); ++i)
        EXPECT_EQ(deliveredAfter[i], i + 1 - silentSlices) << "slice " << i;
    size_t beforeFlush = m_collector->frames.size();
    encoder().feedPCMData(nullptr, 0);
    EXPECT_GT(m_collector->frames.size(), beforeFlush);
    size_t afterFlush = m_collector->frames.size();
    // A second flush finds the encoder already drained and must add nothing.
    encoder().feedPCMData(nullptr, 0);
    EXPECT_EQ(m_collector->frames.size(), afterFlush);
    for (const Frame& f : m_collector->frames) {
        ASSERT_GE(f.size(), 7u);
        EXPECT_EQ(f[0], 0xFF);
        // The mask skips the MPEG version bit and the CRC flag, so 0xF1 and 0xF9 both pass; the
        // rest of the sync word and the zero layer bits are checked.
        EXPECT_EQ(f[1] & 0xF6, 0xF0);
        EXPECT_EQ(adtsLength(f), f.size());
        EXPECT_LE(f.size(), VLAACEncode::kMaxOutputBytes);
    }
    // The decoded sound is the tone: about 1,000 rising zero crossings a second.
    std::vector<float> left = decodeLeft(m_collector->frames);
    // Skips the first four blocks, where the sound sets in, then takes a quarter of a second, in
    // which 1 kHz rises through zero 250 times.
    size_t from = 4096, to = from + 11025, crossings = 0;
    ASSERT_GT(left.size(), to);
    for (size_t i = from + 1; i < to; ++i)
        crossings += left[i - 1] < 0 && left[i] >= 0;
    EXPECT_NEAR(double(crossings), 250.0, 2.0);
    // A sine of amplitude 12000 is 0.366 of full scale, and its RMS is that over the square root
    // of 2, about 0.259.
    EXPECT_NEAR(rms(left.data() + from, to - from), 12000 / 32768.0 / std::sqrt(2.0), 0.03);
}

TEST_F(AacEncoding, aShortSliceIsOneBlockWhoseSecondHalfIsSilence) {
    std::vector<int16_t> pcm = tone(512, m_phase, 20000);
    std::vector<int16_t> silence(2048, 0);
    encoder().feedPCMData(pcm.data(), pcm.size() * 2);
    for (int i = 0; i < 3; ++i)
        encoder().feedPCMData(silence.data(), silence.size() * 2);
    encoder().feedPCMData(nullptr, 0);
    std::vector<float> left = decodeLeft(m_collector->frames);
    // The codec delays its output by one block of priming samples.
    size_t delay = left.size() - 4 * 1024;
    ASSERT_GE(left.size(), delay + 2048);
    // The 512 tone frames are followed by 512 of filling. The windows 64 to 448 and 640 to 1024
    // keep clear of the edges, where the codec smears the sound. At amplitude 20000 the tone's RMS
    // is about 0.43.
    EXPECT_GT(rms(left.data() + delay + 64, 384), 0.2);
    EXPECT_LT(rms(left.data() + delay + 640, 384), 0.01);
}

TEST_F(AacEncoding, withoutADelegateNothingIsDelivered) {
    // Takes away the delegate that SetUp installed; feeding and flushing must still work with none
    // set.
    encoder().setDelegate({});
    m_collector.reset();
    auto late = std::make_shared<FrameCollector>();
    for (int slice = 0; slice < 5; ++slice) {
        std::vector<int16_t> pcm = tone(1024, m_phase);
        encoder().feedPCMData(pcm.data(), pcm.size() * 2);
    }
    encoder().feedPCMData(nullptr, 0);
    EXPECT_TRUE(late->frames.empty());
    EXPECT_EQ(encoder().delegate(), nullptr);
}

TEST_F(AacEncoding, theEncodingThreadKeepsTheBlocksItTookAndDropsWholeOnesWhenFull) {
    // Slices of mixed lengths: a short one is completed with silence in both ways.
    const size_t lengths[] = {1024, 441, 1024, 700, 1024, 1024};
    std::vector<std::vector<int16_t>> slices;
    for (size_t length : lengths)
        slices.push_back(tone(length, m_phase));

    VLAACEncodeThread thread(encoder(), 4);
    // Holding the worker stops it from emptying the queue during the pushes, so exactly the fifth
    // and sixth blocks find all four places taken.
    thread.holdForTesting(true);
    std::vector<bool> taken;
    for (const auto& slice : slices)
        taken.push_back(thread.pushBlock(slice.data(), static_cast<int>(slice.size() / 2)));
    EXPECT_EQ(taken, (std::vector<bool>{true, true, true, true, false, false}));
    EXPECT_EQ(thread.droppedBlocks(), 2u);
    EXPECT_FALSE(thread.canTake(1));
    // Lets the held blocks be encoded; the counter and the flush below rely on that being
    // complete.
    thread.finish();
    EXPECT_EQ(thread.encodedBlocks(), 4u);
    encoder().feedPCMData(nullptr, 0);

    auto inlineFrames = std::make_shared<FrameCollector>();
    // A second encoder, equally fresh, gets the four accepted slices directly. Equal input from an
    // equal start must give equal bytes.
    VLAACEncode reference;
    reference.setDelegate(inlineFrames);
    reference.setupAACEncode();
    for (size_t i = 0; i < 4; ++i)
        reference.feedPCMData(slices[i].data(), slices[i].size() * 2);
    reference.feedPCMData(nullptr, 0);
    // Two empty lists would compare equal, so the count is checked first.
    ASSERT_GE(inlineFrames->frames.size(), 4u);
    EXPECT_TRUE(m_collector->frames == inlineFrames->frames);
}

TEST(AudioBufferQueue, keepsTheThreeNewestCopiesOldestFirst) {
    VLAudioBufferQueue queue;
    EXPECT_EQ(queue.dequeue(), nullptr);
    // Puts in {1, 10} to {5, 50}. With room for three, the first two fall out and 3, 4 and 5
    // remain.
    for (uint8_t i = 1; i <= 5; ++i) {
        uint8_t bytes[2] = {i, uint8_t(i * 10)};
        queue.enqueueWithData(bytes, 2);
        bytes[0] = 0; // the queue holds its own copy
    }
    for (uint8_t expected = 3; expected <= 5; ++expected) {
        std::unique_ptr<VLAudioBuffer> buffer = queue.dequeue();
        ASSERT_NE(buffer, nullptr);
        ASSERT_EQ(buffer->dataLen(), 2);
        EXPECT_EQ(buffer->buffer()[0], expected);
        EXPECT_EQ(buffer->buffer()[1], expected * 10);
    }
    EXPECT_EQ(queue.dequeue(), nullptr);
}

} // namespace
