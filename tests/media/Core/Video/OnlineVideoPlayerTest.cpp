/*
 * Plays movies and sounds from a small HTTP work server through the factory's online player and
 * checks what the app hears about it. The server can hold the download at a chosen byte until it
 * is released, so a stall can be forced at a known moment. Play messages and loading reports fall
 * into one shared list, which makes their order testable, while the stop tags and finish reasons
 * come from two notifications. Nothing arrives unless the main run loop turns, so each test starts
 * an action, runs the loop until a condition holds and then looks at the lists.
 */
#include "media/Core/Video/COnlineVideoPlayer.h"

#include "../WorkServer.h"
#include "VideoWork.h"
#include "media/Core/Audio/AudioHelper.h"
#include "media/Core/Factory/CMediaModelFactory.h"
#include "media/Core/Observer/IAudioStateObserver.h"
#include "media/Core/Observer/IAudioStateObserverTarget.h"
#include "media/Core/Observer/IObserverApp.h"
#include "media/Core/Observer/IVideoStateObserver.h"
#include "media/Core/Video/VLOnlineVideoPlayer.h"
#include "media/Core/Video/VLVideoPlayer.h"
#include "media/Core/other/MessageManager/CMessageManager.h"
#include "platform/audio/AudioOutputEngine.h"
#include "platform/audio/AudioSession.h"
#include "platform/audio/VirtualAudioDevice.h"
#include "platform/foundation/NSNotificationCenter.h"
#include "platform/foundation/RunLoop.h"
#include "platform/media/MoviePlayer.h"
#include "platform/media/VideoPreviewView.h"
#include "platform/system/IdleTimer.h"
#include "support/TempHome.h"

#include <gtest/gtest.h>

extern "C" {
#include <libavformat/avformat.h>
}

#include <fstream>
#include <sstream>

namespace {

// The play messages of the screen and the loading reports of the movie, in one list.
class OnlineVideoScreen : public IAudioStateObserverTarget {
public:
    void IAudioStateObserver_OnlinePlayStatusPlaying() override { heard.push_back("playing"); }
    void IAudioStateObserver_OnlinePlayStatusPaused() override { heard.push_back("paused"); }
    void IAudioStateObserver_OnlinePlayStatusStop() override { heard.push_back("stop"); }
    void IAudioStateObserver_OnlinePlayStatusErr() override { heard.push_back("error"); }
    std::vector<std::string> heard;
};

// Writes into a list owned by someone else, so that loading reports stand between the play
// messages in the order they came.
class LoadEvents : public IVideoStateObserver {
public:
    explicit LoadEvents(std::vector<std::string>& log) : m_log(log) {}
    void PlayStatusReady() override { m_log.push_back("ready"); }
    void PlayStatusNotReady() override { m_log.push_back("not ready"); }

private:
    // A reference, not a copy: the list must outlive this object.
    std::vector<std::string>& m_log;
};

// A file that can't be opened gives an empty string, not an error.
std::string readFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream bytes;
    bytes << in.rdbuf();
    return bytes.str();
}

// The byte at which the work's packets reach `seconds`: a server holding
// there has sent that much of the movie.
size_t byteAt(const std::string& path, double seconds) {
    // Stays null when the open fails, and avformat_close_input accepts that, so one close at the
    // end serves both paths. If no packet reaches the time, the result is 0.
    AVFormatContext* format = nullptr;
    size_t at = 0;
    if (avformat_open_input(&format, path.c_str(), nullptr, nullptr) == 0 &&
        avformat_find_stream_info(format, nullptr) >= 0) {
        AVPacket* packet = av_packet_alloc();
        while (av_read_frame(format, packet) >= 0) {
            // A pts counts in its stream's own time base, so it is scaled to seconds before the
            // comparison: 75 in units of 1/30 is 2.5 s. Sound and picture packets are both looked
            // at, and the first to reach the time wins.
            double t =
                static_cast<double>(packet->pts) * av_q2d(format->streams[packet->stream_index]->time_base);
            // libavformat gives -1 for an unknown position, which would become a huge number as
            // size_t.
            bool reached = t >= seconds && packet->pos > 0;
            if (reached)
                at = static_cast<size_t>(packet->pos);
            // The packet is reused for the next read, so its data is released on each pass, before
            // the break too.
            av_packet_unref(packet);
            if (reached)
                break;
        }
        av_packet_free(&packet);
    }
    avformat_close_input(&format);
    return at;
}

class OnlineVideoPlayerTest : public ::testing::Test {
protected:
    void SetUp() override {
        platform::AudioOutputEngine::shared().resetForTesting();
        platform::AudioSession::sharedInstance().resetForTesting();
        AudioHelper::getInstance().resetForTesting();
        // Sound plays in real time here: a download that stalls must not hold a stepped device.
        platform::AudioOutputEngine::shared().setDevice(
            std::make_shared<platform::VirtualAudioDevice>(platform::VirtualAudioDevice::Options{}));
        auto& bus = CMessageManager::GetInstance();
        bus.AttachMessage(kMessageTypeAudioState, IAudioStateObserver::GetDefault(), m_screen);
        // The load events are attached as a bare pointer to a fixture member, so TearDown has to
        // detach them before the fixture goes.
        bus.AttachMessage(kMessageTypeVideoState, &m_loadEvents);
        NSNotificationCenter::defaultCenter().addObserver(
            this, VLVideoPlayer::kPlayStoppedNotification, [this](const NSNotification& n) {
                // The tag travels in the notification's object, while the finish reason below
                // travels in its userInfo. A missing key or a value that isn't an int throws here.
                auto info = std::static_pointer_cast<NSUserInfo>(n.object);
                m_stoppedTags.push_back(std::any_cast<int>(info->at("tag")));
            });
        NSNotificationCenter::defaultCenter().addObserver(
            this, platform::MoviePlayer::kPlaybackDidFinishNotification, [this](const NSNotification& n) {
                m_finishReasons.push_back(
                    std::any_cast<int>(n.userInfo.at(platform::MoviePlayer::kFinishReasonKey)));
            });
    }
    void TearDown() override {
        CMediaModelFactory::GetInstance().ReleaseAll();
        // Both notification blocks were registered under this fixture and capture it; one call
        // drops the two of them.
        NSNotificationCenter::defaultCenter().removeObserver(this);
        auto& bus = CMessageManager::GetInstance();
        bus.DetachMessage(kMessageTypeAudioState, IAudioStateObserver::GetDefault(), m_screen.get());
        bus.DetachMessage(kMessageTypeVideoState, &m_loadEvents);
        platform::AudioOutputEngine::shared().resetForTesting();
    }
    // Messages that came before the call count too, so a wait for something already heard is met
    // at once. False means the time ran out.
    bool heard(const std::string& what, double timeout = 20) {
        return platform::RunLoop::main().runUntil(
            [&] { return std::count(m_screen->heard.begin(), m_screen->heard.end(), what) > 0; }, timeout);
    }

    testing_support::TempHome m_home;
    std::shared_ptr<OnlineVideoScreen> m_screen = std::make_shared<OnlineVideoScreen>();
    // Must stay declared after m_screen: members are built in this order, and this one takes a
    // reference into the screen's list.
    LoadEvents m_loadEvents{m_screen->heard};
    std::vector<int> m_stoppedTags;
    std::vector<int> m_finishReasons;
    std::shared_ptr<UIView> m_view = std::make_shared<UIView>(CGRectMake(0, 0, 320, 320));
};

} // namespace

// Follows one work through loading, stall, pause and end. Its 120 frames last 4 s at 30 a second,
// and the server holds at the packet for 2.5 s, so playback has to run dry before the end.
TEST_F(OnlineVideoPlayerTest, aWorkPlaysAsItArrivesAndReportsItsLoading) {
    const std::string work = makeVideoWork(m_home.path(), 120);
    WorkServer server(readFile(work), byteAt(work, 2.5), "work.mp4", "video/mp4");
    auto player = CMediaModelFactory::GetInstance().CreateOnlinePlayer(true).lock();
    ASSERT_NE(std::dynamic_pointer_cast<COnlineVideoPlayer>(player), nullptr);
    // The idle timer is already off once the player is created, before Init.
    EXPECT_TRUE(platform::IdleTimer::isDisabled());
    ASSERT_TRUE(player->Init(server.url("work.mp4"), m_view));
    player->SetTag(9);
    EXPECT_EQ(player->GetBufferProgress(), 0.0f);
    ASSERT_EQ(m_view->subviews().size(), 1u);
    const auto& movieView = m_view->subviews().front();
    EXPECT_EQ(movieView->tag(), VLOnlineVideoPlayer::kViewTag);
    EXPECT_TRUE(CGRectEqualToRect(movieView->frame(), m_view->bounds()));
    EXPECT_FALSE(movieView->isUserInteractionEnabled());

    // The first part arrives: playable.
    ASSERT_TRUE(heard("ready"));
    // Milliseconds: 120 frames / 30 = 4 s, known although only part of the movie has arrived.
    EXPECT_EQ(player->GetDuration(), 4000);
    EXPECT_EQ(player->GetPlayStatus(), 0);
    // Each later sample is appended here, so the final check covers the whole download: the share
    // may stand still but never fall.
    std::vector<float> shares{player->GetBufferProgress()};
    EXPECT_GT(shares.back(), 0.4f);
    EXPECT_LT(shares.back(), 0.7f);

    // Playing catches up with it: stalled.
    ASSERT_TRUE(player->Play());
    EXPECT_EQ(player->GetPlayStatus(), 1);
    // The condition also takes a sample each time it is evaluated, which records the progress on
    // the way to the stall.
    ASSERT_TRUE(platform::RunLoop::main().runUntil([&] {
        shares.push_back(player->GetBufferProgress());
        return std::count(m_screen->heard.begin(), m_screen->heard.end(), "not ready") > 0;
    }));
    EXPECT_GT(player->GetCurrentTime(), 2000u);

    // A call pauses it, with the message twice.
    CMessageManager::GetInstance().SendMessage(kMessageTypeApp, IObserverApp::kCallInComing, nullptr);
    EXPECT_EQ(player->GetPlayStatus(), 2);

    // The rest arrives (playable and playthrough together say nothing), and it plays to its end.
    server.release();
    ASSERT_TRUE(player->Resume());
    ASSERT_TRUE(platform::RunLoop::main().runUntil([&] {
        shares.push_back(player->GetBufferProgress());
        return !m_stoppedTags.empty();
    }));
    // Lets messages still queued behind the stop notification arrive before the list is copied.
    platform::RunLoop::main().runPending();
    // The rest may arrive in steps, and be reported playable once more on the way;
    // all of it (playable and playthrough) adds nothing.
    std::vector<std::string> heard = m_screen->heard;
    // Only the part from the stall onwards is filtered, so the first "ready" stays required. A
    // tail of "not ready", "paused", "paused", "ready", "playing" loses its "ready" and then
    // matches the expected list.
    auto stalled = std::find(heard.begin(), heard.end(), "not ready");
    EXPECT_LE(std::count(stalled, heard.end(), "ready"), 1);
    heard.erase(std::remove(stalled, heard.end(), "ready"), heard.end());
    EXPECT_EQ(heard,
              (std::vector<std::string>{"ready", "playing", "not ready", "paused", "paused", "playing"}));
    EXPECT_EQ(m_stoppedTags, std::vector<int>{9});
    EXPECT_EQ(m_finishReasons, std::vector<int>{platform::MoviePlayer::kPlaybackEnded});
    EXPECT_EQ(player->GetPlayStatus(), 3);
    EXPECT_TRUE(std::is_sorted(shares.begin(), shares.end()));
    EXPECT_EQ(shares.back(), 1.0f);
}

// The server was given only sound.m4a, so neither name asked for here leads to a movie. The
// failure must arrive as a stop notification with the error reason, and not as an end reached
// normally.
TEST_F(OnlineVideoPlayerTest, anAddressWithoutAPlayableMovieEndsWithAnError) {
    const std::string work = makeVideoWork(m_home.path(), 30);
    WorkServer server(readFile(m_home.path() + "/take.m4a"), 0, "sound.m4a", "audio/mp4");
    server.release();
    for (const std::string name : {"missing.mp4", "page.mp4"}) {
        SCOPED_TRACE(name);
        // The lists belong to the fixture; left filled, they would end the second round's wait at
        // once.
        m_stoppedTags.clear();
        m_finishReasons.clear();
        auto player = CMediaModelFactory::GetInstance().CreateOnlinePlayer(true).lock();
        ASSERT_TRUE(player->Init(server.url(name), m_view));
        player->SetTag(4);
        ASSERT_TRUE(player->Play());
        ASSERT_TRUE(platform::RunLoop::main().runUntil([&] { return !m_stoppedTags.empty(); }));
        EXPECT_EQ(m_stoppedTags, std::vector<int>{4});
        EXPECT_EQ(m_finishReasons, std::vector<int>{platform::MoviePlayer::kPlaybackError});
        // 3 is the status after playing to the end, which a failed work must not show.
        EXPECT_NE(player->GetPlayStatus(), 3);
        EXPECT_EQ(player->GetDuration(), 0);
        EXPECT_EQ(player->GetBufferProgress(), 0.0f);
        EXPECT_TRUE(player->Stop());
    }
}

// The play centre plays audio works on the same player: sound without a
// picture opens, knows its length and plays to its end.
TEST_F(OnlineVideoPlayerTest, anAudioWorkPlaysWithoutAPicture) {
    // Called for the take.m4a it leaves in the folder; the movie itself isn't used.
    makeVideoWork(m_home.path(), 30);
    WorkServer server(readFile(m_home.path() + "/take.m4a"), 0, "sound.m4a", "audio/mp4");
    server.release();
    auto player = CMediaModelFactory::GetInstance().CreateOnlinePlayer(true).lock();
    ASSERT_TRUE(player->Init(server.url("sound.m4a"), m_view));
    player->SetTag(4);
    ASSERT_TRUE(player->Play());
    ASSERT_TRUE(platform::RunLoop::main().runUntil([&] { return !m_stoppedTags.empty(); }));
    EXPECT_EQ(m_finishReasons, std::vector<int>{platform::MoviePlayer::kPlaybackEnded});
    EXPECT_EQ(player->GetPlayStatus(), 3);
    // 30 frames' worth of sound is 1 s, given in milliseconds.
    EXPECT_EQ(player->GetDuration(), 1000);
}
