/*
 * Plays a merged video work on an audio device that moves only when the test steps it, then checks
 * picture, time, status and messages. The screen and the movie observer write into one list, so
 * the order between the two kinds of report can be compared. Tags from the stop notification are
 * gathered apart from that list. SetUp hooks these listeners to process-wide objects, and TearDown
 * must unhook them before the fixture's members go.
 */
#include "media/Core/Audio/AudioHelper.h"
#include "media/Core/Factory/CMediaModelFactory.h"
#include "media/Core/Observer/IAudioStateObserver.h"
#include "media/Core/Observer/IAudioStateObserverTarget.h"
#include "media/Core/Observer/IVideoStateObserver.h"
#include "media/Core/RecordTask/CRecordTask.h"
#include "media/Core/Video/CVideoWorkPlayer.h"
#include "media/Core/Video/VLVideoPlayer.h"
#include "media/Core/other/MessageManager/CMessageManager.h"
#include "platform/audio/AudioOutputEngine.h"
#include "platform/audio/AudioSession.h"
#include "platform/audio/VirtualAudioDevice.h"
#include "platform/foundation/NSNotificationCenter.h"
#include "platform/media/MoviePlayer.h"
#include "platform/ui/UiTest.h"
#include "support/TempHome.h"
#include "VideoWork.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

// Sound frames for one picture at 30 a second: 44100 / 30 = 1470. Stepping n of these periods
// moves the work on by n pictures.
constexpr int kWorkVideoPeriod = 44100 / 30;

// Keeps the messages in order of arrival. The tests compare the whole list, so an extra, missing
// or swapped message fails them.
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
    // Holds a reference to the list and not a copy, so the list has to outlive this observer.
    explicit MovieEvents(std::vector<std::string>& log) : m_log(log) {}
    void PlayStatusStop() override { m_log.push_back("video stop"); }
    void PlayStatusErr() override { m_log.push_back("video error"); }

private:
    std::vector<std::string>& m_log;
};

class VideoWorkPlayerTest : public UiTest {
protected:
    void SetUp() override {
        // The session, the audio helper and the record task are singletons, so each is put into a
        // known state before a player uses it.
        UiTest::SetUp();
        platform::AudioSession::sharedInstance().resetForTesting();
        AudioHelper::getInstance().resetForTesting();
        CRecordTask::GetInstance().SetVideoScalingMode(2);
        platform::VirtualAudioDevice::Options options;
        options.mode = platform::VirtualAudioDevice::Mode::Step;
        options.periodFrames = kWorkVideoPeriod;
        m_device = std::make_shared<platform::VirtualAudioDevice>(options);
        platform::AudioOutputEngine::shared().setDevice(m_device);
        auto& bus = CMessageManager::GetInstance();
        bus.AttachMessage(kMessageTypeAudioState, IAudioStateObserver::GetDefault(), m_screen);
        bus.AttachMessage(kMessageTypeVideoState, &m_movieEvents);
        NSNotificationCenter::defaultCenter().addObserver(this, VLVideoPlayer::kPlayStoppedNotification,
                                                          [this](const NSNotification& n) {
                                                              // The notification's object is taken as a user info
                                                              // map. Its tag must be stored as exactly an int,
                                                              // since any_cast throws on another type.
                                                              auto info = std::static_pointer_cast<NSUserInfo>(n.object);
                                                              m_stoppedTags.push_back(std::any_cast<int>(info->at("tag")));
                                                          });
        m_view = std::make_shared<UIView>(CGRectMake(0, 0, 240, 240));
        window->addSubview(m_view);
    }
    void TearDown() override {
        // The player goes first, while the listeners are still attached and the stepped device is
        // still set.
        m_player.reset();
        CMediaModelFactory::GetInstance().ReleaseAll();
        // The notification callback captured this, so it must not stay registered after the
        // fixture is gone.
        NSNotificationCenter::defaultCenter().removeObserver(this);
        auto& bus = CMessageManager::GetInstance();
        bus.DetachMessage(kMessageTypeAudioState, IAudioStateObserver::GetDefault(), m_screen.get());
        // The bus was handed a plain pointer to a member, which would dangle if it stayed
        // attached.
        bus.DetachMessage(kMessageTypeVideoState, &m_movieEvents);
        platform::AudioOutputEngine::shared().resetForTesting();
        CRecordTask::GetInstance().SetVideoScalingMode(0);
        UiTest::TearDown();
    }

    testing_support::TempHome m_home;
    std::shared_ptr<platform::VirtualAudioDevice> m_device;
    std::shared_ptr<PlayerScreen> m_screen = std::make_shared<PlayerScreen>();
    // Must be declared after m_screen: members are built in declaration order, and this
    // initializer dereferences that pointer.
    MovieEvents m_movieEvents{m_screen->heard};
    std::shared_ptr<UIView> m_view;
    std::shared_ptr<CVideoWorkPlayer> m_player = std::make_shared<CVideoWorkPlayer>();
    std::vector<int> m_stoppedTags;
};

} // namespace

TEST_F(VideoWorkPlayerTest, aSavedWorkPlaysWithPictureAndSoundToItsEnd) {
    // 30 pictures make one second, the 1000 ms expected of the duration below.
    std::string work = makeVideoWork(m_home.path(), 30);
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
    // 15 periods of 1470 are 22050 sound frames, half a second. The tolerance of 40 ms is a little
    // more than one picture, about 33 ms.
    m_device->step(15 * kWorkVideoPeriod);
    EXPECT_NEAR(m_player->GetCurrentTime(), 500, 40);
    // 15 + 20 = 35 periods, five more than the work's 30, so playback runs past the end.
    m_device->step(20 * kWorkVideoPeriod);
    // Status 3 is awaited on the run loop and not expected straight after the step. The pending
    // tasks are then run too, so that the list is complete when it is compared.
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
    // The factory hands out a weak pointer; true asks for the video kind of work player, as the
    // cast confirms.
    auto player = CMediaModelFactory::GetInstance().CreateWorkPlayer(true).lock();
    ASSERT_NE(std::dynamic_pointer_cast<CVideoWorkPlayer>(player), nullptr);
    EXPECT_FALSE(player->Init(m_home.path() + "/none.mp4", m_view));
    EXPECT_EQ(player->GetPlayStatus(), 6);
    EXPECT_EQ(m_screen->heard, std::vector<std::string>{"error"});

    // A player that was never given a movie. Both calls are refused, yet together they add just
    // one video error to the list, which still holds the error from the failed Init.
    VLVideoPlayer bare;
    EXPECT_FALSE(bare.start());
    EXPECT_FALSE(bare.seek(0));
    EXPECT_EQ(m_screen->heard, (std::vector<std::string>{"error", "video error"}));
}
