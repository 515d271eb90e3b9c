/*
 * Drives the audio recorder through whole takes on a virtual device and checks the messages
 * screens hear, the status, the graph and the shared audio state. The fixture writes a microphone
 * file, installs a device that moves only when stepped, and attaches a screen to the audio state
 * messages. A start has two parts: Start returns at once, and the build of the graph lands later
 * through the main loop, so tests wait for the landed counter before they step the device.
 * Stepping then feeds the take, and messages caused by it may need the main loop again.
 */
#include "media/Core/Audio/CAudioRecord.h"
#include "media/Core/Audio/AudioHelper.h"
#include "media/Core/Audio/VLAudioGraph.h"
#include "media/Core/Factory/CMediaModelFactory.h"
#include "media/Core/Observer/IAudioStateObserver.h"
#include "media/Core/Observer/IAudioStateObserverTarget.h"
#include "media/Core/RecordTask/CRecordTask.h"
#include "media/Core/RecordTask/VLRecordTempPath.h"
#include "media/Core/other/MessageManager/CMessageManager.h"
#include "platform/audio/AudioFileWriter.h"
#include "platform/audio/AudioOutputEngine.h"
#include "platform/audio/AudioSession.h"
#include "platform/audio/AudioTestSupport.h"
#include "platform/audio/VirtualAudioDevice.h"
#include "platform/foundation/RunLoop.h"
#include "platform/system/AnalyticsTimedEvents.h"
#include "platform/system/IdleTimer.h"
#include "support/TempHome.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

namespace {

// Frames per device period. Sample buffers are twice as long, because each frame holds a left and
// a right sample.
constexpr int kPeriod = 1024;
using Pcm = std::vector<int16_t>;

// A screen that notes the recording messages it hears.
class RecordingScreen : public IAudioStateObserverTarget {
public:
    void IAudioStateObserver_RecordStatusRecording() override { heard.push_back("recording"); }
    void IAudioStateObserver_RecordStatusStop() override { heard.push_back("stop"); }
    void IAudioStateObserver_RecordStatusErr() override { heard.push_back("error"); }
    void IAudioStateObserver_RecordStatusFinish() override { heard.push_back("finish"); }
    void IAudioStateObserver_FreeSingFinish() override { heard.push_back("free sing finish"); }
    // Kept in order of arrival; tests compare the whole list, so a repeated or surplus message
    // fails them as well.
    std::vector<std::string> heard;
};

void stepQuietly(platform::VirtualAudioDevice& device, int periods) {
    // A finish stops the graph, and with it the device, during the steps.
    device.step(int64_t(periods) * kPeriod);
}

void writeInputWav(const std::string& path, const Pcm& frames) {
    std::string error;
    auto writer = platform::AudioFileWriter::create(path, error);
    ASSERT_NE(writer, nullptr) << error;
    // The writer counts frames, not samples, hence the half: 6 periods are 12288 samples but 6144
    // frames.
    writer->write(frames.data(), static_cast<int64_t>(frames.size() / 2));
    writer->close();
}

class AudioRecorderTest : public ::testing::Test {
protected:
    void SetUp() override {
        platform::AudioSession::sharedInstance().resetForTesting();
        // Follows the session's reset, so that the helper starts from the fresh route and not from
        // one left by an earlier test.
        AudioHelper::getInstance().resetForTesting();
        platform::AnalyticsTimedEvents::shared().resetForTesting();
        // Only the path is set. Each test decides whether a song, broken bytes or nothing at all
        // lies there.
        m_accompany = m_home.path() + "/song.wav";
        CRecordTask::GetInstance().SetSongPaths(m_accompany, "");
        // The monitor test looks for this volume and the echo type 3 again; both differ from the 0
        // that the graph carries without a headset.
        CRecordTask::GetInstance().SetSingVolume(0.7f);
        CRecordTask::GetInstance().SetAccompanyVolume(0.9f);
        CRecordTask::GetInstance().SetEchoType(3);
        // A constant level of 500 makes the voice easy to recognise, since any nonzero sample in a
        // silent mix must come from it.
        writeInputWav(m_mic, Pcm(60 * kPeriod * 2, 500));
        platform::VirtualAudioDevice::Options options;
        // In step mode time passes only when a test calls step, so the length of a take is exact
        // and does not depend on the machine's speed.
        options.mode = platform::VirtualAudioDevice::Mode::Step;
        options.micWavPath = m_mic;
        m_device = std::make_shared<platform::VirtualAudioDevice>(options);
        platform::AudioOutputEngine::shared().setDevice(m_device);
        CMessageManager::GetInstance().AttachMessage(kMessageTypeAudioState,
                                                     IAudioStateObserver::GetDefault(), m_screen);
    }
    void TearDown() override {
        // The recorder goes first, while the device and the message connection it may still use
        // are in place.
        m_recorder.reset();
        CMessageManager::GetInstance().DetachMessage(kMessageTypeAudioState,
                                                     IAudioStateObserver::GetDefault(), m_screen.get());
        platform::AudioOutputEngine::shared().resetForTesting();
    }

    // Starts and waits for the build's last step.
    void startAndLand(bool expectStart = true) {
        // Read before Start, so that a build which lands quickly is not missed. The test waits for
        // any rise above this value, not for a fixed number.
        uint64_t landed = CAudioRecord::buildsLandedForTesting();
        ASSERT_EQ(m_recorder->Start(false, nullptr), expectStart);
        ASSERT_TRUE(platform::RunLoop::main().runUntil(
            [&] { return CAudioRecord::buildsLandedForTesting() > landed; }));
    }

    testing_support::TempHome m_home;
    // Built from m_home, so it has to be declared after it.
    std::string m_mic = m_home.path() + "/mic.wav";
    std::string m_accompany;
    std::shared_ptr<platform::VirtualAudioDevice> m_device;
    std::shared_ptr<RecordingScreen> m_screen = std::make_shared<RecordingScreen>();
    std::shared_ptr<CAudioRecord> m_recorder = std::make_shared<CAudioRecord>();
};

TEST_F(AudioRecorderTest, aMissingAccompanimentFailsAtOnceWithAnError) {
    // The status is a bare number. These tests meet 0 before a start, 1 while recording, 3 after a
    // finish and 5 after a failed build.
    EXPECT_EQ(m_recorder->GetStatus(), 0);
    EXPECT_FALSE(m_recorder->Start(false, nullptr));
    // The main loop has not run yet, so the error was sent from within Start itself.
    EXPECT_EQ(m_screen->heard, std::vector<std::string>{"error"});
    EXPECT_FALSE(platform::IdleTimer::isDisabled());
    EXPECT_FALSE(m_recorder->RotateCamera());
    EXPECT_FALSE(m_recorder->SetFilterModel(1));
}

TEST_F(AudioRecorderTest, anUndecodableAccompanimentEndsTheStartWithAnError) {
    // Here the file exists, so Start still returns true and the error comes only when the build
    // lands. The same recorder serves both rounds, which also shows that it can start again after
    // a failure.
    for (const char* bytes : {"\x01\x7f random bytes that are no audio", "ftypM4A truncated"}) {
        std::ofstream(m_accompany, std::ios::binary) << bytes;
        startAndLand();
        EXPECT_EQ(m_screen->heard, std::vector<std::string>{"error"});
        EXPECT_EQ(m_recorder->GetStatus(), 5);
        // A failed build must not leave a source attached to the shared output engine, which
        // outlives the recorder.
        EXPECT_EQ(platform::AudioOutputEngine::shared().sourceCount(), 0u);
        m_screen->heard.clear();
    }
}

TEST_F(AudioRecorderTest, theAccompanimentsEndFinishesTheTakeOnceForScreens) {
    // The song lasts 6 periods and the device is stepped 12 below, so the end is reached about
    // halfway and the remaining steps would reveal a second finish.
    writeInputWav(m_accompany, Pcm(6 * kPeriod * 2, 1000));
    startAndLand();
    EXPECT_EQ(m_recorder->GetStatus(), 1);
    EXPECT_TRUE(platform::IdleTimer::isDisabled());
    EXPECT_EQ(m_screen->heard, std::vector<std::string>{"recording"});
    // Without a headset the singer hears no voice and the sound goes to the loudspeaker.
    EXPECT_EQ(platform::AudioSession::sharedInstance().outputOverride(),
              platform::AudioSession::OutputOverride::Speaker);
    // The finish stops the graph, and with it the device, during the steps.
    m_device->step(12 * kPeriod);
    // The finish reaches the screen through the main loop. The result of the wait is not checked,
    // because the comparison below fails anyway if the message never came.
    platform::RunLoop::main().runUntil([&] { return m_screen->heard.size() > 1; });
    EXPECT_EQ(m_screen->heard, (std::vector<std::string>{"recording", "finish"}));
    EXPECT_EQ(m_recorder->GetStatus(), 3);
    EXPECT_FALSE(m_recorder->graph()->isRunning());
    using Entry = platform::AnalyticsTimedEvents::Entry;
    // One start and one end of the timed event: a finish handled twice would add another entry.
    EXPECT_EQ(platform::AnalyticsTimedEvents::shared().entries(),
              (std::vector<Entry>{{"VL_RECORD_TIME", true}, {"VL_RECORD_TIME", false}}));
    m_recorder.reset();
    EXPECT_FALSE(platform::IdleTimer::isDisabled());
}

TEST_F(AudioRecorderTest, withoutAHeadsetTheMonitorCarriesNoVoice) {
    // A silent accompaniment: whatever the device plays is the monitored voice.
    writeInputWav(m_accompany, Pcm(60 * kPeriod * 2, 0));
    // The speaker round proves silence, and the headset round proves that the same setup would
    // have caught a voice.
    for (bool headset : {false, true}) {
        SCOPED_TRACE(headset ? "headset" : "speaker");
        platform::AudioSession::sharedInstance().setRoute(headset ? "Headphones" : "Speaker", true);
        // The helper is reset after the route is set, so that the recorder finds the right headset
        // flag when it starts.
        AudioHelper::getInstance().resetForTesting();
        const std::string speaker = m_home.path() + "/monitor.wav";
        platform::VirtualAudioDevice::Options options;
        options.mode = platform::VirtualAudioDevice::Mode::Step;
        options.micWavPath = m_mic;
        options.speakerWavPath = speaker;
        m_device = std::make_shared<platform::VirtualAudioDevice>(options);
        platform::AudioOutputEngine::shared().setDevice(m_device);
        m_recorder = std::make_shared<CAudioRecord>();
        startAndLand();
        stepQuietly(*m_device, 20);
        m_recorder->Stop();
        platform::AudioOutputEngine::shared().resetForTesting();
        audio_test::Frames played = audio_test::readWav(speaker);
        // 20 periods of 1024 stereo frames make 40960 samples. The length is checked first because
        // an empty file would also hold no voice and let the speaker round pass.
        ASSERT_EQ(played.size(), size_t(20 * kPeriod * 2));
        size_t voiced = std::count_if(played.begin(), played.end(), [](int16_t s) { return s != 0; });
        // More than half of the samples must carry the voice, which leaves room for some silence
        // at the beginning.
        if (headset)
            EXPECT_GT(voiced, played.size() / 2);
        else
            EXPECT_EQ(voiced, 0u);
    }
}

TEST_F(AudioRecorderTest, aStopOrAReleaseRightAfterStartLeavesNoRunningGraph) {
    writeInputWav(m_accompany, Pcm(60 * kPeriod * 2, 1000));
    uint64_t landed = CAudioRecord::buildsLandedForTesting();
    ASSERT_TRUE(m_recorder->Start(false, nullptr));
    // Comes before the test has run the main loop, so the build has not landed when the stop
    // arrives.
    m_recorder->Stop();
    // A stopped build still lands and is counted. Waiting for it matters, since a graph started
    // too late would only show afterwards.
    ASSERT_TRUE(
        platform::RunLoop::main().runUntil([&] { return CAudioRecord::buildsLandedForTesting() > landed; }));
    EXPECT_EQ(m_screen->heard, std::vector<std::string>{"stop"});
    EXPECT_EQ(platform::AudioOutputEngine::shared().sourceCount(), 0u);

    CMediaModelFactory& factory = CMediaModelFactory::GetInstance();
    auto recorder = factory.CreateRecord(false).lock();
    ASSERT_NE(recorder, nullptr);
    // Read again, because the first start has already raised the counter.
    landed = CAudioRecord::buildsLandedForTesting();
    ASSERT_TRUE(recorder->Start(false, nullptr));
    // The test's own pointer has to go first; otherwise it would keep the recorder alive past
    // ReleaseRecord.
    recorder.reset();
    factory.ReleaseRecord();
    ASSERT_TRUE(
        platform::RunLoop::main().runUntil([&] { return CAudioRecord::buildsLandedForTesting() > landed; }));
    // Still only the stop of the first take: releasing a recorder during its build sends the
    // screen nothing.
    EXPECT_EQ(m_screen->heard, std::vector<std::string>{"stop"});
    EXPECT_EQ(platform::AudioOutputEngine::shared().sourceCount(), 0u);
}

TEST_F(AudioRecorderTest, pluggingHeadphonesTurnsTheMonitorOnWithTheTakesVolume) {
    writeInputWav(m_accompany, Pcm(60 * kPeriod * 2, 1000));
    startAndLand();
    // The take is set to volume 0.7 and echo 3, yet the monitor carries 0 for both as long as no
    // headset is present.
    EXPECT_EQ(m_recorder->graph()->singVolumeForTesting(), 0.0f);
    EXPECT_EQ(m_recorder->graph()->echoTypeForTesting(), 0);
    platform::AudioSession::sharedInstance().setRoute("Headphones", true);
    // Waiting for the helper's flag is not enough by itself; the pending messages have to run too,
    // so that the recorder hears of the change.
    ASSERT_TRUE(platform::RunLoop::main().runUntil([&] { return AudioHelper::getInstance().hasHeadset(); }));
    platform::RunLoop::main().runPending();
    EXPECT_EQ(platform::AudioSession::sharedInstance().outputOverride(),
              platform::AudioSession::OutputOverride::None);
    EXPECT_FLOAT_EQ(m_recorder->graph()->singVolumeForTesting(), 0.7f);
    EXPECT_EQ(m_recorder->graph()->echoTypeForTesting(), 3);
    // Any stop of playback on the bus finishes the take.
    CMessageManager::GetInstance().SendMessage(kMessageTypeAudioState, IAudioStateObserver::kPlayStatusStop,
                                               nullptr);
    // Checked without running the main loop, so the finish is handled inside SendMessage.
    EXPECT_EQ(m_recorder->GetStatus(), 3);
    EXPECT_EQ(m_screen->heard, (std::vector<std::string>{"recording", "finish"}));
}

TEST_F(AudioRecorderTest, aFreeSingingAudioTakeAtItsLimitFinishesOnce) {
    // Takes the place of the song set by the fixture. No accompaniment was written, yet Start
    // succeeds, unlike in the test of the missing file.
    CRecordTask::GetInstance().Init(nullptr);
    startAndLand();
    // One byte below the limit, so the next recorded data reaches it without a long take. The
    // three periods that follow also show that going further past the limit does not finish the
    // take again.
    VLAudioGraph::setByteCounterForTesting(VLAudioGraph::kAudioFreeSingLimitBytes - 1);
    stepQuietly(*m_device, 3);
    platform::RunLoop::main().runUntil([&] { return m_screen->heard.size() >= 3; });
    EXPECT_EQ(m_screen->heard, (std::vector<std::string>{"recording", "free sing finish", "finish"}));
    EXPECT_EQ(m_recorder->GetStatus(), 3);
    EXPECT_FALSE(m_recorder->graph()->isRunning());
}

TEST_F(AudioRecorderTest, aMissingOriginalOrAnUnwritableVoiceFileStillRecords) {
    writeInputWav(m_accompany, Pcm(60 * kPeriod * 2, 1000));
    const std::string brokenOriginal = m_home.path() + "/vocal.m4a";
    std::ofstream(brokenOriginal, std::ios::binary) << "no audio";
    // Two ways to have no usable original: a path with no file, and a file that cannot be decoded.
    // Neither may stop the take.
    for (const std::string& original : {m_home.path() + "/missing.mp3", brokenOriginal}) {
        SCOPED_TRACE(original);
        CRecordTask::GetInstance().SetSongPaths(m_accompany, original);
        // A folder where the voice file should go: the file cannot be made.
        std::filesystem::create_directories(VLRecordTempPath::voiceFilePath(m_accompany, false));
        m_screen->heard.clear();
        startAndLand();
        EXPECT_EQ(m_screen->heard, std::vector<std::string>{"recording"});
        // An empty path is how the graph tells that no voice file is being written.
        EXPECT_TRUE(m_recorder->graph()->voiceFilePath().empty());
        stepQuietly(*m_device, 3);
        // The time is in whole milliseconds: 3 periods are 3072 frames, and 3072000 / 44100 gives
        // 69 after rounding down.
        EXPECT_EQ(m_recorder->GetCurrentTime(), 3u * kPeriod * 1000 / 44100);
        // Ends this take so that the same recorder can start afresh with the next original.
        m_recorder->Stop();
    }
    // The takes folder is the process's: the later suites' voice files go there.
    std::filesystem::remove_all(VLRecordTempPath::voiceFilePath(m_accompany, false));
}

} // namespace
