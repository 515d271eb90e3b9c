#include "media/Core/Audio/AudioHelper.h"
#include "media/Core/Factory/CMediaModelFactory.h"
#include "media/Core/Observer/IAudioStateObserver.h"
#include "media/Core/Observer/IAudioStateObserverTarget.h"
#include "media/Core/Observer/IVideoStateObserver.h"
#include "media/Core/RecordTask/CRecordTask.h"
#include "media/Core/Video/CVideoWorkPlayer.h"
#include "media/Core/Video/VLVideoMerge.h"
#include "media/Core/Video/VLVideoPlayer.h"
#include "media/Core/other/MessageManager/CMessageManager.h"
#include "platform/audio/AudioOutputEngine.h"
#include "platform/audio/AudioSession.h"
#include "platform/audio/VirtualAudioDevice.h"
#include "platform/foundation/NSNotificationCenter.h"
#include "platform/media/M4aFileWriter.h"
#include "platform/media/MoviePlayer.h"
#include "platform/media/MovieWriter.h"
#include "platform/media/SyntheticCameraSource.h"
#include "platform/ui/UiTest.h"
#include "support/TempHome.h"

#include <gtest/gtest.h>

#include <atomic>
#include <vector>

using platform::SyntheticCameraSource;
using platform::VideoFrame;

namespace {

constexpr int kPeriod = 44100 / 30;

class PlayerScreen : public IAudioStateObserverTarget {
public:
    void IAudioStateObserver_PlayStatusPlaying() override { heard.push_back("playing"); }
    void IAudioStateObserver_PlayStatusPaused() override { heard.push_back("paused"); }
    void IAudioStateObserver_PlayStatusStop() override { heard.push_back("stop"); }
    void IAudioStateObserver_PlayStatusErr() override { heard.push_back("error"); }
    std::vector<std::string> heard;
};

// The movie player's own reports (type 4), noted in the screen's list.
class MovieEvents : public IVideoStateObserver {
public:
    explicit MovieEvents(std::vector<std::string>& log) : m_log(log) {}
    void PlayStatusStop() override { m_log.push_back("video stop"); }
    void PlayStatusErr() override { m_log.push_back("video error"); }

private:
    std::vector<std::string>& m_log;
};

// A saved work: one second of the pattern, merged with one second of sound.
std::string makeWork(const std::string& dir) {
    std::string movie = dir + "/take.mp4", sound = dir + "/take.m4a", work = dir + "/work.mp4";
    platform::MovieWriter writer;
    std::string error;
    EXPECT_TRUE(writer.open(movie, 480, 640, error)) << error;
    for (int n = 0; n < 30; ++n) {
        writer.appendFrame(std::make_shared<const VideoFrame>(SyntheticCameraSource::drawPattern(n, std::nullopt)));
        writer.waitUntilIdle();
    }
    writer.finish();
    auto m4a = platform::M4aFileWriter::create(sound, 44100, 2, 48000, error);
    std::vector<int16_t> pcm(44100 * 2, 3000);
    m4a->write(pcm.data(), 44100);
    m4a->close();
    std::atomic<int> saved{-1};
    VLVideoMerge::mergeAVFile(sound, movie, work, 0, [&](bool ok) { saved = ok; });
    EXPECT_TRUE(platform::RunLoop::main().runUntil([&] { return saved >= 0; }, 120));
    platform::RunLoop::main().runPending();
    EXPECT_EQ(saved, 1);
    return work;
}

class VideoWorkPlayerTest : public UiTest {
protected:
    void SetUp() override {
        UiTest::SetUp();
        platform::AudioSession::sharedInstance().resetForTesting();
        AudioHelper::getInstance().resetForTesting();
        CRecordTask::GetInstance().SetVideoScalingMode(2);
        platform::VirtualAudioDevice::Options options;
        options.mode = platform::VirtualAudioDevice::Mode::Step;
        options.periodFrames = kPeriod;
        m_device = std::make_shared<platform::VirtualAudioDevice>(options);
        platform::AudioOutputEngine::shared().setDevice(m_device);
        auto& bus = CMessageManager::GetInstance();
        bus.AttachMessage(kMessageTypeAudioState, IAudioStateObserver::GetDefault(), m_screen);
        bus.AttachMessage(kMessageTypeVideoState, &m_movieEvents);
        NSNotificationCenter::defaultCenter().addObserver(this, VLVideoPlayer::kPlayStoppedNotification,
                                                          [this](const NSNotification& n) {
                                                              auto info = std::static_pointer_cast<NSUserInfo>(n.object);
                                                              m_stoppedTags.push_back(std::any_cast<int>(info->at("tag")));
                                                          });
        m_view = std::make_shared<UIView>(CGRectMake(0, 0, 240, 240));
        window->addSubview(m_view);
    }
    void TearDown() override {
        m_player.reset();
        CMediaModelFactory::GetInstance().ReleaseAll();
        NSNotificationCenter::defaultCenter().removeObserver(this);
        auto& bus = CMessageManager::GetInstance();
        bus.DetachMessage(kMessageTypeAudioState, IAudioStateObserver::GetDefault(), m_screen.get());
        bus.DetachMessage(kMessageTypeVideoState, &m_movieEvents);
        platform::AudioOutputEngine::shared().resetForTesting();
        CRecordTask::GetInstance().SetVideoScalingMode(0);
        UiTest::TearDown();
    }

    testing_support::TempHome m_home;
    std::shared_ptr<platform::VirtualAudioDevice> m_device;
    std::shared_ptr<PlayerScreen> m_screen = std::make_shared<PlayerScreen>();
    MovieEvents m_movieEvents{m_screen->heard};
    std::shared_ptr<UIView> m_view;
    std::shared_ptr<CVideoWorkPlayer> m_player = std::make_shared<CVideoWorkPlayer>();
    std::vector<int> m_stoppedTags;
};

} // namespace

TEST_F(VideoWorkPlayerTest, aSavedWorkPlaysWithPictureAndSoundToItsEnd) {
    std::string work = makeWork(m_home.path());
    ASSERT_TRUE(m_player->Init(work, m_view));
    m_player->SetTag(42);
    platform::RunLoop::main().runPending();
    // The first picture fills the view: the square's upper left shows the marker's lower part.
    EXPECT_LT(at(40, 10).r, 60);
    EXPECT_GT(at(195, 100).b, 200);
    EXPECT_EQ(m_player->GetDuration(), 1000);
    EXPECT_FLOAT_EQ(m_player->GetBufferProgress(), 1.0f);
    auto* movie = m_player->videoPlayer().moviePlayer();
    ASSERT_NE(movie, nullptr);
    EXPECT_TRUE(movie->hasSound());

    ASSERT_TRUE(m_player->Play());
    EXPECT_EQ(m_player->GetPlayStatus(), 1);
    m_device->step(15 * kPeriod);
    EXPECT_NEAR(m_player->GetCurrentTime(), 500, 40);
    m_device->step(20 * kPeriod);
    ASSERT_TRUE(platform::RunLoop::main().runUntil([&] { return m_player->GetPlayStatus() == 3; }));
    platform::RunLoop::main().runPending();
    // The work player hears the movie's end first and stops the work.
    EXPECT_EQ(m_screen->heard, (std::vector<std::string>{"playing", "stop", "video stop"}));
    ASSERT_FALSE(m_stoppedTags.empty());
    EXPECT_EQ(m_stoppedTags.front(), 42);
    // Back at the start with the first picture.
    EXPECT_EQ(m_player->GetCurrentTime(), 0u);
}

TEST_F(VideoWorkPlayerTest, aMissingFileIsAnErrorAndAPlayerWithoutMovieRefusesControls) {
    auto player = CMediaModelFactory::GetInstance().CreateWorkPlayer(true).lock();
    ASSERT_NE(std::dynamic_pointer_cast<CVideoWorkPlayer>(player), nullptr);
    EXPECT_FALSE(player->Init(m_home.path() + "/none.mp4", m_view));
    EXPECT_EQ(player->GetPlayStatus(), 6);
    EXPECT_EQ(m_screen->heard, std::vector<std::string>{"error"});

    VLVideoPlayer bare;
    EXPECT_FALSE(bare.start());
    EXPECT_FALSE(bare.seek(0));
    EXPECT_EQ(m_screen->heard, (std::vector<std::string>{"error", "video error"}));
}
