/*
 * Runs the audio graph on a virtual device that advances only when stepped, with files as
 * microphone and accompaniment, and checks the AAC stream and the singing scores that result.
 * record() carries one take from route to stop; the collected frames are then decoded and measured
 * by frequency, or compared byte for byte with inlineStream(), which encodes the same sound
 * without the graph. The last test steps the device from sentence to sentence instead and reads
 * the scorer. The recording task, scorer, session, engine and default encoder are shared objects,
 * so settings must be in place before a graph starts and are cleared again afterwards.
 */
#include "base/Core/LyricParser/CLyricInfo.h"
#include "devservice/content/AccompanimentWriter.h"
#include "devservice/content/FixtureSet.h"
#include "devservice/content/ScoringFixture.h"
#include "media/Core/Audio/AudioHelper.h"
#include "media/Core/Audio/VLAACEncode.h"
#include "media/Core/Audio/VLAudioGraph.h"
#include "media/Core/AudioScoreCalculate/Score/CScore.h"
#include "media/Core/RecordTask/CRecordTask.h"
#include "platform/audio/AudioFileReader.h"
#include "platform/audio/AudioOutputEngine.h"
#include "platform/audio/AudioSession.h"
#include "platform/audio/StreamingPcmReader.h"
#include "platform/audio/VirtualAudioDevice.h"
#include "platform/foundation/RunLoop.h"
#include "support/TempHome.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

extern "C" {
#include <libavcodec/avcodec.h>
}

namespace {

using content::AccompanimentWriter;

// Keeps a copy of every frame the graph's encoder hands out.
class AacFrameCollector : public VLAACEncodeDelegate {
public:
    void aacEncode(VLAACEncode*, const uint8_t* data, int32_t length) override {
        // Frames can arrive on the encoding thread. The tests read the list without this lock, so
        // they do so only after the graph has been stopped.
        std::lock_guard lock(m_mutex);
        frames.emplace_back(data, data + length);
    }
    std::vector<std::vector<uint8_t>> frames;

private:
    std::mutex m_mutex;
};

// One decoder takes all frames in order, since each AAC block overlaps with its neighbour. Every
// packet is copied to get the zeroed padding libavcodec may read past its end, which the packet
// size does not count.
std::vector<float> decodeLeftChannel(const std::vector<std::vector<uint8_t>>& frames) {
    const AVCodec* codec = avcodec_find_decoder(AV_CODEC_ID_AAC);
    AVCodecContext* ctx = avcodec_alloc_context3(codec);
    EXPECT_GE(avcodec_open2(ctx, codec, nullptr), 0);
    AVPacket* packet = av_packet_alloc();
    AVFrame* frame = av_frame_alloc();
    std::vector<float> left;
    for (const auto& f : frames) {
        std::vector<uint8_t> padded(f);
        padded.resize(f.size() + AV_INPUT_BUFFER_PADDING_SIZE, 0);
        packet->data = padded.data();
        packet->size = static_cast<int>(f.size());
        avcodec_send_packet(ctx, packet);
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

// The amplitude of one frequency in a stretch of sound (Goertzel).
double amplitudeAt(const std::vector<float>& s, size_t from, size_t count, double hz) {
    // w is the phase step per sample, about 0.427 radians for 3000 Hz; s1 and s2 carry the last
    // two results of the recurrence.
    double w = 2 * M_PI * hz / 44100.0, c = 2 * std::cos(w), s1 = 0, s2 = 0;
    for (size_t i = from; i < from + count && i < s.size(); ++i) {
        double s0 = s[i] + c * s1 - s2;
        s2 = s1;
        s1 = s0;
    }
    // A tone of amplitude A over count samples has a magnitude near A * count / 2, hence the
    // factor 2 / count. Rounding can leave a tiny negative power, which the clamp keeps out of the
    // square root. The divisor is the requested count, so a stretch running past the end of the
    // sound reads too low.
    double power = s1 * s1 + s2 * s2 - c * s1 * s2;
    return 2 * std::sqrt(std::max(power, 0.0)) / double(count);
}

class AudioGraphAacTest : public ::testing::Test {
protected:
    void SetUp() override {
        platform::AudioSession::sharedInstance().resetForTesting();
        CScore::GetInstance().Reset();
        take().SetSongPaths(m_home.path() + "/song.m4a", "");
        take().m_accompanySelected = true;
        // With both volumes at 1, a tone written at 0.3 is expected back at about 0.3, which the
        // amplitude checks rely on.
        take().SetAccompanyVolume(1);
        take().SetSingVolume(1);
        VLAACEncode::defaultAACEncode().setDelegate(m_collector);
    }
    void TearDown() override {
        // The graph goes first, while the engine, the delegate and the session it ran with are
        // still in place.
        m_graph.reset();
        platform::AudioOutputEngine::shared().resetForTesting();
        VLAACEncode::defaultAACEncode().setDelegate({});
        platform::AudioSession::sharedInstance().resetForTesting();
        AudioHelper::getInstance().resetForTesting();
    }
    static CRecordTask& take() { return CRecordTask::GetInstance(); }

    void writeTone(const std::string& path, double hz, double seconds, double amplitude) {
        AccompanimentWriter::Spec spec;
        spec.frequency = hz;
        spec.seconds = seconds;
        spec.amplitude = amplitude;
        std::string error;
        // The path selects the format and the result is dereferenced at once, so only paths that
        // formatForPath knows may be passed. A failed assertion leaves this helper, not the
        // calling test.
        ASSERT_TRUE(AccompanimentWriter::write(path, *AccompanimentWriter::formatForPath(path), spec, error))
            << error;
    }

    void record(bool headset, int periodFrames, int periods, const std::string& mic) {
        // The route is set and the helper reset before the graph is built, because one test
        // records over the speaker and then the headset and the second take must not see the first
        // one's route.
        platform::AudioSession::sharedInstance().setRoute(headset ? "Headphones" : "Speaker", true);
        AudioHelper::getInstance().resetForTesting();
        platform::VirtualAudioDevice::Options options;
        // In step mode the test decides how many frames are rendered, so the length of a take does
        // not depend on the clock.
        options.mode = platform::VirtualAudioDevice::Mode::Step;
        options.periodFrames = periodFrames;
        options.micWavPath = mic;
        auto device = std::make_shared<platform::VirtualAudioDevice>(options);
        platform::AudioOutputEngine::shared().setDevice(device);
        m_graph = std::make_unique<VLAudioGraph>();
        ASSERT_TRUE(m_graph->initAudioGraphWithFaacEncodeState(true));
        ASSERT_TRUE(m_graph->startAUGraph());
        // The device counts in frames: 40 periods of 1024 make 40960, a little under a second.
        device->step(int64_t(periods) * periodFrames);
        // The stop also flushes the encoder, so the collected stream is complete here. The graph
        // object stays alive for tests that read its counters.
        m_graph->stopAUGraph();
    }

    // Declared first and so destroyed last, after the graph that reads files from this directory.
    testing_support::TempHome m_home;
    std::shared_ptr<AacFrameCollector> m_collector = std::make_shared<AacFrameCollector>();
    std::unique_ptr<VLAudioGraph> m_graph;
};

TEST_F(AudioGraphAacTest, theStreamCarriesTheAccompanimentOnlyWithAHeadset) {
    const std::string mic = m_home.path() + "/mic.wav";
    // Voice and accompaniment get different frequencies, 500 and 3000 Hz, so that each can be
    // measured by itself in the mixed stream.
    writeTone(mic, 500, 3, 0.3);
    writeTone(take().m_accompanyPath, 3000, 3, 0.3);
    for (bool headset : {false, true}) {
        SCOPED_TRACE(headset ? "headset" : "speaker");
        // Both passes share one collector, and frames left from the speaker pass would be decoded
        // as part of the headset take.
        m_collector->frames.clear();
        record(headset, 1024, 40, mic);
        std::vector<float> left = decodeLeftChannel(m_collector->frames);
        ASSERT_GT(left.size(), 30000u);
        EXPECT_NEAR(amplitudeAt(left, 8192, 16384, 500), 0.3, 0.05);
        EXPECT_NEAR(amplitudeAt(left, 8192, 16384, 3000), headset ? 0.3 : 0.0, 0.05);
    }
}

TEST_F(AudioGraphAacTest, longSlicesAreFedInBlocksAndTheAccompanimentsEndIsSilence) {
    const std::string mic = m_home.path() + "/silent.wav";
    // Amplitude 0 makes the microphone silent, so whatever is heard at 3000 Hz comes from the
    // accompaniment.
    writeTone(mic, 500, 3, 0.0);
    writeTone(take().m_accompanyPath, 3000, 0.5, 0.5);
    // Twelve periods of 4096 make 49152 frames, or 48 blocks of 1024. The accompaniment ends at
    // frame 22050, so the window from 4096 to 12288 lies inside it and the one from 30000 to 38192
    // lies well past it.
    record(true, 4096, 12, mic);
    // Four blocks a slice, less the encoder's look-ahead, plus what the stop flushed.
    EXPECT_GE(m_collector->frames.size(), 12u * 4 - 2);
    EXPECT_LE(m_collector->frames.size(), 12u * 4 + 2);
    std::vector<float> left = decodeLeftChannel(m_collector->frames);
    ASSERT_GT(left.size(), 40000u);
    EXPECT_GT(amplitudeAt(left, 4096, 8192, 3000), 0.3);
    // Past the half second of accompaniment only silence is fed, never the last block again.
    EXPECT_LT(amplitudeAt(left, 30000, 8192, 3000), 0.01);
}

// Every frame of a file as the graph's readers decode it: the microphone's
// WAV straight, the encoder's copy of the accompaniment streamed from frame 0.
std::vector<int16_t> decodeFile(const std::string& path) {
    std::string error;
    auto reader = platform::AudioFileReader::open(path, error);
    EXPECT_NE(reader, nullptr) << error;
    std::vector<int16_t> all;
    std::vector<int16_t> block(4096 * 2);
    int64_t n = 0;
    // The count is in stereo frames, hence n * 2 samples. A short last read adds only what it
    // filled, not the old rest of the block.
    while (reader && (n = reader->read(block.data(), 4096)) > 0)
        all.insert(all.end(), block.begin(), block.begin() + n * 2);
    return all;
}

std::vector<int16_t> streamFile(const std::string& path) {
    std::string error;
    auto reader = platform::StreamingPcmReader::open(path, error);
    EXPECT_NE(reader, nullptr) << error;
    std::vector<int16_t> all;
    std::vector<int16_t> block(4096 * 2);
    if (!reader)
        return all;
    reader->start(0);
    while (!reader->isFinished()) {
        // Waits before reading so that a block is not taken before the reader has filled it; near
        // the end n may still be below 4096, and only those frames are kept.
        reader->waitUntilBuffered(4096);
        size_t n = reader->read(block.data(), 4096);
        all.insert(all.end(), block.begin(), block.begin() + static_cast<std::ptrdiff_t>(n * 2));
    }
    return all;
}

// What the encoder made when the callback fed it itself: each period cut into
// blocks of at most 1,024 frames, over the headset the voice mixed with the
// accompaniment (silence past its end), every block encoded as it came.
std::vector<std::vector<uint8_t>> inlineStream(const std::vector<int16_t>& mic,
                                               const std::vector<int16_t>& accompaniment, bool headset,
                                               int periodFrames, int periods) {
    auto collector = std::make_shared<AacFrameCollector>();
    VLAACEncode encoder;
    encoder.setDelegate(collector);
    encoder.setupAACEncode();
    // Taken from the same shared task the graph uses, so the volumes must not change between the
    // recording and this call.
    const float singVolume = CRecordTask::GetInstance().GetSingVolume();
    const float accompanyVolume = CRecordTask::GetInstance().GetAccompanyVolume();
    std::vector<int16_t> block(2048);
    size_t frame = 0;
    // Reading past the end gives silence, which is how an accompaniment shorter than the take is
    // continued.
    auto sampleOf = [](const std::vector<int16_t>& all, size_t i) {
        return i < all.size() ? all[i] : int16_t{0};
    };
    for (int p = 0; p < periods; ++p) {
        // A period of 441 gives one block of 441 frames, and one of 4096 gives four of 1024. No
        // block spans two periods.
        for (int done = 0; done < periodFrames; done += 1024) {
            int chunk = std::min(1024, periodFrames - done);
            for (size_t i = 0; i < size_t(chunk) * 2; ++i) {
                int16_t voice = sampleOf(mic, frame * 2 + i);
                // Over the speaker the voice goes in alone and unscaled; volumes and mixing apply
                // only with a headset.
                block[i] = headset ? VLAudioGraph::mixSample(voice, sampleOf(accompaniment, frame * 2 + i),
                                                             singVolume, accompanyVolume)
                                   : voice;
            }
            // Four bytes a frame, two channels of two bytes. A chunk of 441 passes 1764 bytes and
            // leaves the filling up to the encoder.
            encoder.feedPCMData(block.data(), size_t(chunk) * 4);
            frame += size_t(chunk);
        }
    }
    // The flush must come before the encoder is torn down, or the frames it still holds would be
    // missing from the comparison.
    encoder.feedPCMData(nullptr, 0);
    encoder.destoryAACEncode();
    return collector->frames;
}

TEST_F(AudioGraphAacTest, theEncodingThreadPublishesTheBytesTheCallbackWouldHaveEncoded) {
    const std::string mic = m_home.path() + "/mic.wav";
    writeTone(mic, 500, 3, 0.3);
    // The accompaniment lasts 26460 frames and the shortest case 44100, so each headset case also
    // covers the silence after its end, while the microphone's 132300 frames outlast every case.
    writeTone(take().m_accompanyPath, 3000, 0.6, 0.5);
    const std::vector<int16_t> micFrames = decodeFile(mic);
    const std::vector<int16_t> accompanyFrames = streamFile(take().m_accompanyPath);
    struct Case {
        bool headset;
        int periodFrames;
        int periods;
    };
    // Short periods give blocks completed with silence; long ones several blocks a period.
    const Case cases[] = {{false, 441, 100}, {true, 441, 100}, {false, 1024, 60}, {true, 4096, 16}};
    // The cases make 100, 100, 60 and 64 blocks, all comfortably above the 40 frames required
    // below.
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << (c.headset ? "headset, " : "speaker, ") << c.periodFrames);
        m_collector->frames.clear();
        record(c.headset, c.periodFrames, c.periods, mic);
        // A dropped block would change the stream from there on, so this is checked first and
        // names the cause.
        EXPECT_EQ(m_graph->aacBlocksDropped(), 0u);
        auto expected = inlineStream(micFrames, accompanyFrames, c.headset, c.periodFrames, c.periods);
        ASSERT_GT(expected.size(), 40u);
        ASSERT_EQ(m_collector->frames.size(), expected.size());
        EXPECT_TRUE(m_collector->frames == expected);
    }
}

// The scorer's queue keeps samples from before a sentence (from earlier takes
// too); a lead-in flushes what they sound like, but how many stay depends on
// that history. The scores must not.
void primeScorerQueue(int leftoverSamples) {
    // With nothing to leave over, the scorer is not touched at all.
    if (leftoverSamples <= 0)
        return;
    static const double kOneLevel = 0.5;
    CScore& score = CScore::GetInstance();
    score.Init(44100, 9.0);
    score.SentenceStart(&kOneLevel, 1, &kOneLevel, 1);
    // A tenth of a second of stereo is 8820 samples. It is added to the wanted leftover, so 10024
    // feeds 18844 samples.
    const int hop = 2 * (44100 / 10);
    std::vector<int16_t> samples(static_cast<size_t>(leftoverSamples + hop), 3000);
    // The length is in samples over both channels, not in frames.
    score.AddPcm(samples.data(), static_cast<int>(samples.size()));
    // The score of this sentence is ignored; it was opened only to get samples into the queue.
    score.SentenceEnd();
}

TEST_F(AudioGraphAacTest, theScoringTakeThroughTheMicrophoneScoresAsWritten) {
    std::string error;
    ASSERT_TRUE(content::FixtureSet::WriteAll(m_home.path(), "k7Zq!2x", error)) << error;
    CLyricInfo lyric(false);
    ASSERT_TRUE(lyric.LoadFromFile(m_home.path() + "/" + content::FixtureSet::kScoringLyric));
    const content::ScoringFixture fixture;
    ASSERT_EQ(fixture.Expectations().size(), 4u);
    take().Init(nullptr);
    // The same take is scored after three different histories, and each must give the same
    // expected scores.
    for (int leftover : {0, 10024, 19000}) {
        SCOPED_TRACE(testing::Message() << leftover << " samples left in the scorer's queue");
        primeScorerQueue(leftover);
        platform::VirtualAudioDevice::Options options;
        options.mode = platform::VirtualAudioDevice::Mode::Step;
        options.micWavPath = m_home.path() + "/" + content::FixtureSet::kScoringTake;
        auto device = std::make_shared<platform::VirtualAudioDevice>(options);
        platform::AudioOutputEngine::shared().setDevice(device);
        m_graph = std::make_unique<VLAudioGraph>();
        // This take checks scores only, so the graph is set up without AAC encoding.
        ASSERT_TRUE(m_graph->initAudioGraphWithFaacEncodeState(false));
        ASSERT_TRUE(m_graph->startAUGraph());

        // Steps whole periods up to the last boundary at or before the time.
        auto stepTo = [&](uint32_t ms) {
            // 1000 ms is frame 44100, which the integer division takes down to 43 periods, or
            // 44032. The 64-bit product matters, as 32 bits would overflow after about 97 seconds.
            // The 1024 has to agree with the device's period, which the options leave at its
            // default.
            int64_t frame = int64_t(ms) * 44100 / 1000 / 1024 * 1024;
            int64_t rendered = int64_t(device->framesRendered());
            // Two times can fall into the same period, and then there is nothing to step.
            if (frame > rendered)
                device->step(frame - rendered);
        };
        std::vector<int> scores;
        const uint32_t count = lyric.GetSentenceCount();
        for (uint32_t i = 0; i < count; ++i) {
            SentencePitchData data;
            ASSERT_TRUE(lyric.GetSentenceInfo(i, &data));
            const SentenceInfo* sentence = lyric.GetSentence(i);
            // A sentence opens at its start and closes 300 ms after its end, or
            // when the next one starts if that comes first: a lead-in kept open
            // past the next start would open the scored sentence late, and its
            // last window would then reach into the silence after its tail.
            uint32_t close = sentence->end + content::ScoringFixture::kTailMs;
            if (i + 1 < count)
                close = std::min(close, lyric.GetSentence(i + 1)->start);
            // Microphone sound moves on only while the device is stepped, so the scorer is opened
            // after reaching the start and closed after reaching the close time. Opening it
            // earlier would let sound from before the sentence count.
            stepTo(sentence->start);
            CScore::GetInstance().Init(44100, data.referenceScale);
            CScore::GetInstance().SentenceStart(data);
            stepTo(close);
            // Every sentence adds a score, lead-ins included, so positions in the list match the
            // lyric's sentence numbers used in the lookup below.
            scores.push_back(CScore::GetInstance().SentenceEnd());
        }
        // Missing microphone data would also spoil the scores, so it is reported separately and
        // first.
        EXPECT_EQ(device->micUnderruns(), 0u);
        for (const auto& expected : fixture.Expectations())
            EXPECT_EQ(scores.at(expected.sentenceIndex), expected.score)
                << "sentence " << expected.sentenceIndex;
        // The next pass builds its own device and graph, so this one is taken down in the order
        // TearDown uses, the graph before the engine.
        m_graph.reset();
        platform::AudioOutputEngine::shared().resetForTesting();
    }
}

} // namespace
