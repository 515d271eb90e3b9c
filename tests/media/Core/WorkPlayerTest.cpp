/*
 * Takes the local and the online audio work players through opening, playing, pausing, seeking,
 * ending and failing. Two things have to be driven: stepping the device moves the sound, while
 * running the main loop lets the results of opening and loading arrive, so the tests alternate
 * between them. Works are encoded at a constant rate, which lets a test hold the server at a
 * chosen second. The two players report in separate message families, noted in one list in order
 * of arrival.
 */
#include "media/Core/OnlinePlay/CAudioWorkPlayer.h"
#include "media/Core/OnlinePlay/COnlineAudioPlayer.h"

#include "WorkServer.h"
#include "devservice/content/AccompanimentWriter.h"
#include "media/Core/Audio/AudioHelper.h"
#include "media/Core/Factory/CMediaModelFactory.h"
#include "media/Core/Observer/IAudioStateObserver.h"
#include "media/Core/Observer/IAudioStateObserverTarget.h"
#include "media/Core/Observer/IObserverApp.h"
#include "media/Core/other/MessageManager/CMessageManager.h"
#include "platform/audio/AudioTestSupport.h"
#include "platform/foundation/RunLoop.h"
#include "platform/system/IdleTimer.h"

#include <condition_variable>
#include <fstream>
#include <mutex>
#include <thread>

using namespace audio_test;
using content::AccompanimentWriter;

namespace {

// Used both by the encoder and by bytesFor; if they differed, the server would hold at another
// second than the test means.
constexpr int kBitRate = 320000;

// Bytes of a constant-rate work that hold this many seconds of it.
size_t bytesFor(double seconds) {
    // 8 bits to the byte, so one second is 40000 bytes and 5.5 seconds are 220000. A fraction of a
    // byte is cut off.
    return static_cast<size_t>(seconds * kBitRate / 8);
}

// A screen that notes the play messages of both families.
class WorkPlayScreen : public IAudioStateObserverTarget {
public:
    void IAudioStateObserver_PlayStatusPlaying() override { heard.push_back("playing"); }
    void IAudioStateObserver_PlayStatusPaused() override { heard.push_back("paused"); }
    void IAudioStateObserver_PlayStatusStop() override { heard.push_back("stop"); }
    void IAudioStateObserver_PlayStatusErr() override { heard.push_back("error"); }
    void IAudioStateObserver_OnlinePlayFinish() override { heard.push_back("finish"); }
    void IAudioStateObserver_OnlinePlayStatusPlaying() override { heard.push_back("online playing"); }
    void IAudioStateObserver_OnlinePlayStatusPaused() override { heard.push_back("online paused"); }
    void IAudioStateObserver_OnlinePlayStatusStop() override { heard.push_back("online stop"); }
    void IAudioStateObserver_OnlinePlayStatusErr() override { heard.push_back("online error"); }
    std::vector<std::string> heard;
};

class WorkPlayerTest : public AudioTest {
protected:
    void SetUp() override {
        AudioTest::SetUp();
        AudioHelper::getInstance().resetForTesting();
        m_device = useSteppedDevice(1024);
        // The empty callback contributes no samples. The source is added before a test makes its
        // player, so it does not depend on one.
        m_keepRunning = platform::AudioOutputEngine::shared().addSource([](const int16_t*, int16_t*, int) {});
        CMessageManager::GetInstance().AttachMessage(kMessageTypeAudioState,
                                                     IAudioStateObserver::GetDefault(), m_screen);
    }
    void TearDown() override {
        // Both releases run after each test, although a test makes at most one of the two through
        // the factory, so releasing a player that was not made has to be harmless.
        CMediaModelFactory::GetInstance().ReleaseOnlinePlayer();
        CMediaModelFactory::GetInstance().ReleaseWorkPlayer();
        CMessageManager::GetInstance().DetachMessage(kMessageTypeAudioState,
                                                     IAudioStateObserver::GetDefault(), m_screen.get());
        AudioTest::TearDown();
        platform::AudioSession::sharedInstance().resetForTesting();
        AudioHelper::getInstance().resetForTesting();
    }

    // Encodes a work in the format that the name's extension selects. The file stays in the test
    // directory for the local player, and its bytes are returned for the server. The name must
    // have a known format, because the lookup's result is dereferenced unchecked.
    std::string makeWork(const std::string& name, double seconds) {
        AccompanimentWriter::Spec spec;
        spec.seconds = seconds;
        spec.bitRate = kBitRate;
        std::string error;
        EXPECT_TRUE(
            AccompanimentWriter::write(path(name), *AccompanimentWriter::formatForPath(name), spec, error))
            << error;
        std::ifstream in(path(name), std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), {});
    }
    // Runs the main loop while it waits, so callbacks posted there are delivered. Gives false when
    // the limit is reached first.
    bool waitFor(const std::function<bool()>& condition) {
        return platform::RunLoop::main().runUntil(condition, 60);
    }
    // True once the message has come at least once, wherever it stands in the list.
    bool heard(const std::string& message) const {
        return std::count(m_screen->heard.begin(), m_screen->heard.end(), message) > 0;
    }

    std::shared_ptr<platform::VirtualAudioDevice> m_device;
    platform::AudioOutputEngine::SourceId m_keepRunning = 0;
    std::shared_ptr<WorkPlayScreen> m_screen = std::make_shared<WorkPlayScreen>();
};

TEST_F(WorkPlayerTest, aSavedWorkPlaysToItsEndAndRewinds) {
    makeWork("work.m4a", 1.5);
    // The factory gives a weak pointer, so this local one shares ownership until it is reset at
    // the end of the test.
    auto player = CMediaModelFactory::GetInstance().CreateWorkPlayer(false).lock();
    ASSERT_TRUE(dynamic_cast<CAudioWorkPlayer*>(player.get()));
    EXPECT_TRUE(platform::IdleTimer::isDisabled());
    ASSERT_TRUE(player->Init(path("work.m4a"), nullptr));
    player->SetTag(7);
    EXPECT_EQ(player->GetTag(), 7);
    ASSERT_TRUE(player->Play());
    EXPECT_EQ(player->GetPlayStatus(), 1);
    EXPECT_EQ(player->GetBufferProgress(), 1.0f);
    // The file opens on a thread of its own; the sound starts once it is ready.
    ASSERT_TRUE(waitFor([&] { return player->GetDuration() > 0; }));
    // The duration can be known before any sound has been played, so blocks are stepped until the
    // time leaves 0. At most 200 blocks of 1024 are tried, about 4.6 seconds.
    for (int i = 0; i < 200 && player->GetCurrentTime() == 0; ++i)
        ASSERT_TRUE(m_device->step(1024));
    EXPECT_NEAR(player->GetDuration(), 1500, 30);
    // The loop may already have played a little, so the next half second is measured from here and
    // not from 0.
    const uint32_t started = player->GetCurrentTime();
    ASSERT_TRUE(m_device->step(44100 / 2));
    EXPECT_NEAR(player->GetCurrentTime(), started + 500, 30);
    ASSERT_TRUE(player->Pause());
    EXPECT_EQ(player->GetPlayStatus(), 2);
    ASSERT_TRUE(player->Resume());
    // Another 1.5 seconds on top of the half second already played passes the end of the 1.5
    // second work.
    ASSERT_TRUE(m_device->step(44100 * 3 / 2));
    ASSERT_TRUE(waitFor([&] { return heard("stop"); }));
    EXPECT_EQ(m_screen->heard, (std::vector<std::string>{"playing", "paused", "playing", "finish", "stop"}));
    // Hearing "stop" at the natural end does not mean status 3: the work is back at 0 with status
    // 1, and 3 is seen only after the explicit Stop.
    EXPECT_EQ(player->GetPlayStatus(), 1);
    EXPECT_EQ(player->GetCurrentTime(), 0u);
    ASSERT_TRUE(player->Stop());
    EXPECT_EQ(player->GetPlayStatus(), 3);
    // Dropped before the factory's release, as this pointer would otherwise keep the player alive
    // past it.
    player.reset();
    CMediaModelFactory::GetInstance().ReleaseWorkPlayer();
    EXPECT_FALSE(platform::IdleTimer::isDisabled());
}

TEST_F(WorkPlayerTest, anOnlineWorkSeeksOnlyWithinWhatIsLoaded) {
    // 200 seconds are about 8,000,000 bytes, far more than the tail the server leaves unheld, so
    // loading stalls at byte 220000, which is 5.5 seconds.
    WorkServer server(makeWork("work.mp3", 200), bytesFor(5.5));
    auto player = CMediaModelFactory::GetInstance().CreateOnlinePlayer(false).lock();
    ASSERT_TRUE(dynamic_cast<COnlineAudioPlayer*>(player.get()));
    EXPECT_EQ(platform::AudioSession::sharedInstance().category(),
              platform::AudioSession::Category::Playback);
    EXPECT_EQ(player->GetBufferProgress(), 0.0f);
    ASSERT_TRUE(player->Init(server.url("work.mp3"), nullptr));
    // Progress is a share of the whole work; times 200 it gives the seconds loaded.
    ASSERT_TRUE(waitFor([&] { return player->GetBufferProgress() * 200 > 5.0; }));
    EXPECT_NEAR(player->GetDuration(), 200000, 100);
    // Between 5 and 5.5 seconds are loaded here. The results fit a margin of two seconds before
    // the loaded end: 5.5 - 2 = 3.5 is below 4, while 5 - 2 = 3 is above 2.5.
    EXPECT_FALSE(player->Seek(4000));
    EXPECT_TRUE(player->Seek(2500));

    server.release();
    std::vector<float> shares;
    // The condition also takes the samples: each poll notes the share, and the sorted check then
    // fails if progress ever fell back. More than one sample shows that the work was not yet
    // complete at the first poll.
    ASSERT_TRUE(waitFor([&] {
        shares.push_back(player->GetBufferProgress());
        return shares.back() >= 1.0f;
    }));
    EXPECT_TRUE(std::is_sorted(shares.begin(), shares.end()));
    EXPECT_GT(shares.size(), 1u);

    ASSERT_TRUE(player->Play());
    ASSERT_TRUE(m_device->step(44100 / 2));
    ASSERT_TRUE(player->Pause());
    // A seek while paused moves the time at once and leaves the player paused.
    EXPECT_TRUE(player->Seek(30000));
    EXPECT_EQ(player->GetCurrentTime(), 30000u);
    EXPECT_EQ(player->GetPlayStatus(), 2);
    ASSERT_TRUE(player->Resume());
    ASSERT_TRUE(m_device->step(44100));
    // The same seek while playing: a second has been played since 30000, the time jumps back, and
    // the next second leads to about 31000 with the status still 1.
    EXPECT_TRUE(player->Seek(30000));
    EXPECT_EQ(player->GetCurrentTime(), 30000u);
    ASSERT_TRUE(m_device->step(44100));
    EXPECT_NEAR(player->GetCurrentTime(), 31000, 30);
    EXPECT_EQ(player->GetPlayStatus(), 1);

    // A call message on the bus has to pause the player without the test calling Pause. The list
    // checked next also shows that the seeks sent no play messages of their own.
    CMessageManager::GetInstance().SendMessage(kMessageTypeApp, IObserverApp::kCallInComing, nullptr);
    EXPECT_EQ(player->GetPlayStatus(), 2);
    EXPECT_EQ(m_screen->heard, (std::vector<std::string>{"online playing", "online paused", "online playing",
                                                         "online paused"}));
    ASSERT_TRUE(player->Stop());
    EXPECT_EQ(player->GetPlayStatus(), 3);
}

TEST_F(WorkPlayerTest, withUnderTwoSecondsLoadedEveryPositionBeforeTheLastTwoSecondsIsAccepted) {
    WorkServer server(makeWork("work.mp3", 200), bytesFor(1.9));
    COnlineAudioPlayer player;
    ASSERT_TRUE(player.Init(server.url("work.mp3"), nullptr));
    ASSERT_TRUE(waitFor([&] { return player.GetDuration() > 0 && player.GetBufferProgress() * 200 > 0.5; }))
        << player.GetDuration() << " ms, " << player.GetBufferProgress() * 200 << " s loaded";
    // 2500 and 100000 lie far beyond the 1.9 seconds that can be loaded and are still accepted.
    // The limit is 200000 - 2000 = 198000: 197900 passes, 198000 itself does not.
    for (float ms : {0.0f, 2500.0f, 100000.0f, 197900.0f})
        EXPECT_TRUE(player.Seek(ms)) << ms;
    EXPECT_FALSE(player.Seek(198000));
    EXPECT_LT(player.GetBufferProgress() * 200, 2.0) << "the seeks met under two seconds loaded";
}

TEST_F(WorkPlayerTest, aWorkThatCannotBePlayedGivesStatusSixAndTheFamilysError) {
    // No case asks for this work; the server is here for its 404 answer and its web page.
    WorkServer server(makeWork("work.mp3", 2), 0);
    server.release();
    int closedPort = 0;
    {
        httplib::Server unused;
        closedPort = unused.bind_to_any_port("127.0.0.1");
    }
    // The temporary stream is closed at the end of the statement, so the text is on file before a
    // player opens it.
    std::ofstream(path("page.m4a")) << "<html>not audio</html>";
    struct Case {
        const char* name;
        std::string where;
        bool online;
    };
    const Case cases[] = {
        {"404", server.url("missing.mp3"), true},
        {"refused connection", "http://127.0.0.1:" + std::to_string(closedPort) + "/work.mp3", true},
        {"not audio", server.url("page.mp3"), true},
        {"missing file", path("missing.m4a"), false},
        {"file that is not audio", path("page.m4a"), false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Without this, an error left from the case before would satisfy the wait at once.
        m_screen->heard.clear();
        std::unique_ptr<CMediaOnlinePlay> player;
        if (c.online)
            player = std::make_unique<COnlineAudioPlayer>();
        else
            player = std::make_unique<CAudioWorkPlayer>();
        // The results of Init and Play are left unchecked; what the cases have in common is the
        // error message and status 6.
        player->Init(c.where, nullptr);
        player->Play();
        const std::string error = c.online ? "online error" : "error";
        ASSERT_TRUE(waitFor([&] { return heard(error); }));
        EXPECT_EQ(player->GetPlayStatus(), 6);
        // Resume must not lead out of the error state.
        EXPECT_FALSE(player->Resume());
        EXPECT_EQ(player->GetPlayStatus(), 6);
    }
}

} // namespace
