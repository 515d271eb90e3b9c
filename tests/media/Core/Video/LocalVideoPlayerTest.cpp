/*
 * Plays back a recorded video take, camera movie plus voice plus accompaniment, and checks
 * picture, sound, status and messages together. The voice is written to the left channel and the
 * accompaniment to the right, with sample values that tell their position, so the captured output
 * shows which source played and from where. Time is driven by hand: play() passes the start delay,
 * run() moves the clock and the audio device by equal amounts, and now() marks an output frame to
 * look at later. output() releases the player and ends the recording, so it comes last.
 */
#include "media/Core/Video/CLocalVideoPlayer.h"

#include "../ReviewSignals.h"
#include "base/db/ConfigDBManager.h"
#include "media/Core/Audio/AudioHelper.h"
#include "media/Core/Factory/CMediaModelFactory.h"
#include "media/Core/Observer/IAudioStateObserver.h"
#include "media/Core/Observer/IAudioStateObserverTarget.h"
#include "media/Core/Observer/IObserverApp.h"
#include "media/Core/RecordTask/CRecordTask.h"
#include "media/Core/RecordTask/VLRecordTempPath.h"
#include "media/Core/Video/VLVideoPlayer.h"
#include "media/Core/other/MessageManager/CMessageManager.h"
#include "platform/audio/AudioStreamFormat.h"
#include "platform/audio/AudioTestSupport.h"
#include "platform/foundation/NSNotificationCenter.h"
#include "platform/media/MovieWriter.h"
#include "platform/media/SyntheticCameraSource.h"
#include "platform/system/IdleTimer.h"
#include "platform/ui/UiTest.h"
#include "support/TempHome.h"

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <thread>

using namespace audio_test;
using platform::VideoFrame;

namespace {

// Divides evenly by 30 pictures a second: 1,470 frames each, with no drift between picture and
// sound.
constexpr int64_t kLocalVideoRate = 44100;
// One picture's worth of sound, so that picture and sound step together.
constexpr int kLocalVideoPeriod = 44100 / 30;
// The camera movie is red for its first second and blue after it.
constexpr std::array<uint8_t, 4> kRedBgra{0, 0, 255, 255};
constexpr std::array<uint8_t, 4> kBlueBgra{255, 0, 0, 255};

class LocalVideoScreen : public IAudioStateObserverTarget {
public:
    void IAudioStateObserver_PlayStatusPlaying() override { heard.push_back("playing"); }
    void IAudioStateObserver_PlayStatusPaused() override { heard.push_back("paused"); }
    void IAudioStateObserver_PlayStatusStop() override { heard.push_back("stop"); }
    void IAudioStateObserver_PlayStatusErr() override { heard.push_back("error"); }
    std::vector<std::string> heard;
};

void writeCameraMovie(const std::string& path, int frames) {
    platform::MovieWriter writer;
    std::string error;
    ASSERT_TRUE(writer.open(path, 480, 640, error)) << error;
    for (int n = 0; n < frames; ++n) {
        // At 30 pictures a second, frames 0 to 29 make the red second, so the colour on screen
        // tells which second of the movie is showing.
        auto colour = n < 30 ? kRedBgra : kBlueBgra;
        writer.appendFrame(
            std::make_shared<const VideoFrame>(platform::SyntheticCameraSource::drawPattern(n, colour)));
        writer.waitUntilIdle();
    }
    ASSERT_TRUE(writer.finish());
}

class LocalVideoPlayerTest : public UiTest {
protected:
    void SetUp() override {
        UiTest::SetUp();
        platform::AudioOutputEngine::shared().resetForTesting();
        platform::AudioSession::sharedInstance().resetForTesting();
        AudioHelper::getInstance().resetForTesting();
        take().SetSongPaths(m_accompany, "");
        take().m_freeSing = false;
        take().m_video = true;
        take().SetVoiceOffset(0);
        take().SetVideoScalingMode(1);
        auto config = ConfigDBManager::sharedManager();
        // Stored volumes are percentages: 100 leaves the samples unchanged, 50 halves them.
        config->setAudioEffectSingVolume(100);
        config->setAudioEffectAccompanyVolume(100);
        platform::VirtualAudioDevice::Options options;
        options.mode = platform::VirtualAudioDevice::Mode::Step;
        options.periodFrames = kLocalVideoPeriod;
        options.speakerWavPath = m_out;
        m_device = std::make_shared<platform::VirtualAudioDevice>(options);
        platform::AudioOutputEngine::shared().setDevice(m_device);
        // A silent source keeps the device, and so the output file, running throughout.
        platform::AudioOutputEngine::shared().addSource([](const int16_t*, int16_t*, int) {});
        CMessageManager::GetInstance().AttachMessage(kMessageTypeAudioState, IAudioStateObserver::GetDefault(),
                                                     m_screen);
        // The callback captures this fixture, so TearDown() must remove the observer. The tag in
        // the notification's object tells which player stopped.
        NSNotificationCenter::defaultCenter().addObserver(
            this, VLVideoPlayer::kPlayStoppedNotification, [this](const NSNotification& n) {
                auto info = std::static_pointer_cast<NSUserInfo>(n.object);
                m_stoppedTags.push_back(std::any_cast<int>(info->at("tag")));
            });
        m_view = std::make_shared<UIView>(CGRectMake(0, 0, 240, 320));
        window->addSubview(m_view);
    }
    void TearDown() override {
        // Players go first, while the engine, the observers and the view they work with are still
        // there.
        m_player.reset();
        CMediaModelFactory::GetInstance().ReleaseReplay();
        NSNotificationCenter::defaultCenter().removeObserver(this);
        CMessageManager::GetInstance().DetachMessage(kMessageTypeAudioState, IAudioStateObserver::GetDefault(),
                                                     m_screen.get());
        platform::AudioOutputEngine::shared().resetForTesting();
        take().m_video = false;
        take().SetVideoScalingMode(0);
        UiTest::TearDown();
    }
    static CRecordTask& take() { return CRecordTask::GetInstance(); }

    // A take of voice and accompaniment, `seconds` long unless said, and a two-second camera movie.
    void writeTake(double voiceSeconds, double accompanySeconds = 0) {
        // Zero stands for "as long as the voice", so a take without accompaniment can't be asked
        // for here.
        if (accompanySeconds == 0)
            accompanySeconds = voiceSeconds;
        writeWav(VLRecordTempPath::voiceFilePath(m_accompany, false),
                 positionSignal(int64_t(voiceSeconds * kLocalVideoRate), 0));
        writeWav(m_accompany, positionSignal(int64_t(accompanySeconds * kLocalVideoRate), 1));
        writeCameraMovie(VLRecordTempPath::cameraFilePath(m_accompany, false), 60);
    }
    void makePlayer() {
        m_player = std::make_unique<CLocalVideoPlayer>();
        ASSERT_TRUE(m_player->Init(m_view));
    }
    // Plays and lets the start, posted 100 ms ahead, run.
    void play() {
        ASSERT_TRUE(m_player->Play());
        advance(0.1);
    }
    // Picture and sound move on together: the clock a frame at a time, the device likewise.
    void run(double seconds) {
        // run(0.5) makes 15 rounds of 1,470 frames, 22,050 in all; a remaining part of a picture
        // is dropped.
        for (int i = 0; i < int(seconds * 30); ++i) {
            advance(1.0 / 30);
            m_device->step(kLocalVideoPeriod);
            // A real pause: the clock is virtual, but players working on their own threads need
            // actual time to keep up.
            std::this_thread::sleep_for(std::chrono::milliseconds(3));
        }
        platform::RunLoop::main().runPending();
    }
    // Counts the frames the device has rendered, which serves as the index of the next frame in
    // the output file.
    int64_t now() const { return int64_t(m_device->framesRendered()); }
    Frames output() {
        // m_player is null after this and the engine has lost its device, so a test can't go on
        // playing once it has read the output.
        m_player.reset();
        platform::AudioOutputEngine::shared().resetForTesting();
        return readWav(m_out);
    }
    // Reads the middle of the 240 × 320 view. The margins allow for colours shifted by video
    // compression and conversion.
    bool showsRed() {
        RGBA8 p = at(120, 160);
        return p.r > 200 && p.b < 60;
    }
    bool showsBlue() {
        RGBA8 p = at(120, 160);
        return p.b > 200 && p.r < 60;
    }

    testing_support::TempHome m_home;
    std::string m_accompany = m_home.path() + "/song.wav";
    std::string m_out = m_home.path() + "/out.wav";
    std::shared_ptr<platform::VirtualAudioDevice> m_device;
    std::shared_ptr<LocalVideoScreen> m_screen = std::make_shared<LocalVideoScreen>();
    std::shared_ptr<UIView> m_view;
    std::unique_ptr<CLocalVideoPlayer> m_player;
    std::vector<int> m_stoppedTags;
};

} // namespace

TEST_F(LocalVideoPlayerTest, initShowsTheFirstPictureAndPlayStartsAllThreeAfterItsDelay) {
    writeTake(3);
    ConfigDBManager::sharedManager()->setAudioEffectAccompanyVolume(50);
    makePlayer();
    platform::RunLoop::main().runPending();
    EXPECT_TRUE(showsRed());
    EXPECT_TRUE(m_screen->heard.empty());
    // The duration is that of the movie's 60 pictures, 2 s, although the sound lasts 3 s.
    EXPECT_EQ(m_player->GetDuration(), 2000);
    // Status values as these tests see them: 0 before play, 1 playing, 2 paused, 3 stopped.
    EXPECT_EQ(m_player->GetStatus(), 0);
    EXPECT_TRUE(platform::IdleTimer::isDisabled());

    ASSERT_TRUE(m_player->Play());
    // 80 ms falls short of the 100 ms start delay, and the next 30 ms pass it.
    advance(0.08);
    EXPECT_TRUE(m_screen->heard.empty());
    advance(0.03);
    EXPECT_EQ(m_screen->heard, std::vector<std::string>{"playing"});
    EXPECT_EQ(m_player->GetStatus(), 1);
    const int64_t started = now();
    run(1.5);
    EXPECT_TRUE(showsBlue());
    EXPECT_NEAR(m_player->GetCurrentTime(), 1500, 50);

    ASSERT_TRUE(m_player->Pause());
    EXPECT_EQ(m_player->GetStatus(), 2);
    EXPECT_EQ(m_screen->heard, (std::vector<std::string>{"playing", "paused"}));
    Frames out = output();
    EXPECT_FALSE(platform::IdleTimer::isDisabled());
    // The stored volumes apply: the voice whole, the accompaniment at half.
    for (int64_t k = 0; k < kLocalVideoRate; ++k) {
        // Output frame started + k must hold sound frame k, so the check covers the starting
        // moment and a whole second without a gap or a repeat.
        ASSERT_EQ(out[2 * (started + k)], positionValue(k)) << "voice frame " << k;
        ASSERT_EQ(out[2 * (started + k) + 1], platform::AudioStreamFormat::scale(positionValue(k), 0.5f))
            << "accompaniment frame " << k;
    }
}

TEST_F(LocalVideoPlayerTest, seeksOnlyWhilePlayingAndOnlyWithinTheMovie) {
    writeTake(3);
    makePlayer();
    EXPECT_FALSE(m_player->Seek(1000));
    play();
    run(0.5);
    // The duration itself is outside the range: 2,000 is refused, and 1,999 is the last position
    // taken.
    EXPECT_FALSE(m_player->Seek(2000));
    EXPECT_FALSE(m_player->Seek(2500));
    ASSERT_TRUE(m_player->Seek(1999));
    const int64_t sought = now();
    run(0.2);
    EXPECT_TRUE(showsBlue());
    ASSERT_TRUE(m_player->Pause());
    EXPECT_FALSE(m_player->Seek(0));
    Frames out = output();
    // The sound is sought in whole seconds: 1,999 ms becomes 1 s, frame 44,100, in both channels.
    EXPECT_EQ(out[2 * sought], positionValue(kLocalVideoRate));
    EXPECT_EQ(out[2 * sought + 1], positionValue(kLocalVideoRate));
}

TEST_F(LocalVideoPlayerTest, anEchoChosenBeforePlayIsLostAndOneChosenAfterItIsHeard) {
    writeTake(3);
    makePlayer();
    // Succeeds although the effect doesn't last: after Play() the voice is expected dry.
    ASSERT_TRUE(m_player->SetEchoEffect(3));
    play();
    const int64_t dry = now();
    run(0.5);
    ASSERT_TRUE(m_player->SetEchoEffect(3));
    // Seeking gives the wet part a known start, voice frame 44,100, to compare with the dry
    // signal.
    ASSERT_TRUE(m_player->Seek(1000));
    const int64_t wet = now();
    run(0.5);
    Frames out = output();
    int differing = 0;
    // Compares 22,050 − 1,470 = 20,580 frames, one period less than was run.
    for (int64_t k = 0; k < kLocalVideoRate / 2 - kLocalVideoRate / 30; ++k) {
        ASSERT_EQ(out[2 * (dry + k)], positionValue(k)) << "frame " << k << " before the echo was chosen";
        differing += out[2 * (wet + k)] != positionValue(kLocalVideoRate + k);
    }
    // More than 11,025 of those 20,580 frames must differ. An echo may leave single samples equal,
    // so not all are required to.
    EXPECT_GT(differing, kLocalVideoRate / 4);
}

TEST_F(LocalVideoPlayerTest, theEndOfTheVoiceStopsEverythingAndTheScreenHearsItTwice) {
    // The voice lasts 1 s, the movie 2 s and the accompaniment 3 s, so the voice's end comes first
    // and falls within the 1.3 s run.
    writeTake(1, 3);
    makePlayer();
    m_player->videoPlayer()->setTag(7);
    play();
    run(1.3);
    // The end is reported from the voice player's thread through the main queue.
    platform::RunLoop::main().runUntil([&] { return m_screen->heard.size() >= 3; });
    EXPECT_EQ(m_screen->heard, (std::vector<std::string>{"playing", "stop", "stop"}));
    EXPECT_EQ(m_player->GetStatus(), 3);
    EXPECT_EQ(m_stoppedTags, std::vector<int>{7});
    const int64_t ended = now();
    // The silent source keeps the file growing, so the right channel can be checked for silence
    // after the stop.
    run(0.3);
    Frames out = output();
    for (int64_t f = ended; f < ended + kLocalVideoRate / 4; ++f)
        ASSERT_EQ(out[2 * f + 1], 0) << "the accompaniment plays on at frame " << f;
}

TEST_F(LocalVideoPlayerTest, aStopOrAReleaseWithinTheDelayShowsAndPlaysNothing) {
    writeTake(3);
    makePlayer();
    ASSERT_TRUE(m_player->Play());
    advance(0.05);
    ASSERT_TRUE(m_player->Stop());
    // Long enough to show a start that had survived the stop: it would report "playing" and bring
    // up the blue picture.
    run(1.5);
    EXPECT_EQ(m_screen->heard, std::vector<std::string>{"stop"});
    EXPECT_TRUE(showsRed());
    EXPECT_EQ(m_player->GetStatus(), 3);
    m_player.reset();

    CMediaModelFactory& factory = CMediaModelFactory::GetInstance();
    auto replay = factory.CreateReplay(true).lock();
    ASSERT_NE(std::dynamic_pointer_cast<CLocalVideoPlayer>(replay), nullptr);
    ASSERT_TRUE(replay->Init(m_view));
    ASSERT_TRUE(replay->Play());
    // lock() made the test a co-owner of the player; that share has to go, or the player would
    // outlive ReleaseReplay() and could still start.
    replay.reset();
    advance(0.05);
    factory.ReleaseReplay();
    run(1.5);
    EXPECT_EQ(m_screen->heard, std::vector<std::string>{"stop"});
    Frames out = output();
    for (size_t i = 0; i < out.size(); ++i)
        ASSERT_EQ(out[i], 0) << "sample " << i;
}

TEST_F(LocalVideoPlayerTest, aMissingCameraMovieFailsInitAndACallPauses) {
    writeTake(3);
    std::filesystem::remove(VLRecordTempPath::cameraFilePath(m_accompany, false));
    m_player = std::make_unique<CLocalVideoPlayer>();
    EXPECT_FALSE(m_player->Init(m_view));
    EXPECT_EQ(m_screen->heard, std::vector<std::string>{"error"});

    // Without a view there is no picture, and the sound plays alone.
    m_player = std::make_unique<CLocalVideoPlayer>();
    ASSERT_TRUE(m_player->Init(nullptr));
    // The duration comes from the movie, so it is 0 without a picture.
    EXPECT_EQ(m_player->GetDuration(), 0);
    play();
    run(0.2);
    // The call arrives as an app message on the bus, without the test touching the player; the
    // player must pause itself.
    CMessageManager::GetInstance().SendMessage(kMessageTypeApp, IObserverApp::kCallInComing, nullptr);
    EXPECT_EQ(m_player->GetStatus(), 2);
    EXPECT_EQ(m_screen->heard, (std::vector<std::string>{"error", "playing", "paused"}));
}
