/*
 * Runs the recording graph on a virtual device that advances only when a test steps it, so sample
 * positions and byte counts are exact. The usual path is to write the accompaniment, then
 * useDevice(), build(), startAUGraph(), step() and finish(), and to compare the speaker file with
 * the source signals. Paths, volumes and the track choice live in the shared CRecordTask and
 * outlast a graph, so the fixture sets them anew. Status messages come through the main run loop,
 * which a test must drain before it reads its StatusLog.
 */
#include "media/Core/Audio/VLAudioGraph.h"
#include "media/Core/Audio/AudioHelper.h"
#include "media/Core/AudioScoreCalculate/Score/CScore.h"
#include "media/Core/Echo/EchoPresets.h"
#include "media/Core/Echo/freeverb.h"
#include "media/Core/Observer/IAudioStateObserver.h"
#include "media/Core/RecordTask/CRecordTask.h"
#include "media/Core/other/MessageManager/CMessageManager.h"
#include "platform/audio/AudioFileWriter.h"
#include "platform/audio/AudioOutputEngine.h"
#include "platform/audio/AudioSession.h"
#include "platform/audio/AudioStreamFormat.h"
#include "platform/audio/VirtualAudioDevice.h"
#include "platform/foundation/RunLoop.h"
#include "support/TempHome.h"

#include <gtest/gtest.h>
#include <sndfile.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

namespace {

using Pcm = std::vector<int16_t>;
using platform::AudioStreamFormat;

// One device step in frames. In 16-bit stereo that is 1,024 × 4 = 4,096 bytes, the amount one step
// adds to the graph's byte counter.
constexpr int kGraphPeriod = 1024;

// The samples are interleaved stereo, so half the vector's size is the frame count. A failed
// ASSERT leaves only this helper; the calling test goes on.
void writeGraphWav(const std::string& path, const Pcm& frames) {
    std::string error;
    auto writer = platform::AudioFileWriter::create(path, error);
    ASSERT_NE(writer, nullptr) << error;
    ASSERT_TRUE(writer->write(frames.data(), static_cast<int64_t>(frames.size() / 2)));
    ASSERT_TRUE(writer->close());
}

Pcm readGraphWav(const std::string& path) {
    SF_INFO info{};
    SNDFILE* file = sf_open(path.c_str(), SFM_READ, &info);
    if (!file)
        return {};
    // Sized in samples, while sf_readf_short() counts frames. A file that can't be opened gives an
    // empty vector, so callers check the size before they use std::equal.
    Pcm frames(static_cast<size_t>(info.frames * info.channels));
    sf_readf_short(file, frames.data(), info.frames);
    sf_close(file);
    return frames;
}

// A stereo signal whose every sample differs from its neighbours: positions can be told apart.
Pcm ramp(size_t frames, int16_t offset) {
    Pcm pcm(frames * 2);
    for (size_t i = 0; i < frames; ++i) {
        // With offset 300, frame 0 is 300 and −300, frame 1 is 301 and −301. The pattern repeats
        // after 20,000 frames, so a position is unique only within that span.
        pcm[2 * i] = static_cast<int16_t>(offset + static_cast<int>(i % 20000));
        pcm[2 * i + 1] = static_cast<int16_t>(-offset - static_cast<int>(i % 20000));
    }
    return pcm;
}

// Starts on the negative half and flips after `half` frames; the default 50 gives a 100-frame
// cycle, 441 Hz at 44,100 frames a second.
Pcm squarePcm(size_t frames, int16_t amplitude, size_t half = 50) {
    Pcm pcm(frames * 2);
    for (size_t i = 0; i < frames; ++i)
        pcm[2 * i] = pcm[2 * i + 1] = (i / half) % 2 ? amplitude : static_cast<int16_t>(-amplitude);
    return pcm;
}

// Counts the recording messages on the bus, as an engine observer.
class StatusLog : public IAudioStateObserver {
public:
    // The bus is given a bare pointer to this object, so the destructor must detach it; a log
    // declared in an inner scope stops listening when that scope ends.
    StatusLog() { CMessageManager::GetInstance().AttachMessage(kMessageTypeAudioState, this); }
    ~StatusLog() override { CMessageManager::GetInstance().DetachMessage(kMessageTypeAudioState, this); }
    void RecordStatusFinish() override { heard.push_back("finish"); }
    void FreeSingFinish() override { heard.push_back("free sing finish"); }
    void PlayStatusStop() override { heard.push_back("play stop"); }
    std::vector<std::string> heard;
};

class AudioGraphTest : public ::testing::Test {
protected:
    // These singletons outlive each test, so whatever an earlier one left in them is overwritten
    // here.
    void SetUp() override {
        platform::AudioSession::sharedInstance().resetForTesting();
        AudioHelper::getInstance().resetForTesting();
        m_clock = platform::RunLoop::main().useVirtualClock();
        m_mic = m_home.path() + "/mic.wav";
        m_speaker = m_home.path() + "/speaker.wav";
        m_accompany = m_home.path() + "/song.wav";
        take().SetSongPaths(m_accompany, "");
        take().m_accompanySelected = true;
        take().m_video = false;
        take().SetAccompanyVolume(1);
        take().SetSingVolume(1);
        CScore::GetInstance().Reset();
    }
    void TearDown() override {
        m_graph.reset();
        platform::AudioOutputEngine::shared().resetForTesting();
        m_device.reset();
    }
    static CRecordTask& take() { return CRecordTask::GetInstance(); }

    // Reuses the same microphone and speaker paths, so a test that calls it twice must read the
    // first recording before the second call.
    void useDevice(const Pcm& microphone) {
        writeGraphWav(m_mic, microphone);
        platform::VirtualAudioDevice::Options options;
        options.mode = platform::VirtualAudioDevice::Mode::Step;
        options.periodFrames = kGraphPeriod;
        options.micWavPath = m_mic;
        options.speakerWavPath = m_speaker;
        m_device = std::make_shared<platform::VirtualAudioDevice>(options);
        platform::AudioOutputEngine::shared().setDevice(m_device);
    }

    void build(bool aacMode = false) {
        m_graph = std::make_unique<VLAudioGraph>();
        ASSERT_TRUE(m_graph->initAudioGraphWithFaacEncodeState(aacMode));
    }

    void step(int periods) { ASSERT_TRUE(m_device->step(int64_t(periods) * kGraphPeriod)); }

    // Stops the graph and the device, which finishes both files.
    void finish() {
        m_graph->stopAUGraph();
        platform::AudioOutputEngine::shared().resetForTesting();
        m_device.reset();
    }

    // Declared first and therefore destroyed last, so the folder outlives the device and the graph
    // that use files in it.
    testing_support::TempHome m_home;
    std::shared_ptr<platform::VirtualClock> m_clock;
    std::string m_mic, m_speaker, m_accompany;
    std::shared_ptr<platform::VirtualAudioDevice> m_device;
    std::unique_ptr<VLAudioGraph> m_graph;
};

TEST_F(AudioGraphTest, theVoiceFileIsTheDryMicrophoneAndTheOutputTheMixerRule) {
    const Pcm microphone = ramp(30 * kGraphPeriod, 300);
    const Pcm accompaniment = ramp(60 * kGraphPeriod, -7000);
    writeGraphWav(m_accompany, accompaniment);
    for (int echoType : {0, 3}) {
        SCOPED_TRACE(echoType);
        useDevice(microphone);
        take().SetAccompanyVolume(0.8f);
        build();
        m_graph->setAcomVolume(0.8f);
        m_graph->setSingVolume(0.5f);
        m_graph->setEchoType(echoType);
        ASSERT_TRUE(m_graph->startAUGraph());
        step(20);
        std::string voicePath = m_graph->voiceFilePath();
        finish();
        Pcm voice = readGraphWav(voicePath);
        ASSERT_EQ(voice.size(), size_t(20 * kGraphPeriod * 2));
        EXPECT_TRUE(std::equal(voice.begin(), voice.end(), microphone.begin()));

        // What the singer hears: the voice (with its echo) at its volume over the accompaniment.
        Pcm monitored(microphone.begin(), microphone.begin() + 20 * kGraphPeriod * 2);
        // One reverb object is fed a period (2,048 samples) at a time, because its tail carries
        // from block to block; a fresh object for each block would cut the tail at the boundaries.
        freeverb echo(EchoPresets::ForType(1));
        echo.SetSettings(EchoPresets::ForType(echoType), EchoPresets::IsEchoOn(echoType));
        if (EchoPresets::IsEchoOn(echoType))
            for (int p = 0; p < 20; ++p)
                echo.Process(monitored.data() + p * kGraphPeriod * 2, kGraphPeriod * 2, 2);
        Pcm heard = readGraphWav(m_speaker);
        ASSERT_GE(heard.size(), monitored.size());
        size_t mismatches = 0;
        for (size_t i = 0; i < monitored.size(); ++i) {
            // The speaker gets a scaled sum, not the mixSample() formula. Left sample of frame 0
            // with a dry voice: 300 × 0.5 + (−7,000 × 0.8) = −5,450.
            int16_t expected = AudioStreamFormat::saturate(monitored[i] * 0.5f + accompaniment[i] * 0.8f);
            mismatches += heard[i] != expected;
        }
        EXPECT_EQ(mismatches, 0u);
        m_graph.reset();
    }
}

TEST_F(AudioGraphTest, aPauseKeepsTheTimeStillAndTheAccompanimentResumesAtTheKeptFrame) {
    const Pcm accompaniment = ramp(80 * kGraphPeriod, 100);
    writeGraphWav(m_accompany, accompaniment);
    useDevice(Pcm(80 * kGraphPeriod * 2, 0));
    build();
    m_graph->setSingVolume(0);
    ASSERT_TRUE(m_graph->startAUGraph());
    step(10);
    unsigned before = m_graph->currentTime();
    // 10 × 1,024 frames are 10,240,000 / 44,100 = 232 ms, cut to whole milliseconds.
    EXPECT_EQ(before, 10u * kGraphPeriod * 1000 / 44100);
    m_graph->pauseAUGraph();
    m_clock->advance(10);
    EXPECT_EQ(m_graph->currentTime(), before);
    m_graph->resumeAUGraph();
    step(5);
    EXPECT_EQ(VLAudioGraph::byteCounter(), uint64_t(15 * kGraphPeriod * 4));
    finish();
    // The device started anew at the resume; what it played goes on from the kept frame.
    Pcm heard = readGraphWav(m_speaker);
    ASSERT_GE(heard.size(), size_t(5 * kGraphPeriod * 2));
    // Frames 10,240 to 15,359 lie inside the ramp's first 20,000, so a wrong resume position can't
    // match by repetition.
    EXPECT_TRUE(
        std::equal(heard.begin(), heard.begin() + 5 * kGraphPeriod * 2, accompaniment.begin() + 10 * kGraphPeriod * 2));
}

TEST_F(AudioGraphTest, theAccompanimentsEndIsReportedOnceAndAStopWhilePausedReportsNothing) {
    writeGraphWav(m_accompany, ramp(6 * kGraphPeriod, 100));
    {
        StatusLog log;
        useDevice(Pcm(40 * kGraphPeriod * 2, 0));
        build();
        EXPECT_EQ(m_graph->getDuration(), int(6 * kGraphPeriod * 1000.0 / 44100));
        ASSERT_TRUE(m_graph->startAUGraph());
        step(12);
        // Twelve periods run well past the six-period song. The message arrives through the run
        // loop, so the test waits for it, then steps on and drains the loop again to catch a
        // second report.
        platform::RunLoop::main().runUntil([&] { return !log.heard.empty(); });
        step(2);
        platform::RunLoop::main().runPending();
        EXPECT_EQ(log.heard, std::vector<std::string>{"play stop"});
        finish();
    }
    {
        StatusLog log;
        useDevice(Pcm(40 * kGraphPeriod * 2, 0));
        build();
        ASSERT_TRUE(m_graph->startAUGraph());
        step(3);
        m_graph->pauseAUGraph();
        m_graph->stopAUGraph();
        platform::RunLoop::main().runPending();
        EXPECT_TRUE(log.heard.empty());
    }
}

struct LimitCase {
    const char* name;
    bool video;
    uint64_t limit;
    const char* message;
};

TEST_F(AudioGraphTest, freeSingingStopsTakingSoundAtItsExactLimitWithItsMessage) {
    const LimitCase cases[] = {
        {"video take", true, VLAudioGraph::kVideoFreeSingLimitBytes, "finish"},
        {"audio take", false, VLAudioGraph::kAudioFreeSingLimitBytes, "free sing finish"},
    };
    for (const LimitCase& c : cases) {
        SCOPED_TRACE(c.name);
        StatusLog log;
        // Init(nullptr) replaces the song take of SetUp() with one without a song; getDuration()
        // then gives the time limit, 300,000 ms with video and 900,000 without.
        take().Init(nullptr);
        take().m_video = c.video;
        useDevice(squarePcm(20 * kGraphPeriod, 8000));
        build();
        EXPECT_EQ(m_graph->getDuration(), c.video ? 300000 : 900000);
        ASSERT_TRUE(m_graph->startAUGraph());
        // One byte short of the limit after two periods.
        VLAudioGraph::setByteCounterForTesting(c.limit - 2 * kGraphPeriod * 4 - 1);
        // The counter starts at limit − 8,193, and two periods of 4,096 bring it to limit − 1, so
        // nothing may be reported yet.
        step(2);
        platform::RunLoop::main().runPending();
        EXPECT_TRUE(log.heard.empty());
        step(1);
        platform::RunLoop::main().runPending();
        // The third period begins below the limit and is taken whole, ending at limit + 4,095.
        // Sound isn't cut inside a period, and the later steps must add nothing.
        EXPECT_EQ(VLAudioGraph::byteCounter(), c.limit - 1 + kGraphPeriod * 4);
        step(3);
        platform::RunLoop::main().runPending();
        EXPECT_EQ(log.heard, std::vector<std::string>{c.message});
        EXPECT_EQ(VLAudioGraph::byteCounter(), c.limit - 1 + kGraphPeriod * 4);
        finish();
        m_graph.reset();
    }
}

TEST_F(AudioGraphTest, aSongTakeNeverStopsByTheCounter) {
    StatusLog log;
    writeGraphWav(m_accompany, ramp(40 * kGraphPeriod, 100));
    useDevice(Pcm(20 * kGraphPeriod * 2, 0));
    build();
    ASSERT_TRUE(m_graph->startAUGraph());
    // The counter starts where an audio free-singing take would end, yet must grow by 3 × 4,096 =
    // 12,288. The song has 40 periods, so its own end can't send a message here.
    VLAudioGraph::setByteCounterForTesting(VLAudioGraph::kAudioFreeSingLimitBytes);
    step(3);
    platform::RunLoop::main().runPending();
    EXPECT_TRUE(log.heard.empty());
    EXPECT_EQ(VLAudioGraph::byteCounter(), VLAudioGraph::kAudioFreeSingLimitBytes + 3 * kGraphPeriod * 4);
}

TEST_F(AudioGraphTest, theLevelIsZeroForSilenceAndNearOneForAFullScaleSquare) {
    writeGraphWav(m_accompany, ramp(40 * kGraphPeriod, 100));
    useDevice(Pcm(2 * kGraphPeriod * 2, 0));
    build();
    ASSERT_TRUE(m_graph->startAUGraph());
    step(2);
    EXPECT_EQ(m_graph->level(), 0.0f);
    // Going by these checks, getSingVolume() doesn't return what setSingVolume() was given: it is
    // the measured level on a scale of 0 to 100.
    EXPECT_EQ(m_graph->getSingVolume(), 0.0f);
    finish();
    m_graph.reset();
    useDevice(squarePcm(4 * kGraphPeriod, 32767));
    build();
    ASSERT_TRUE(m_graph->startAUGraph());
    step(2);
    EXPECT_NEAR(m_graph->level(), 1.0f, 0.02f);
    EXPECT_NEAR(m_graph->getSingVolume(), 100.0f, 2.0f);
}

TEST_F(AudioGraphTest, theOriginalVocalIsHeardFromTheAccompanimentsPosition) {
    const Pcm accompaniment = ramp(40 * kGraphPeriod, 100);
    const Pcm original = ramp(40 * kGraphPeriod, -9000);
    const std::string originalPath = m_home.path() + "/vocal.wav";
    writeGraphWav(m_accompany, accompaniment);
    writeGraphWav(originalPath, original);
    for (bool arrivesLate : {false, true}) {
        SCOPED_TRACE(arrivesLate ? "original arrives during the take" : "original there at the build");
        take().SetSongPaths(m_accompany, arrivesLate ? "" : originalPath);
        // switchResource() clears this flag, so the second pass has to set it again before
        // building.
        take().m_accompanySelected = true;
        useDevice(Pcm(40 * kGraphPeriod * 2, 0));
        build();
        m_graph->setSingVolume(0);
        m_graph->setAcomVolume(1);
        ASSERT_TRUE(m_graph->startAUGraph());
        step(5);
        // A late original becomes known through the take's path, and setupOrigionPlayerUnit() must
        // pick it up on the running graph before the switch.
        if (arrivesLate) {
            take().m_originalPath = originalPath;
            m_graph->setupOrigionPlayerUnit();
        }
        m_graph->switchResource();
        EXPECT_FALSE(take().m_accompanySelected);
        step(5);
        finish();
        Pcm heard = readGraphWav(m_speaker);
        ASSERT_GE(heard.size(), size_t(10 * kGraphPeriod * 2));
        EXPECT_TRUE(std::equal(heard.begin(), heard.begin() + 5 * kGraphPeriod * 2, accompaniment.begin()));
        // The original enters at frame 5,120, the accompaniment's position, not at its own start.
        // At the same frame its left ramp is 9,100 lower, so the two can't be confused.
        EXPECT_TRUE(std::equal(heard.begin() + 5 * kGraphPeriod * 2, heard.begin() + 10 * kGraphPeriod * 2,
                               original.begin() + 5 * kGraphPeriod * 2));
        m_graph.reset();
    }
}

// The table fits this rule: each input is scaled and cut toward zero, then joined as a + b − a·b /
// 32,768, with the last term added instead when both are negative. Opposite signs make the product
// negative and so raise the sum: 16,384 and −16,384 give 0 + 8,192. Two −32,768 give −32,767, one
// above the int16_t minimum.
TEST(AudioGraphMix, equalSignsSaturateAndZeroStaysZero) {
    struct Case {
        int16_t voice, accompaniment;
        float vs, va;
        int16_t expected;
    } cases[] = {
        {0, 0, 1, 1, 0},
        {32767, 32767, 1, 1, 32767},
        {-32768, -32768, 1, 1, -32767},
        {16384, 16384, 1, 1, 24576},    // 32768 − 8192
        {-16384, -16384, 1, 1, -24576}, // −32768 + 8192
        {16384, -16384, 1, 1, 8192},    // 0 + 8192
        {1000, 0, 0.5f, 1, 500},
        {0, -1000, 1, 0.5f, -500},
        {10001, 0, 0.5f, 1, 5000}, // cut toward zero
    };
    for (const Case& c : cases)
        EXPECT_EQ(VLAudioGraph::mixSample(c.voice, c.accompaniment, c.vs, c.va), c.expected)
            << c.voice << " " << c.accompaniment;
}

} // namespace
