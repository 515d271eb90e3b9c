/*
 * Records video takes with a synthetic camera and a stepped sound device, then decodes the files
 * to see what was captured. Time moves only as the tests step it, one camera frame with the
 * matching piece of sound, so the expected frame counts are exact or nearly so. Starting only
 * posts a set-up block to the main loop; camera and audio graph run after that block, which is why
 * most tests go through the helper that waits for it. The frames carry a readable number, so a
 * missing, repeated or shifted frame shows up. Record messages collect in one list in the order
 * they come.
 */
#include "media/Core/Audio/AudioHelper.h"
#include "media/Core/Audio/VLAudioGraph.h"
#include "media/Core/Factory/CMediaModelFactory.h"
#include "media/Core/Observer/IAudioStateObserver.h"
#include "media/Core/Observer/IAudioStateObserverTarget.h"
#include "media/Core/RecordTask/CRecordTask.h"
#include "media/Core/RecordTask/VLRecordTempPath.h"
#include "media/Core/Video/CVideoRecorder.h"
#include "media/Core/Video/VLVideoRecordNew.h"
#include "media/Core/other/MessageManager/CMessageManager.h"
#include "platform/audio/AudioFileReader.h"
#include "platform/audio/AudioFileWriter.h"
#include "platform/audio/AudioOutputEngine.h"
#include "platform/audio/AudioSession.h"
#include "platform/audio/VirtualAudioDevice.h"
#include "platform/media/MovieFrameReader.h"
#include "platform/media/MovieWriter.h"
#include "platform/media/SyntheticCameraSource.h"
#include "platform/media/VideoCamera.h"
#include "platform/media/VideoLook.h"
#include "platform/media/VideoPreviewView.h"
#include "platform/system/AnalyticsTimedEvents.h"
#include "platform/ui/UiTest.h"
#include "support/TempHome.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

using platform::SyntheticCameraSource;
using platform::VideoFrame;

namespace {

// One camera frame's worth of sound, so that picture and voice step together.
constexpr int kRecorderPeriod = 44100 / 30;
using Pcm = std::vector<int16_t>;
using Colour = std::array<uint8_t, 4>; // BGRA

// Both kinds of finish get their own word, so a take ended by the free singing message can't pass
// for an ordinary finish.
class RecordingScreen : public IAudioStateObserverTarget {
public:
    void IAudioStateObserver_RecordStatusRecording() override { heard.push_back("recording"); }
    void IAudioStateObserver_RecordStatusPaused() override { heard.push_back("paused"); }
    void IAudioStateObserver_RecordStatusStop() override { heard.push_back("stop"); }
    void IAudioStateObserver_RecordStatusErr() override { heard.push_back("error"); }
    void IAudioStateObserver_RecordStatusFinish() override { heard.push_back("finish"); }
    void IAudioStateObserver_FreeSingFinish() override { heard.push_back("free sing finish"); }
    std::vector<std::string> heard;
};

// The samples are interleaved stereo, so half their number is the count of frames to write.
void writeWav(const std::string& path, const Pcm& frames) {
    std::string error;
    auto writer = platform::AudioFileWriter::create(path, error);
    ASSERT_NE(writer, nullptr) << error;
    writer->write(frames.data(), static_cast<int64_t>(frames.size() / 2));
    writer->close();
}

// A movie that can't be opened marks the test as failed and gives an empty list, so callers should
// check the size before they index.
std::vector<VideoFrame> decodeAll(const std::string& path) {
    std::string error;
    auto reader = platform::MovieFrameReader::open(path, error);
    EXPECT_NE(reader, nullptr) << error;
    std::vector<VideoFrame> frames;
    VideoFrame frame;
    while (reader && reader->readFrame(frame))
        frames.push_back(std::move(frame));
    return frames;
}

// Gives 0 after a failed open, which the frame comparisons then miss as well.
double wavSeconds(const std::string& path) {
    std::string error;
    auto reader = platform::AudioFileReader::open(path, error);
    EXPECT_NE(reader, nullptr) << error;
    return reader ? reader->durationSeconds() : 0;
}

// Leaves some room above zero, since the preview's colours need not be exactly black.
bool isBlack(RGBA8 p) {
    return p.r < 40 && p.g < 40 && p.b < 40;
}

class VideoRecorderTest : public UiTest {
protected:
    void SetUp() override {
        // First, because the base class provides the window that the view is added to below.
        UiTest::SetUp();
        platform::AudioSession::sharedInstance().resetForTesting();
        AudioHelper::getInstance().resetForTesting();
        platform::AnalyticsTimedEvents::shared().resetForTesting();
        // Only the path is set; no file is written. Tests of a song take write it themselves, and
        // the last test relies on its absence.
        m_accompany = m_home.path() + "/song.wav";
        take().SetSongPaths(m_accompany, "");
        take().m_video = true;
        take().SetSingVolume(0.7f);
        take().SetAccompanyVolume(0.9f);
        take().SetEchoType(3);
        // 400 periods of a constant level, far more than the 60 or so that the longest take here
        // steps through, so the microphone never runs out.
        writeWav(m_mic, Pcm(400 * kRecorderPeriod * 2, 500));
        platform::VirtualAudioDevice::Options options;
        // In this mode the device moves only when it is told to, by 44100 / 30 = 1470 sample
        // frames a time.
        options.mode = platform::VirtualAudioDevice::Mode::Step;
        options.periodFrames = kRecorderPeriod;
        options.micWavPath = m_mic;
        m_device = std::make_shared<platform::VirtualAudioDevice>(options);
        platform::AudioOutputEngine::shared().setDevice(m_device);
        // A local copy lets the maker hold the camera itself and not the fixture. Each camera
        // opened gets this same source, so the tests can step it and ask whether it runs.
        auto camera = m_camera;
        platform::VideoCamera::setSourceMaker([camera] { return camera; });
        CMessageManager::GetInstance().AttachMessage(kMessageTypeAudioState, IAudioStateObserver::GetDefault(),
                                                     m_screen);
        m_view = std::make_shared<UIView>(CGRectMake(0, 0, 240, 320));
        window->addSubview(m_view);
        m_recorder = std::make_shared<CVideoRecorder>();
    }
    void TearDown() override {
        // The recorder goes first, while the device, the camera source and the observers it works
        // with are still in place.
        m_recorder.reset();
        CMediaModelFactory::GetInstance().ReleaseAll();
        CMessageManager::GetInstance().DetachMessage(kMessageTypeAudioState, IAudioStateObserver::GetDefault(),
                                                     m_screen.get());
        platform::VideoCamera::setSourceMaker(nullptr);
        platform::AudioOutputEngine::shared().resetForTesting();
        take().m_video = false;
        UiTest::TearDown();
    }
    static CRecordTask& take() { return CRecordTask::GetInstance(); }

    void freeSinging() {
        take().Init(nullptr);
        // Set again after Init, so the take is a video take whatever Init leaves in the flag.
        take().m_video = true;
    }

    // Starts and runs the posted set-up block.
    void startAndSetUp() {
        // Read before Start, so that the set-up belonging to this very start is the one waited
        // for: if 4 have run so far, the wait ends at 5.
        uint64_t ran = CVideoRecorder::setUpsRunForTesting();
        ASSERT_TRUE(m_recorder->Start(false, m_view));
        ASSERT_TRUE(platform::RunLoop::main().runUntil([&] { return CVideoRecorder::setUpsRunForTesting() > ran; }));
    }

    // n frames of picture and their sound; the writer keeps up before each next batch.
    void step(int frames) {
        for (int i = 0; i < frames; ++i) {
            // Picture before sound in each round, so the two files grow by the same 1/30 s and
            // stay within a frame of each other.
            m_camera->step(1);
            m_device->step(kRecorderPeriod);
            // Waits after rounds 16, 32 and so on, and once more at the end: 30 frames mean two
            // waits. This keeps the writer's queue short while the camera is stepped faster than
            // real time.
            if (i % 16 == 15)
                waitForWriter();
        }
        waitForWriter();
    }
    void waitForWriter() {
        // There is no movie writer before the set-up has run, and then there is nothing to wait
        // for.
        if (auto* writer = m_recorder->capture().movieWriter())
            writer->waitUntilIdle();
    }

    std::string recordFile(const std::string& name) { return VLRecordTempPath::getRecordTempPath() + "/" + name; }

    testing_support::TempHome m_home;
    std::string m_mic = m_home.path() + "/mic.wav";
    std::string m_accompany;
    std::shared_ptr<platform::VirtualAudioDevice> m_device;
    std::shared_ptr<SyntheticCameraSource> m_camera =
        std::make_shared<SyntheticCameraSource>(SyntheticCameraSource::Options{true, {}});
    std::shared_ptr<RecordingScreen> m_screen = std::make_shared<RecordingScreen>();
    std::shared_ptr<UIView> m_view;
    std::shared_ptr<CVideoRecorder> m_recorder;
};

} // namespace

// One second is recorded, half a second is paused, and one more second is recorded. Movie and
// voice must both come out at two seconds, with the pause cut from each.
TEST_F(VideoRecorderTest, aFreeSingingTakeLeavesAMovieAndAVoiceThatLeaveOutTheSamePause) {
    freeSinging();
    startAndSetUp();
    EXPECT_EQ(m_screen->heard, std::vector<std::string>{"recording"});
    EXPECT_EQ(m_recorder->GetStatus(), 1);
    // The take's echo is not applied at the start.
    EXPECT_EQ(m_recorder->graph()->echoTypeForTesting(), 0);
    step(30);
    m_recorder->Pause();
    EXPECT_EQ(m_recorder->GetStatus(), 2);
    m_camera->step(15); // the paused stretch: neither file gets it
    m_recorder->Resume();
    step(30);
    m_recorder->Stop();
    EXPECT_EQ(m_screen->heard, (std::vector<std::string>{"recording", "paused", "recording", "stop"}));
    EXPECT_FALSE(m_camera->isRunning());
    EXPECT_FALSE(m_recorder->graph()->isRunning());

    const std::string movie = recordFile("FreeSing.mp4");
    std::string error;
    auto reader = platform::MovieFrameReader::open(movie, error);
    ASSERT_NE(reader, nullptr) << error;
    EXPECT_EQ(reader->codecName(), "h264");
    EXPECT_EQ(reader->width(), 480);
    EXPECT_EQ(reader->height(), 640);
    // The movie has no sound track of its own; the voice lies beside it in the WAV file.
    EXPECT_FALSE(reader->hasAudio());
    std::vector<VideoFrame> frames = decodeAll(movie);
    double voice = wavSeconds(recordFile("FreeSing.wav"));
    EXPECT_NEAR(static_cast<double>(frames.size()), 30 * voice, 1.0);
    ASSERT_EQ(frames.size(), 60u);
    // Frames 30 to 44 were taken during the pause; the movie goes on with 45
    // in the place right after 29, and decodes to its very last frame.
    for (int i = 0; i < 60; ++i) {
        // Frame 29 shows number 29 and frame 30 shows 45, as the 15 frames of the pause used up
        // the numbers 30 to 44.
        EXPECT_EQ(SyntheticCameraSource::readBarcode(frames[i]), i < 30 ? i : i + 15) << i;
        // The times close up over the pause as well: frame 30 stands at 1.0 s, not at 1.5 s.
        EXPECT_NEAR(frames[i].timestamp, i / 30.0, 1e-6);
    }
}

TEST_F(VideoRecorderTest, aSongTakeIsNamedAfterTheAccompanimentAndEndsWithIt) {
    // An accompaniment of 20 periods, which the steps below will run through.
    writeWav(m_accompany, Pcm(20 * kRecorderPeriod * 2, 1000));
    startAndSetUp();
    step(10);
    // Ten steps leave about ten periods of the song. From here it goes one at a time, so that
    // stepping ends as soon as the recorder leaves status 1, and after 20 more steps in any case.
    for (int i = 0; i < 20 && m_recorder->GetStatus() == 1; ++i)
        step(1);
    // The finish message may still be waiting in the main loop when the stepping ends.
    platform::RunLoop::main().runUntil([&] { return m_screen->heard.size() >= 2; });
    EXPECT_EQ(m_screen->heard, (std::vector<std::string>{"recording", "finish"}));
    EXPECT_EQ(m_recorder->GetStatus(), 3);
    EXPECT_FALSE(m_camera->isRunning());
    EXPECT_TRUE(std::filesystem::exists(recordFile("songRecord.wav")));
    std::vector<VideoFrame> frames = decodeAll(recordFile("song.mp4"));
    EXPECT_NEAR(static_cast<double>(frames.size()), 30 * wavSeconds(recordFile("songRecord.wav")), 1.0);
    using Entry = platform::AnalyticsTimedEvents::Entry;
    // One start and one end of the timed event, in that order, even though the take ended by
    // itself.
    EXPECT_EQ(platform::AnalyticsTimedEvents::shared().entries(),
              (std::vector<Entry>{{"VL_RECORD_TIME", true}, {"VL_RECORD_TIME", false}}));
}

TEST_F(VideoRecorderTest, looksChangeExactlyTheFramesTakenWhileTheyAreOn) {
    freeSinging();
    // The order is blue, green, red, alpha. The two differ only in blue, to show that a look can
    // treat strong and middle blue differently.
    const Colour full{255, 100, 40, 255}, half{128, 100, 40, 255};
    // Six frames are taken for each segment, so frame i belongs to segment i / 6; frame 13, for
    // example, to segment 2.
    struct Segment {
        int model;
        Colour colour;
        int expectedModel;
    };
    // Model 7 is no look: the one before stays.
    const Segment segments[] = {{0, full, 0}, {2, full, 2}, {2, half, 2}, {0, full, 0},
                                {4, full, 4}, {1, full, 1}, {3, full, 3}, {7, full, 3}};
    startAndSetUp();
    for (const Segment& s : segments) {
        // The unknown model 7 is accepted with true as well, though it changes nothing.
        EXPECT_TRUE(m_recorder->SetFilterModel(s.model));
        m_camera->setFlatColour(s.colour);
        step(6);
    }
    m_recorder->Stop();
    std::vector<VideoFrame> frames = decodeAll(recordFile("FreeSing.mp4"));
    ASSERT_EQ(frames.size(), std::size(segments) * 6);
    for (size_t i = 0; i < frames.size(); ++i) {
        const Segment& s = segments[i / 6];
        SCOPED_TRACE(testing::Message() << "frame " << i << " model " << s.model);
        // mapRgb takes and returns red first, while the frames store blue first, so the indices
        // run backwards on both sides of the comparison. The tolerance of 6 leaves room for what
        // lossy coding does to a flat colour.
        auto want = platform::VideoLook::make(s.expectedModel)->mapRgb(s.colour[2], s.colour[1], s.colour[0]);
        const uint8_t* p = frames[i].pixel(240, 320);
        EXPECT_NEAR(p[2], want[0], 6);
        EXPECT_NEAR(p[1], want[1], 6);
        EXPECT_NEAR(p[0], want[2], 6);
    }
    // The named values: blue 1.0 to 0.75 and 0.5 to 0.5, grey for look 4.
    EXPECT_NEAR(frames[6].pixel(240, 320)[0], 191, 6);
    EXPECT_NEAR(frames[12].pixel(240, 320)[0], 128, 6);
    const uint8_t* grey = frames[24].pixel(240, 320);
    EXPECT_NEAR(grey[0], grey[1], 4);
    EXPECT_NEAR(grey[1], grey[2], 4);
}

TEST_F(VideoRecorderTest, theFrontCameraMirrorsThePreviewButNeverTheMovie) {
    freeSinging();
    startAndSetUp();
    // Gives whether the left and the right test point are dark. The view is half the size of the
    // movie, so x = 40 is column 80, inside the marker; mirrored, the marker turns up at 240 - 40
    // = 200.
    auto previewShows = [&] {
        // Each call records one frame, which is why the movie below has exactly three.
        step(1);
        advance(0.05); // the half turn's animation
        // The marker lies at 40…120 of 480 points across, so 20…60 of the 240-point view.
        return std::pair{isBlack(at(40, 50)), isBlack(at(200, 50))};
    };
    EXPECT_EQ(previewShows(), std::pair(false, true)) << "front: mirrored";
    EXPECT_TRUE(m_recorder->RotateCamera());
    EXPECT_EQ(previewShows(), std::pair(true, false)) << "back: as taken";
    m_recorder->RotateCamera();
    EXPECT_EQ(previewShows(), std::pair(false, true)) << "front again";
    m_recorder->Stop();
    std::vector<VideoFrame> frames = decodeAll(recordFile("FreeSing.mp4"));
    ASSERT_EQ(frames.size(), 3u);
    for (const VideoFrame& f : frames) {
        // All three frames are dark at the left and strong in blue at the right, the one from the
        // back camera included, so neither the mirroring nor the turn reaches the file.
        EXPECT_LT(f.pixel(80, 100)[0], 40);
        EXPECT_GT(f.pixel(400, 100)[0], 200);
    }
}

TEST_F(VideoRecorderTest, theVideoFreeSingingLimitFinishesTheTakeAndStopsCameraAndGraph) {
    freeSinging();
    startAndSetUp();
    step(3);
    // Moves the counter to one byte below the limit, so the very next piece of sound crosses it
    // without minutes of stepping.
    VLAudioGraph::setByteCounterForTesting(VLAudioGraph::kVideoFreeSingLimitBytes - 1);
    step(2);
    platform::RunLoop::main().runUntil([&] { return m_screen->heard.size() >= 2; });
    EXPECT_EQ(m_screen->heard, (std::vector<std::string>{"recording", "finish"}));
    EXPECT_EQ(m_recorder->GetStatus(), 3);
    EXPECT_FALSE(m_camera->isRunning());
    EXPECT_FALSE(m_recorder->graph()->isRunning());
    // The three frames before the jump and both after it: the batch in which the limit is crossed
    // is still kept whole.
    EXPECT_EQ(decodeAll(recordFile("FreeSing.mp4")).size(), 5u);
}

// Start only posts the set-up, so a take can be ended before it begins. The block still runs, and
// the counter shows it, but it must find the take gone and leave camera and graph alone.
TEST_F(VideoRecorderTest, aStopPauseOrReleaseBeforeTheSetUpStartsNothing) {
    freeSinging();
    for (bool pause : {false, true}) {
        uint64_t ran = CVideoRecorder::setUpsRunForTesting();
        ASSERT_TRUE(m_recorder->Start(false, m_view));
        pause ? m_recorder->Pause() : m_recorder->Stop();
        ASSERT_TRUE(
            platform::RunLoop::main().runUntil([&] { return CVideoRecorder::setUpsRunForTesting() > ran; }));
        EXPECT_FALSE(m_camera->isRunning());
        EXPECT_EQ(m_recorder->graph(), nullptr);
    }
    // No "recording" comes in either round, as that message belongs to the set-up that was called
    // off.
    EXPECT_EQ(m_screen->heard, (std::vector<std::string>{"stop", "paused"}));

    CMediaModelFactory& factory = CMediaModelFactory::GetInstance();
    auto recorder = factory.CreateRecord(true).lock();
    ASSERT_NE(std::dynamic_pointer_cast<CVideoRecorder>(recorder), nullptr);
    uint64_t ran = CVideoRecorder::setUpsRunForTesting();
    ASSERT_TRUE(recorder->Start(false, m_view));
    // Drops the test's own reference first, so that it doesn't keep the recorder alive past
    // ReleaseRecord while the set-up is still queued.
    recorder.reset();
    factory.ReleaseRecord();
    ASSERT_TRUE(platform::RunLoop::main().runUntil([&] { return CVideoRecorder::setUpsRunForTesting() > ran; }));
    EXPECT_FALSE(m_camera->isRunning());
    EXPECT_EQ(platform::AudioOutputEngine::shared().sourceCount(), 0u);
    EXPECT_FALSE(std::filesystem::exists(recordFile("FreeSing.mp4")));
    EXPECT_FALSE(std::filesystem::exists(recordFile("FreeSing.wav")));
    // The same list as before: releasing a recorder that never got going sends no message.
    EXPECT_EQ(m_screen->heard, (std::vector<std::string>{"stop", "paused"}));
}

// No test code has written song.wav here, so Start itself refuses, reports the error at once and
// leaves the status at 0.
TEST_F(VideoRecorderTest, aSongTakeWithoutItsAccompanimentDoesNotStart) {
    EXPECT_FALSE(m_recorder->Start(false, m_view));
    EXPECT_EQ(m_screen->heard, std::vector<std::string>{"error"});
    // Gives a set-up block, had one been posted in spite of the refusal, the chance to run and
    // show itself in the camera check.
    platform::RunLoop::main().runPending();
    EXPECT_FALSE(m_camera->isRunning());
    EXPECT_EQ(m_recorder->GetStatus(), 0);
}
