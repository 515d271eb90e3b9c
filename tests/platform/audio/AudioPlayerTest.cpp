/*
 * Plays WAV files through the two player classes on a stepped device and compares the recorded
 * output sample by sample with the source. A test usually adds a silent source first, so that the
 * device still writes while a player is paused or finished. It then steps the device, runs the
 * main loop for delegate calls, and resets the engine to close the output file before reading it.
 * Offsets into recordings count samples, two per frame, while steps and positions count frames.
 */
#include "platform/audio/AudioTestSupport.h"

#include "platform/audio/AVAudioPlayer.h"
#include "platform/audio/AudioStreamFormat.h"
#include "platform/audio/StreamingAudioPlayer.h"
#include "platform/foundation/RunLoop.h"

using namespace audio_test;
using platform::AudioStreamFormat;

namespace {

class AudioPlayerTest : public AudioTest {
protected:
    // The base class is set up first, as path() and writeWav() come from it. The file holds 10000
    // frames, about 0.227 s at 44100 Hz, or 20000 samples.
    void SetUp() override {
        AudioTest::SetUp();
        m_file = rampFrames(10000, 3);
        writeWav(path("song.wav"), m_file);
    }

    // Uses the library's own scale(), so expected and recorded samples can be compared exactly
    // without repeating its rounding here.
    Frames scaled(const Frames& frames, float volume) {
        Frames out(frames);
        for (int16_t& s : out)
            s = AudioStreamFormat::scale(s, volume);
        return out;
    }

    // The offset counts samples: something that begins at frame 3500 is looked for at 7000. Output
    // shorter than offset plus head gives false instead of reading past the end.
    static bool startsWith(const Frames& out, const Frames& head, size_t at = 0) {
        return out.size() >= at + head.size() &&
               std::equal(head.begin(), head.end(), out.begin() + static_cast<long>(at));
    }
    // An offset past the end is clamped, so output that simply stops there also counts as silent.
    static bool silentFrom(const Frames& out, size_t at) {
        return std::all_of(out.begin() + static_cast<long>(std::min(at, out.size())), out.end(),
                           [](int16_t s) { return s == 0; });
    }

    // Keeps the device running (and its output file open) while players come and go.
    void keepDeviceRunning() {
        m_keepRunning = platform::AudioOutputEngine::shared().addSource([](const int16_t*, int16_t*, int) {});
    }

    Frames m_file;
    platform::AudioOutputEngine::SourceId m_keepRunning = 0;
};

// The flag starts true and one call from another thread turns it false for good. It proves nothing
// until finished is above 0, so tests check both.
struct FinishCounter : AVAudioPlayerDelegate {
    int finished = 0;
    bool onMain = true;
    void audioPlayerDidFinishPlaying(AVAudioPlayer&, bool) override {
        ++finished;
        onMain = onMain && platform::RunLoop::main().isMainThread();
    }
};

// The cases vary volume, start and loops. Starting at 0.1 s means frame 4410, which leaves 5590
// frames; two loops mean three passes, 30000 frames in all. The 43000 frames stepped are enough
// for each case.
TEST_F(AudioPlayerTest, avAudioPlayerPlaysAtItsVolumeSeeksAndLoops) {
    struct Case {
        float volume;
        double start; // seconds
        int loops;
    } cases[] = {{1.0f, 0, 0}, {0.5f, 0, 0}, {0.3f, 0.1, 0}, {1.0f, 0, 2}};
    for (const Case& c : cases) {
        // Gives each case its own label: 10, 5, 3 and 210.
        SCOPED_TRACE(c.loops * 100 + c.volume * 10);
        auto device = useSteppedDevice(1000, {}, path("out.wav"));
        keepDeviceRunning();
        NSErrorPtr error;
        // The address form with a scheme is used here, while other tests pass a bare path; both
        // must open the file.
        auto player = AVAudioPlayer::initWithContentsOfURL("file://" + path("song.wav"), &error);
        ASSERT_TRUE(player) << error->localizedDescription;
        auto delegate = std::make_shared<FinishCounter>();
        player->delegate = delegate;
        EXPECT_NEAR(player->duration(), 10000 / 44100.0, 1e-9);
        player->setVolume(c.volume);
        player->setNumberOfLoops(c.loops);
        player->setCurrentTime(c.start);
        ASSERT_TRUE(player->prepareToPlay());
        ASSERT_TRUE(player->play());
        EXPECT_TRUE(player->isPlaying());
        // Rounded, not cut, so that a product just below 4410 still gives frame 4410.
        auto startFrame = static_cast<size_t>(std::llround(c.start * 44100));
        ASSERT_TRUE(device->step(3000));
        // 3000 frames stay within the first pass in each case, so the time is start plus frames
        // rendered, with no wrap to consider.
        EXPECT_NEAR(player->currentTime(), (startFrame + 3000) / 44100.0, 1e-9);
        ASSERT_TRUE(device->step(40000));
        ASSERT_TRUE(platform::RunLoop::main().runUntil([&] { return delegate->finished > 0; }));
        EXPECT_FALSE(player->isPlaying());
        EXPECT_EQ(delegate->finished, 1);
        EXPECT_TRUE(delegate->onMain);
        // A player that has run to its end goes back to the beginning.
        EXPECT_EQ(player->currentTime(), 0);
        platform::AudioOutputEngine::shared().resetForTesting(); // closes the output file

        Frames out = readWav(path("out.wav"));
        // Only the first pass begins at the seek position; each loop after it plays the whole
        // file.
        Frames expected(m_file.begin() + static_cast<long>(2 * startFrame), m_file.end());
        for (int loop = 0; loop < c.loops; ++loop)
            expected.insert(expected.end(), m_file.begin(), m_file.end());
        expected = scaled(expected, c.volume);
        EXPECT_TRUE(startsWith(out, expected));
        EXPECT_TRUE(silentFrom(out, expected.size()));
    }
}

// Pausing after 2500 frames splits the recording at sample 5000. The 1000 paused frames add 2000
// zeros, so the rest must go on at sample 7000 with the very next frame of the file.
TEST_F(AudioPlayerTest, avAudioPlayerPausesWithoutLosingAFrame) {
    auto device = useSteppedDevice(500, {}, path("out.wav"));
    auto player = AVAudioPlayer::initWithContentsOfURL(path("song.wav"));
    ASSERT_TRUE(player);
    // Without this source nothing would be playing during the pause, and the silence checked below
    // relies on the device still writing.
    keepDeviceRunning();
    player->play();
    ASSERT_TRUE(device->step(2500));
    player->pause();
    ASSERT_TRUE(device->step(1000));
    player->play();
    ASSERT_TRUE(device->step(9000));
    platform::AudioOutputEngine::shared().resetForTesting();
    Frames out = readWav(path("out.wav"));
    Frames first(m_file.begin(), m_file.begin() + 5000), rest(m_file.begin() + 5000, m_file.end());
    EXPECT_TRUE(startsWith(out, first));
    EXPECT_TRUE(std::all_of(out.begin() + 5000, out.begin() + 7000, [](int16_t s) { return s == 0; }));
    EXPECT_TRUE(startsWith(out, rest, 7000));
}

// Creation gives a null player and fills in the error, whose text has to name the file so that a
// user can tell which one failed.
TEST_F(AudioPlayerTest, avAudioPlayerRefusesAFileItCannotRead) {
    NSErrorPtr error;
    EXPECT_FALSE(AVAudioPlayer::initWithContentsOfURL(path("nothing.m4a"), &error));
    ASSERT_TRUE(error);
    EXPECT_NE(error->localizedDescription.find("nothing.m4a"), std::string::npos);
}

// Keeps each stop reason in order. Tests compare the whole list, so a second report fails as
// surely as a wrong one.
struct StreamingReports : StreamingAudioPlayerDelegate {
    std::vector<StreamingAudioPlayerStopReason> reasons;
    void didFinishPlayingQueueItem(StreamingAudioPlayer&, StreamingAudioPlayerStopReason reason, double,
                                   double) override {
        reasons.push_back(reason);
    }
};

// Removing a filter cannot change frames that were filtered ahead of playback. The output
// therefore has three zones: filtered up to frame 8820, either form within the read-ahead, and
// plain after it.
TEST_F(AudioPlayerTest, echoFilterChangesTheOutputAndRemovingItRestoresIt) {
    Frames file = rampFrames(44100, 11);
    writeWav(path("long.wav"), file);
    auto device = useSteppedDevice(441, {}, path("out.wav"));
    keepDeviceRunning();
    auto reports = std::make_shared<StreamingReports>();
    StreamingAudioPlayer player({true}, reports);
    player.setVolume(0.8f);
    // A plain gain stands in for the echo: its effect on each sample is known.
    player.appendFrameFilter("EchoEffect", [](int16_t* frames, size_t count) {
        for (size_t i = 0; i < count * 2; ++i)
            frames[i] = static_cast<int16_t>(frames[i] / 2);
    });
    ASSERT_TRUE(player.play(path("long.wav")));
    // 20 periods of 441 frames, so the filter is removed exactly on a period boundary.
    ASSERT_TRUE(device->step(8820));
    player.removeFrameFilter("EchoEffect");
    ASSERT_TRUE(device->step(44100));
    ASSERT_TRUE(platform::RunLoop::main().runUntil([&] { return !reports->reasons.empty(); }));
    EXPECT_EQ(reports->reasons, std::vector{StreamingAudioPlayerStopReason::Eof});
    EXPECT_EQ(player.state(), StreamingAudioPlayerState::Stopped);
    platform::AudioOutputEngine::shared().resetForTesting();

    Frames out = readWav(path("out.wav"));
    ASSERT_GE(out.size(), file.size());
    // ASSERT ends the test at the first wrong sample; EXPECT could print up to 88200 failures.
    for (size_t i = 0; i < file.size(); ++i) {
        size_t frame = i / 2;
        // Halved first, scaled second: filters run before the volume, and as both steps work on
        // whole numbers the order can change the result.
        auto filtered = AudioStreamFormat::scale(static_cast<int16_t>(file[i] / 2), 0.8f);
        auto plain = AudioStreamFormat::scale(file[i], 0.8f);
        if (frame < 8820)
            ASSERT_EQ(out[i], filtered) << frame;
        else if (frame >= 8820 + StreamingAudioPlayer::kReadAheadFrames)
            ASSERT_EQ(out[i], plain) << frame; // at most 100 ms were filtered ahead
        else
            ASSERT_TRUE(out[i] == filtered || out[i] == plain) << frame;
    }
    EXPECT_TRUE(silentFrom(out, file.size()));
}

// The output must be frames 0 to 1999 and then 5000 to 5999, with nothing between them. That shows
// that samples read ahead from the old position are dropped by the seek.
TEST_F(AudioPlayerTest, streamingPlayerSeeksPausesAndTellsAStopFromTheEnd) {
    auto device = useSteppedDevice(1000, {}, path("out.wav"));
    keepDeviceRunning();
    auto reports = std::make_shared<StreamingReports>();
    StreamingAudioPlayer player({true}, reports);
    ASSERT_TRUE(player.play(path("song.wav")));
    EXPECT_NEAR(player.duration(), 10000 / 44100.0, 1e-9);
    ASSERT_TRUE(device->step(2000));
    EXPECT_NEAR(player.progress(), 2000 / 44100.0, 1e-9);
    // The time has to turn back into frame 5000 exactly; one frame off and the comparison at
    // sample 4000 fails.
    player.seekToTime(5000 / 44100.0);
    // No frames are stepped between pause and resume, so the pair must leave no gap in the
    // recording.
    player.pause();
    EXPECT_EQ(player.state(), StreamingAudioPlayerState::Paused);
    player.resume();
    ASSERT_TRUE(device->step(1000));
    EXPECT_NEAR(player.progress(), 6000 / 44100.0, 1e-9);
    player.stop();
    // Lets the main loop deliver the stop report before the list is compared.
    platform::RunLoop::main().runPending();
    EXPECT_EQ(reports->reasons, std::vector{StreamingAudioPlayerStopReason::UserAction});
    platform::AudioOutputEngine::shared().resetForTesting();
    Frames out = readWav(path("out.wav"));
    Frames head(m_file.begin(), m_file.begin() + 4000),
        jumped(m_file.begin() + 10000, m_file.begin() + 12000);
    EXPECT_TRUE(startsWith(out, head));
    EXPECT_TRUE(startsWith(out, jumped, 4000));
    // A failed start leaves the state at Error, not at the Stopped that followed the last item.
    EXPECT_FALSE(player.play(path("missing.wav")));
    EXPECT_EQ(player.state(), StreamingAudioPlayerState::Error);
}

} // namespace
