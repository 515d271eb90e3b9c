#include "RtmpTonePublisher.h"

#include "devservice/server/LiveRoomRoutes.h"
#include "devservice/server/LocalStandIn.h"
#include "platform/audio/AudioTestSupport.h"
#include "platform/foundation/NSNotificationCenter.h"
#include "platform/foundation/RunLoop.h"
#include "platform/media/LiveStreamPlayer.h"

#include <gtest/gtest.h>

using devservice::LiveRoomRoutes;
using platform::LiveStreamPlayer;

namespace {

class LiveStreamPlayerTest : public audio_test::AudioTest {
protected:
    void SetUp() override {
        AudioTest::SetUp();
        ASSERT_TRUE(m_standIn.started()) << m_standIn.error();
        std::string error;
        ASSERT_TRUE(m_standIn.startRtmpRelay(&error)) << error;
        // The fixture's own address is the key under which TearDown takes the observer away again.
        // The state is read from the player at delivery, so m_states holds what the player said at
        // that moment.
        NSNotificationCenter::defaultCenter().addObserver(
            this, LiveStreamPlayer::kPlaybackStateDidChangeNotification, [this](const NSNotification& note) {
                auto* player = static_cast<LiveStreamPlayer*>(note.object.get());
                m_states.push_back(player->playbackState());
            });
    }
    void TearDown() override {
        // The observer writes to m_states through this, so it has to go before the fixture does; a
        // later post would otherwise touch a destroyed vector.
        NSNotificationCenter::defaultCenter().removeObserver(this);
        AudioTest::TearDown();
    }

    const devservice::DevProfile& profile() { return m_standIn.service().effectiveProfile(); }

    // Room 100's stream with the query a singer or a listener signs.
    std::string signedAddress(const std::string& opstr, const std::string& uid) {
        // The four signed values appear twice, as text and as arguments of the signature, and must
        // stay the same in both. For a listener the text begins "?opstr=listen&tm=100&uid=10001".
        const std::string query = "?opstr=" + opstr + "&tm=100&uid=" + uid + "&roomid=20001&Md5=" +
                                  LiveRoomRoutes::streamSignature(profile(), opstr, "100", uid, "20001");
        return LiveRoomRoutes::streamUrl(profile(), 100) + query;
    }

    std::shared_ptr<LiveStreamPlayer> listener() {
        LiveStreamPlayer::Options options;
        options.pauseInBackground = false;
        options.setFormatOptionIntValue("rtmp_live", 1);
        // FFmpeg counts analyzeduration in microseconds and probesize in bytes: at most half a
        // second or 32 KiB of stream is examined before playing, which keeps the wait for the
        // first sound short.
        options.setFormatOptionIntValue("analyzeduration", 500000);
        options.setFormatOptionIntValue("probesize", 32768);
        return LiveStreamPlayer::playerWithContentURL(signedAddress("listen", "10001"), options);
    }

    std::shared_ptr<platform::VirtualAudioDevice> pacedDevice(const std::string& speaker) {
        platform::VirtualAudioDevice::Options options;
        options.speakerWavPath = speaker;
        auto device = std::make_shared<platform::VirtualAudioDevice>(options);
        platform::AudioOutputEngine::shared().setDevice(device);
        return device;
    }

    bool runUntil(const std::function<bool()>& done, double seconds = 30) {
        return platform::RunLoop::main().runUntil(done, seconds);
    }
    // Searches the whole history, so a state that has already been left again still counts.
    bool sawState(LiveStreamPlayer::PlaybackState state) {
        return std::find(m_states.begin(), m_states.end(), state) != m_states.end();
    }

    devservice::LocalStandIn m_standIn;
    std::vector<LiveStreamPlayer::PlaybackState> m_states;
};

TEST_F(LiveStreamPlayerTest, aSingersToneReachesTheOutputAndPlayingIsPostedWhenItDoes) {
    LiveRoomRoutes::startTurn(m_standIn.service(), 100, {"20001", "7", "歌", "", {}});
    RtmpTonePublisher singer(signedAddress("publish", "20001"), 440);
    const std::string speaker = path("heard.wav");
    auto device = pacedDevice(speaker);
    auto player = listener();
    ASSERT_TRUE(player->prepareToPlay());
    player->play();
    ASSERT_TRUE(runUntil([&] { return sawState(LiveStreamPlayer::PlaybackState::Playing); }))
        << player->lastError();
    EXPECT_EQ(player->playbackState(), LiveStreamPlayer::PlaybackState::Playing);
    // Counted only once Playing has been seen. Waiting for more than 44100 further frames leaves
    // about a second of tone to measure at 44100 Hz.
    const uint64_t heardFrom = device->framesRendered();
    ASSERT_TRUE(runUntil([&] { return device->framesRendered() > heardFrom + 44100; }));
    player->shutdown();
    EXPECT_EQ(player->playbackState(), LiveStreamPlayer::PlaybackState::Stopped);
    platform::AudioOutputEngine::shared().resetForTesting();

    auto heard = audio_test::readWav(speaker);
    // Measuring starts 4410 frames, a tenth of a second, after the count taken above, which keeps
    // the start of playback out of the result.
    const size_t from = static_cast<size_t>(heardFrom) + 4410;
    const double tone = audio_test::toneAmplitude(heard, 2, 44100, 440, from);
    EXPECT_GT(tone, 0.3) << "the 440 Hz tone the singer sent";
    // A second frequency as a control: with a tone of 0.3 the amplitude at 1000 Hz must stay below
    // 0.015, so noise spread over all frequencies cannot pass for the singer.
    EXPECT_LT(audio_test::toneAmplitude(heard, 2, 44100, 1000, from), tone / 20);
}

TEST_F(LiveStreamPlayerTest, addressesOfOtherSchemesAreNeverOpened) {
    // Upper-case "RTMP" is refused too, as are an rtmp address without a host and one with no text
    // at all.
    for (const std::string address : {"file:///etc/passwd", "concat:a|b", "http://127.0.0.1/live/room100",
                                      "RTMP://127.0.0.1/live", "rtmp://", ""}) {
        auto player = LiveStreamPlayer::playerWithContentURL(address, {});
        EXPECT_FALSE(player->prepareToPlay()) << address;
        player->play();
        EXPECT_FALSE(player->lastError().empty()) << address;
        EXPECT_EQ(player->playbackState(), LiveStreamPlayer::PlaybackState::Stopped);
        EXPECT_EQ(platform::AudioOutputEngine::shared().sourceCount(), 0u) << address;
    }
}

TEST_F(LiveStreamPlayerTest, shutdownReturnsWhileAStreamSendsNoSound) {
    useSteppedDevice();
    auto player = listener(); // room 100 has no singer: the relay keeps the player waiting
    ASSERT_TRUE(player->prepareToPlay());
    player->play();
    // A condition that is never met simply runs the main loop for 0.3 seconds, giving the player
    // time to reach the relay and wait there.
    runUntil([] { return false; }, 0.3);
    player->shutdown();
    // Runs the loop once more so that a notification posted around the shutdown would be in
    // m_states before it is checked.
    runUntil([] { return false; }, 0.1);
    EXPECT_FALSE(sawState(LiveStreamPlayer::PlaybackState::Playing));
    EXPECT_EQ(player->decodedFrames(), 0);
    EXPECT_EQ(platform::AudioOutputEngine::shared().sourceCount(), 0u);
}

TEST_F(LiveStreamPlayerTest, aRelayThatStopsMidStreamEndsThePlayerInStopped) {
    LiveRoomRoutes::startTurn(m_standIn.service(), 100, {"20001", "7", "歌", "", {}});
    RtmpTonePublisher singer(signedAddress("publish", "20001"), 440);
    pacedDevice({});
    auto player = listener();
    ASSERT_TRUE(player->prepareToPlay());
    player->play();
    ASSERT_TRUE(runUntil([&] { return sawState(LiveStreamPlayer::PlaybackState::Playing); }))
        << player->lastError();
    m_standIn.service().rtmpRelay().stop();
    // back() has an element to return because Playing was seen above. The newest state is
    // compared, so the player must end in Stopped and not merely pass through it.
    ASSERT_TRUE(runUntil([&] { return m_states.back() == LiveStreamPlayer::PlaybackState::Stopped; }));
    EXPECT_FALSE(player->lastError().empty());
    player->shutdown();
}

} // namespace
