/*
 * Sends a tone through the relay with the app's publisher, plays it with the app's player into a
 * virtual audio device, and measures the recorded WAV. The device must be set before the player
 * starts, and publisher, player and engine are stopped before the recording is read.
 */
#include "LiveRelayFixture.h"
#include "TestSinger.h"

#include "platform/audio/AudioOutputEngine.h"
#include "platform/audio/VirtualAudioDevice.h"
#include "platform/media/LiveStreamPlayer.h"
#include "support/TempHome.h"

namespace {

using platform::LiveStreamPlayer;

class ListeningTest : public LiveRelayFixture {
protected:
    void SetUp() override {
        LiveRelayFixture::SetUp();
        platform::AudioOutputEngine::shared().resetForTesting();
    }
    void TearDown() override {
        // The audio engine is shared by the process, so the test's device is taken out before the
        // relay goes down and cannot reach the next test.
        platform::AudioOutputEngine::shared().resetForTesting();
        LiveRelayFixture::TearDown();
    }
    testing_support::TempHome m_home;
};

// The app's publisher sends raw AAC frames without a sequence header; the
// app's player must still hear them as the singer sang them.
TEST_F(ListeningTest, aListenerHearsWhatTheAppsPublisherSends) {
    const std::string speaker = m_home.path() + "/heard.wav";
    platform::VirtualAudioDevice::Options options;
    options.speakerWavPath = speaker;
    auto device = std::make_shared<platform::VirtualAudioDevice>(options);
    platform::AudioOutputEngine::shared().setDevice(device);

    auto turn = startTurn(100, "20001");
    auto singer = std::make_shared<TestSinger>();
    singer->m_self = singer;
    singer->start(turn.md5UrlIsPublish(true, "20001"), toneFixture(m_home.path() + "/tone440.aac", 1.0));

    LiveStreamPlayer::Options listening;
    listening.pauseInBackground = false;
    listening.setFormatOptionIntValue("rtmp_live", 1);
    // Limits how much the player examines before it starts: FFmpeg counts analyzeduration in
    // microseconds, so this is half a second, and probesize in bytes.
    listening.setFormatOptionIntValue("analyzeduration", 500000);
    listening.setFormatOptionIntValue("probesize", 32768);
    auto player = LiveStreamPlayer::playerWithContentURL(listenAddress(100, "10001", "20001"), listening);
    ASSERT_TRUE(player->prepareToPlay());
    player->play();
    ASSERT_TRUE(runUntil([&] { return player->playbackState() == LiveStreamPlayer::PlaybackState::Playing; }))
        << player->lastError() << singer->failure;
    // Frames rendered before playback began hold no tone, so the wait for another 44100 and the
    // measurement both start from this count.
    const uint64_t heardFrom = device->framesRendered();
    ASSERT_TRUE(runUntil([&] { return device->framesRendered() > heardFrom + 44100; }));
    player->shutdown();
    singer->stop();
    platform::AudioOutputEngine::shared().resetForTesting();

    auto heard = audio_test::readWav(speaker);
    // Skips a further 4410 frames past the start of playback, which leaves at least 39690 of the
    // awaited 44100 to measure.
    const size_t from = static_cast<size_t>(heardFrom) + 4410;
    const double tone = heardTone(heard, from, 440);
    EXPECT_GT(tone, 0.2) << "the singer's 440 Hz tone";
    // Loudness alone would not prove the tone, as noise is loud too. At 1000 Hz there may be only
    // a twentieth: with 0.2 at 440 Hz, less than 0.01.
    EXPECT_LT(heardTone(heard, from, 1000), tone / 20);
}

} // namespace
