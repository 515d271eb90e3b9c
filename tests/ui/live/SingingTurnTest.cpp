#include "ChatRoomFixture.h"
#include "StreamListener.h"

#include "base/model/MySongInfo.h"
#include "devservice/content/RoadSong.h"
#include "devservice/server/SongCatalog.h"
#include "media/Core/Audio/VLAACEncode.h"
#include "media/Core/Factory/CMediaModelFactory.h"
#include "platform/ui/PopupMenu.h"
#include "ui/Common/Lyric/VLLyricView.h"
#include "ui/live/VLLiveRoomFrameRelay.h"
#include "ui/songs/DownloadRequestManager.h"
#include "ui/songs/MySongManager.h"
#include "ui/songs/SongsNeighbours.h"

#include <atomic>
#include <filesystem>
#include <thread>

namespace {

// The user's own turn on the microphone of room 100, from the call to sing
// to its end: the publisher, the recorder with live encoding, the lyric, the
// count-down, and what a listener of the relayed stream hears. The user sings
// a 660 Hz tone into the virtual microphone in real time.
class SingingTurnTest : public ChatRoomFixture {
protected:
    static constexpr double kVoiceHz = 660;

    void SetUp() override {
        ChatRoomFixture::SetUp();
        readySongDownloads();
        const std::string voice = m_home.path() + "/voice.wav";
        audio_test::writeWav(voice, audio_test::toneFrames(44100 * 30, kVoiceHz, 0.5));
        platform::VirtualAudioDevice::Options options;
        options.micWavPath = voice;
        device = std::make_shared<platform::VirtualAudioDevice>(options);
        platform::AudioOutputEngine::shared().setDevice(device);
    }
    void TearDown() override {
        listener.reset();
        ChatRoomFixture::TearDown();
        CMediaModelFactory::GetInstance().ReleaseRecord();
    }

    // The road song among the user's songs, downloaded from the stand-in.
    std::shared_ptr<MySongInfo> downloadedSong() {
        auto song = std::make_shared<SongInfo>();
        song->rid = content::RoadSong::kRid;
        song->name = content::RoadSong::kName;
        song->artist = content::RoadSong::kArtist;
        DownloadRequestManager::defaultManager()->downLoadSong(song);
        EXPECT_TRUE(runWithClockUntil(
            [&] {
                auto mine = MySongManager::defaultManager()->getMySongInfoWithRid(content::RoadSong::kRid);
                return mine && mine->status == MySongInfo::kStatusDownloaded;
            },
            120));
        return MySongManager::defaultManager()->getMySongInfoWithRid(content::RoadSong::kRid);
    }
    // Queues the song as the song lists hand it over, then takes the call to sing.
    void queueAndAnswerTheCall(const std::shared_ptr<MySongInfo>& song) {
        NSNotificationCenter::defaultCenter().postNotificationName(
            VLLiveRoomViewController::kDownloadSuccessForLiveRoomMic, song);
        ASSERT_TRUE(runWithClockUntil([&] { return shownAlert() != nullptr; }));
        ASSERT_NE(shownAlert()->message().find("该轮到你上麦了"), std::string::npos);
        tapAlertButton(1);
    }
    bool recording() { return CMediaModelFactory::GetInstance().GetRecord().lock() != nullptr; }
    // Listens to room 100's stream as member 20001 does.
    void listen() {
        VLRtmpRoomInfo info;
        info.url = devservice::LiveRoomRoutes::streamUrl(service().effectiveProfile(), 100);
        info.uid = "10001";
        info.tm = 100;
        info.md5 = devservice::LiveRoomRoutes::streamSignature(service().effectiveProfile(), "listen", "100",
                                                               "20001", "10001");
        listener = std::make_unique<StreamListener>(info.md5UrlIsPublish(false, "20001"));
    }
    double lyricTop() { return screen->lyricView()->frame().origin.y; }

    std::shared_ptr<platform::VirtualAudioDevice> device;
    std::unique_ptr<StreamListener> listener;
};

TEST_F(SingingTurnTest, theUsersTurnPublishesTheTakeAListenerHearsAndEndsAtZero) {
    enterAndJoin();
    auto song = downloadedSong();
    ASSERT_TRUE(song);
    queueAndAnswerTheCall(song);

    // The publisher connects, then the recorder starts with live encoding and the lyric shows.
    ASSERT_TRUE(runWithClockUntil([&] { return screen->updateProgressTimer() != nullptr; }));
    ASSERT_TRUE(recording());
    ASSERT_TRUE(screen->rtmpPublisher());
    EXPECT_TRUE(screen->isInPublishState());
    EXPECT_EQ(screen->onMicTime(), 300) << "the room's five minutes";
    ASSERT_TRUE(runUntil([&] { return commandsWith("syncmictime", "mictime=300") == 1; }));
    ASSERT_TRUE(screen->lyricView());
    EXPECT_EQ(screen->lyricView()->superview(), screen->imgPlayerView());
    EXPECT_FALSE(
        std::dynamic_pointer_cast<VLLiveRoomViewController>(VLAACEncode::defaultAACEncode().delegate()))
        << "the encoder's thread reaches the screen's relay, never the screen";
    EXPECT_EQ(VLAACEncode::defaultAACEncode().delegate(), screen->frameRelay());

    // A listener of the relayed stream hears the user's voice.
    listen();
    ASSERT_TRUE(runUntil([&] { return listener->count() > 2 * 44100 / 1024; }, 20))
        << "sent " << screen->rtmpPublisher()->sentFrames();
    EXPECT_GT(screen->rtmpPublisher()->sentFrames(), 0u);
    const auto heard = decodeSingersFrames(listener->packets());
    const double voice = heardTone(heard, 4410, kVoiceHz);
    EXPECT_GT(voice, 0.1) << "the user's 660 Hz voice";
    EXPECT_LT(heardTone(heard, 4410, 440), voice / 20);

    // The bars move the lyric and take the more menu with them when they hide.
    touch.wait(4.5);
    ASSERT_TRUE(screen->bottomBar()->isHidden());
    touch.tap(*screen->imgPlayerView());
    touch.wait(0.5);
    ASSERT_FALSE(screen->bottomBar()->isHidden());
    EXPECT_EQ(lyricTop(),
              VLLiveRoomViewController::kHeaderHeight - 80 - VLLiveRoomBottomControlBar::viewHeight());
    touch.tap(*screen->topBar()->moreBtn());
    touch.wait(0.3);
    ASSERT_TRUE(screen->moreMenu() && screen->moreMenu()->isVisible());
    touch.wait(4.5);
    EXPECT_TRUE(screen->bottomBar()->isHidden());
    EXPECT_FALSE(screen->moreMenu()->isVisible());
    EXPECT_EQ(lyricTop(), VLLiveRoomViewController::kHeaderHeight - 80 - 10);
    EXPECT_TRUE(screen->timeImageLabel()->isHidden())
        << "the singer's time left shows in the queue's first row; the header's corner keeps the lyric";

    // At zero the user leaves the microphone; the recorder and the publisher go.
    const auto publisher = screen->rtmpPublisher();
    advance(static_cast<double>(screen->onMicTime()));
    ASSERT_TRUE(runWithClockUntil([&] { return !screen->rtmpPublisher() && !recording(); }));
    EXPECT_TRUE(publisher->isClosed());
    EXPECT_GE(commandsWith("updatemicinfo", "optype=2"), 1u);
    EXPECT_FALSE(screen->lyricView());
    EXPECT_FALSE(screen->updateProgressTimer());
    ASSERT_TRUE(runUntil([&] { return screen->micInfoList().empty(); }));
    screen->destroy();
}

TEST_F(SingingTurnTest, aRecorderThatCannotStartEndsTheTurnWithItsMessage) {
    enterAndJoin();
    auto song = downloadedSong();
    ASSERT_TRUE(song);
    std::filesystem::remove(song->acSongPath.value_or(""));
    queueAndAnswerTheCall(song);
    EXPECT_TRUE(errorShown("上麦失败!"));
    ASSERT_TRUE(runUntil([&] { return commandsWith("updatemicinfo", "optype=2") == 1; }));
    EXPECT_FALSE(recording());
    EXPECT_FALSE(screen->rtmpPublisher());
    EXPECT_FALSE(screen->updateProgressTimer());
    EXPECT_FALSE(screen->isInPublishState());
    ASSERT_TRUE(runUntil([&] { return screen->micInfoList().empty(); }));
    screen->destroy();
}

// A room screen that notes the thread its last reference went on.
class WatchedRoom : public VLLiveRoomViewController {
public:
    WatchedRoom(std::string rid, std::atomic<std::thread::id>& endedOn)
        : VLLiveRoomViewController(std::move(rid)), m_endedOn(endedOn) {}
    ~WatchedRoom() override { m_endedOn.store(std::this_thread::get_id()); }

private:
    std::atomic<std::thread::id>& m_endedOn;
};

// The screen goes while the encoder still hands over frames: it ends on the
// main thread, which stops the recorder and closes the publisher.
TEST_F(SingingTurnTest, theScreenReleasedMidStreamEndsOnTheMainThread) {
    std::atomic<std::thread::id> endedOn;
    enterAndJoin(std::make_shared<WatchedRoom>("100", endedOn));
    auto song = downloadedSong();
    ASSERT_TRUE(song);
    queueAndAnswerTheCall(song);
    ASSERT_TRUE(runWithClockUntil([&] {
        auto publisher = screen->rtmpPublisher();
        return publisher && publisher->sentFrames() > 20;
    }));
    const auto publisher = screen->rtmpPublisher();
    const auto relay = screen->frameRelay();
    std::weak_ptr<VLLiveRoomViewController> weak = screen;
    nav->popViewControllerAnimated(false);
    screen.reset();
    ASSERT_TRUE(runWithClockUntil([&] { return weak.expired(); }));
    EXPECT_EQ(endedOn.load(), std::this_thread::get_id());
    EXPECT_TRUE(publisher->isClosed());
    EXPECT_FALSE(relay->publisher());
    EXPECT_FALSE(recording());
    const uint64_t sent = publisher->sentFrames();
    runUntil([] { return false; }, 0.3);
    EXPECT_EQ(publisher->sentFrames(), sent);
}

} // namespace
