/*
 * Checks the audition player by its sound: a stepped virtual device renders into out.wav, and the
 * tests compare that file with the recordings they wrote. The fixture prepares the shared
 * CRecordTask, writeTake() puts the voice in the left channel and the accompaniment in the right,
 * and play() runs the start that Play() leaves on the main run loop. A frame count from now(),
 * taken before a step(), is the index at which that step's sound later stands in output(). The
 * messages heard by AuditionScreen are compared beside the samples. output() destroys the player,
 * so questions to the player come before it.
 */
#include "media/Core/Replay/CAuditionPlay.h"

#include "ReviewSignals.h"
#include "media/Core/Audio/AudioHelper.h"
#include "media/Core/Factory/CMediaModelFactory.h"
#include "media/Core/Observer/IAudioStateObserver.h"
#include "media/Core/Observer/IAudioStateObserverTarget.h"
#include "media/Core/Observer/IObserverApp.h"
#include "media/Core/RecordTask/CRecordTask.h"
#include "media/Core/RecordTask/VLRecordTempPath.h"
#include "media/Core/other/MessageManager/CMessageManager.h"
#include "platform/audio/AudioStreamFormat.h"
#include "platform/audio/AudioTestSupport.h"
#include "platform/foundation/RunLoop.h"
#include "platform/system/IdleTimer.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

using namespace audio_test;

namespace {

constexpr int64_t kRate = 44100;
constexpr int kAuditionPeriod = 1024;

// A screen that notes the play messages it hears.
class AuditionScreen : public IAudioStateObserverTarget {
public:
    void IAudioStateObserver_PlayStatusPlaying() override { heard.push_back("playing"); }
    void IAudioStateObserver_PlayStatusPaused() override { heard.push_back("paused"); }
    void IAudioStateObserver_PlayStatusStop() override { heard.push_back("stop"); }
    void IAudioStateObserver_PlayStatusErr() override { heard.push_back("error"); }
    std::vector<std::string> heard;
};

class AuditionPlayTest : public AudioTest {
protected:
    void SetUp() override {
        AudioTest::SetUp();
        AudioHelper::getInstance().resetForTesting();
        // The takes live in the app's caches, shared by the tests of a run.
        std::filesystem::remove_all(VLRecordTempPath::getRecordTempPath());
        // The task is a singleton and keeps values from earlier tests. Volumes of 1 and an offset
        // of 0 make a played sample equal the sample in the file, which the comparisons with
        // positionValue() rely on.
        take().SetSongPaths(m_accompany, "");
        take().SetAccompanyVolume(1);
        take().SetSingVolume(1);
        take().SetVoiceOffset(0);
        m_device = useSteppedDevice(kAuditionPeriod, {}, path("out.wav"));
        // A silent source keeps the device, and so the output file, running throughout.
        m_keepRunning = platform::AudioOutputEngine::shared().addSource([](const int16_t*, int16_t*, int) {});
        CMessageManager::GetInstance().AttachMessage(kMessageTypeAudioState,
                                                     IAudioStateObserver::GetDefault(), m_screen);
    }
    void TearDown() override {
        // The player goes first, while the device, the session and the screen are still in place.
        // The task and the session outlive the test, so what a test changed in them is put back
        // here.
        m_player.reset();
        CMediaModelFactory::GetInstance().ReleaseReplay();
        CMessageManager::GetInstance().DetachMessage(kMessageTypeAudioState,
                                                     IAudioStateObserver::GetDefault(), m_screen.get());
        take().SetVoiceOffset(0);
        take().m_freeSing = false;
        AudioTest::TearDown();
        platform::AudioSession::sharedInstance().resetForTesting();
        AudioHelper::getInstance().resetForTesting();
    }
    static CRecordTask& take() { return CRecordTask::GetInstance(); }
    // The path depends on m_freeSing, so a test sets that flag before it writes the take;
    // otherwise the voice would land under the other mode's name.
    std::string voicePath() const { return VLRecordTempPath::voiceFilePath(m_accompany, take().m_freeSing); }

    void writeTake(double voiceSeconds, double accompanySeconds) {
        writeWav(voicePath(), positionSignal(int64_t(voiceSeconds * kRate), 0));
        writeWav(m_accompany, positionSignal(int64_t(accompanySeconds * kRate), 1));
    }
    // Makes the player, plays, and lets the posted start run.
    void play() {
        // A failed ASSERT in this helper leaves only the helper, not the test that called it.
        m_player = std::make_unique<CAuditionPlay>();
        ASSERT_TRUE(m_player->Init(nullptr));
        ASSERT_TRUE(m_player->Play());
        platform::RunLoop::main().runPending();
    }
    void step(double seconds) { ASSERT_TRUE(m_device->step(int64_t(seconds * kRate))); }
    // The silent source keeps the device rendering from the start, so this count is also the index
    // in out.wav of the next frame to be played. The samples are interleaved: frame f has its left
    // sample at 2 * f and its right one at 2 * f + 1.
    int64_t now() const { return int64_t(m_device->framesRendered()); }
    // Ends the device and reads what it played.
    Frames output() {
        m_player.reset();
        platform::AudioOutputEngine::shared().resetForTesting();
        return readWav(path("out.wav"));
    }

    // This initialiser runs while the fixture is constructed, before SetUp, so path() has to give
    // a usable name by then.
    std::string m_accompany = path("song.wav");
    std::shared_ptr<platform::VirtualAudioDevice> m_device;
    platform::AudioOutputEngine::SourceId m_keepRunning = 0;
    std::shared_ptr<AuditionScreen> m_screen = std::make_shared<AuditionScreen>();
    std::unique_ptr<CAuditionPlay> m_player;
};

TEST_F(AuditionPlayTest, playingSumsBothRecordingsAtTheirVolumes) {
    Frames voice = rampFrames(2 * kRate);
    Frames accompany = toneFrames(2 * kRate, 440, 0.6);
    writeWav(voicePath(), voice);
    writeWav(m_accompany, accompany);
    take().SetSingVolume(0.9f);
    take().SetAccompanyVolume(0.6f);
    m_player = std::make_unique<CAuditionPlay>();
    ASSERT_TRUE(m_player->Init(nullptr));
    EXPECT_EQ(m_player->GetDuration(), 2000);
    // The screen is kept awake from Init on, before Play. The second check, after output() has
    // destroyed the player, sees that released again.
    EXPECT_TRUE(platform::IdleTimer::isDisabled());
    ASSERT_TRUE(m_player->Play());
    // Play() has returned, but its start still waits on the main run loop, so no message may have
    // come yet.
    EXPECT_TRUE(m_screen->heard.empty());
    platform::RunLoop::main().runPending();
    EXPECT_EQ(m_screen->heard, std::vector<std::string>{"playing"});
    EXPECT_EQ(m_player->GetStatus(), 1);
    step(1);
    Frames out = output();
    EXPECT_FALSE(platform::IdleTimer::isDisabled());
    ASSERT_GE(out.size(), size_t(2 * kRate));
    // The expectation scales each recording on its own, adds in 32 bits and saturates once at the
    // end. Another order could round or clip differently, and the comparison is exact. The 2 *
    // kRate samples are one second of stereo.
    for (size_t i = 0; i < size_t(2 * kRate); ++i) {
        int32_t expected = platform::AudioStreamFormat::scale(voice[i], 0.9f) +
                           platform::AudioStreamFormat::scale(accompany[i], 0.6f);
        ASSERT_EQ(out[i], platform::AudioStreamFormat::saturate(expected)) << "sample " << i;
    }
}

TEST_F(AuditionPlayTest, seeksPutBothRecordingsAtTheSameWholeSecondPlusTheVoiceOffset) {
    writeTake(12, 12);
    play();
    step(0.5);
    const int64_t wholeSecond = now();
    // Seeks take milliseconds and drop the part of a second: 2999 becomes 2 s, so both channels
    // must go on at frame 2 * 44100 = 88200.
    ASSERT_TRUE(m_player->Seek(2999));
    step(0.5);
    ASSERT_TRUE(m_player->Pause());
    const int64_t paused = now();
    // A seek while paused moves the position but leaves the player paused, so the half second
    // stepped next has to be silent.
    ASSERT_TRUE(m_player->Seek(5000));
    EXPECT_EQ(m_player->GetStatus(), 2);
    step(0.5);
    // The same seek repeated with an offset of 0.2 s moves the voice alone: it resumes at frame
    // 220500 + 8820 = 229320, the accompaniment at 220500.
    take().SetVoiceOffset(0.2f);
    ASSERT_TRUE(m_player->Seek(5000));
    ASSERT_TRUE(m_player->Resume());
    const int64_t resumed = now();
    step(0.5);
    // The voice at 10.0 s of its file; Resync then applies the new offset of 0.1 s.
    ASSERT_TRUE(m_player->Pause());
    take().SetVoiceOffset(0);
    ASSERT_TRUE(m_player->Seek(10000));
    EXPECT_EQ(m_player->GetCurrentTime(), 10000u);
    take().SetVoiceOffset(0.1f);
    ASSERT_TRUE(m_player->Resync());
    // The reported time follows the voice, offset included: 10000 ms + 100 ms. The voice then
    // resumes at frame 441000 + 4410 = 445410.
    EXPECT_EQ(m_player->GetCurrentTime(), 10100u);
    ASSERT_TRUE(m_player->Resume());
    const int64_t resynced = now();
    step(0.5);
    // Resume is reported as "playing" again, while the seeks and the Resync add no message of
    // their own.
    EXPECT_EQ(m_screen->heard,
              (std::vector<std::string>{"playing", "paused", "playing", "paused", "playing"}));

    Frames out = output();
    EXPECT_EQ(out[2 * wholeSecond], positionValue(2 * kRate));
    EXPECT_EQ(out[2 * wholeSecond + 1], positionValue(2 * kRate));
    for (int64_t f = paused; f < paused + kRate / 2; ++f)
        ASSERT_EQ(out[2 * f] | out[2 * f + 1], 0) << "a paused player sounds at frame " << f;
    EXPECT_EQ(out[2 * resumed], positionValue(5 * kRate + kRate / 5));
    EXPECT_EQ(out[2 * resumed + 1], positionValue(5 * kRate));
    EXPECT_EQ(out[2 * resynced], positionValue(10 * kRate + kRate / 10));
}

TEST_F(AuditionPlayTest, theVoicesEndStopsEverythingWithOneMessage) {
    // The voice lasts 1 s and the accompaniment 3 s, so the two ends can be told apart.
    writeTake(1, 3);
    play();
    step(2);
    // The end is reported from the player's thread through the main queue.
    platform::RunLoop::main().runUntil([&] { return m_screen->heard.size() >= 2; });
    EXPECT_EQ(m_screen->heard, (std::vector<std::string>{"playing", "stop"}));
    EXPECT_EQ(m_player->GetStatus(), 3);
    EXPECT_EQ(m_player->GetCurrentTime(), 0u);
    // The player has already stopped itself, so Stop() finds nothing to do, returns false and must
    // not send a second "stop".
    EXPECT_FALSE(m_player->Stop());
    EXPECT_EQ(m_screen->heard.size(), 2u);
    const int64_t ended = now();
    step(0.5);
    Frames out = output();
    // After the 2 s step the accompaniment would still have 1 s left. Half a second of silence in
    // its channel therefore shows that it was stopped and did not merely run out.
    for (int64_t f = ended; f < ended + kRate / 2; ++f)
        ASSERT_EQ(out[2 * f + 1], 0) << "the accompaniment plays on at frame " << f;
}

TEST_F(AuditionPlayTest, theEchoIsLaidOverTheVoiceAndTakenOffAgain) {
    writeTake(6, 6);
    take().SetAccompanyVolume(0);
    play();
    ASSERT_TRUE(m_player->SetEchoEffect(3));
    // The seek gives a known position to compare with: without echo, frame wet + k would hold the
    // voice's frame 44100 + k.
    ASSERT_TRUE(m_player->Seek(1000));
    const int64_t wet = now();
    step(1);
    ASSERT_TRUE(m_player->SetEchoEffect(0));
    ASSERT_TRUE(m_player->Seek(3000));
    const int64_t dry = now();
    step(1);
    Frames out = output();
    int differing = 0;
    for (int64_t k = 0; k < kRate / 2; ++k) {
        differing += out[2 * (wet + k)] != positionValue(kRate + k);
        ASSERT_EQ(out[2 * (dry + k)], positionValue(3 * kRate + k))
            << "frame " << k << " after the echo went";
    }
    // More than half of the 22050 compared frames must differ with the echo on. With the echo off
    // each of them must match exactly, so no rest of the tail may leak past the second seek.
    EXPECT_GT(differing, kRate / 4);
}

TEST_F(AuditionPlayTest, freeSingingPlaysOnlyTheVoice) {
    take().m_freeSing = true;
    writeTake(2, 2); // an accompaniment file exists, but is not part of the take
    play();
    // The call still succeeds though there is no accompaniment to set. The zero right channel
    // below shows that it brought none in.
    ASSERT_TRUE(m_player->SetAccompanyVolume(0.3f));
    const int64_t start = now();
    step(1);
    Frames out = output();
    for (int64_t k = 0; k < kRate; ++k) {
        ASSERT_EQ(out[2 * (start + k)], positionValue(k));
        ASSERT_EQ(out[2 * (start + k) + 1], 0);
    }
}

TEST_F(AuditionPlayTest, pluggingAHeadsetLiftsTheSpeakerAndReseeksBoth) {
    writeTake(6, 6);
    play();
    EXPECT_EQ(platform::AudioSession::sharedInstance().outputOverride(),
              platform::AudioSession::OutputOverride::Speaker);
    // The position is now 1.5 s. The re-seek after the route change goes to the whole second, so
    // both channels continue at frame 44100, not 66150.
    step(1.5);
    platform::AudioSession::sharedInstance().setRoute("Headphones", true);
    // The player routes and re-seeks in one handler on the main thread.
    ASSERT_TRUE(platform::RunLoop::main().runUntil([&] {
        return platform::AudioSession::sharedInstance().outputOverride() ==
               platform::AudioSession::OutputOverride::None;
    }));
    const int64_t reseeked = now();
    step(0.5);
    // An incoming call pauses both.
    CMessageManager::GetInstance().SendMessage(kMessageTypeApp, IObserverApp::kCallInComing, nullptr);
    // The status is read without running the main loop in between, so the pause has to happen
    // within SendMessage.
    EXPECT_EQ(m_player->GetStatus(), 2);
    EXPECT_EQ(m_screen->heard, (std::vector<std::string>{"playing", "paused"}));
    Frames out = output();
    EXPECT_EQ(out[2 * reseeked], positionValue(kRate));
    EXPECT_EQ(out[2 * reseeked + 1], positionValue(kRate));
}

TEST_F(AuditionPlayTest, aStopOrAReleaseBeforeThePostedStartPlaysNothing) {
    writeTake(3, 3);
    m_player = std::make_unique<CAuditionPlay>();
    ASSERT_TRUE(m_player->Init(nullptr));
    ASSERT_TRUE(m_player->Play());
    ASSERT_TRUE(m_player->Stop());
    EXPECT_FALSE(m_player->Stop());
    platform::RunLoop::main().runPending();
    EXPECT_EQ(m_screen->heard, std::vector<std::string>{"stop"});

    CMediaModelFactory& factory = CMediaModelFactory::GetInstance();
    auto replay = factory.CreateReplay(false).lock();
    ASSERT_NE(replay, nullptr);
    ASSERT_TRUE(replay->Init(nullptr));
    ASSERT_TRUE(replay->Play());
    // The local pointer is dropped first, since it would keep the player alive past
    // ReleaseReplay(). The start that Play() posted then runs after its player is gone, and
    // neither a sound nor a message may come of it.
    replay.reset();
    factory.ReleaseReplay();
    platform::RunLoop::main().runPending();
    step(0.5);
    EXPECT_EQ(m_screen->heard, std::vector<std::string>{"stop"});
    Frames out = output();
    for (size_t i = 0; i < out.size(); ++i)
        ASSERT_EQ(out[i], 0) << "sample " << i;
}

TEST_F(AuditionPlayTest, aMissingVoiceFilePlaysNothingAndLastsNothing) {
    // SetUp emptied the folder of takes and nothing is written here, so there is no voice file.
    // Init and Play still succeed and "playing" is reported, but the duration is 0 and the output
    // stays silent.
    take().m_freeSing = true;
    play();
    EXPECT_EQ(m_player->GetDuration(), 0);
    EXPECT_EQ(m_screen->heard, std::vector<std::string>{"playing"});
    step(0.5);
    Frames out = output();
    for (size_t i = 0; i < out.size(); ++i)
        ASSERT_EQ(out[i], 0) << "sample " << i;
}

} // namespace
