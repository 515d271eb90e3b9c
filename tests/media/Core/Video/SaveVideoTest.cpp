/*
 * Saves a recorded video take through the factory's saver and checks the finished work, the
 * messages sent on the way and the stored save count. The fixture fills the shared record task
 * with volumes, echo and paths, and writes the accompaniment, voice and camera files that a take
 * leaves behind. A save then runs on the main loop until its finish message comes. One test reads
 * the result back for both ways of singing; the other spoils one input at a time and expects a
 * single failure.
 */
#include "media/Core/Video/CSaveVidio.h"

#include "../StoredSaveCount.h"
#include "devservice/content/AccompanimentWriter.h"
#include "media/Core/Factory/CMediaModelFactory.h"
#include "media/Core/Observer/IMediaSaveProcessObserver.h"
#include "media/Core/Observer/IMediaSaveProcessObserverTarget.h"
#include "media/Core/RecordTask/CRecordTask.h"
#include "media/Core/RecordTask/VLRecordTempPath.h"
#include "media/Core/other/MessageManager/CMessageManager.h"
#include "platform/foundation/RunLoop.h"
#include "platform/media/MovieFrameReader.h"
#include "platform/media/MovieWriter.h"
#include "platform/media/SyntheticCameraSource.h"
#include "platform/system/IdleTimer.h"
#include "support/TempHome.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>

using content::AccompanimentWriter;
using platform::MovieFrameReader;
using platform::VideoFrame;

namespace {

// 2 s at 30 frames a second, shorter than the 2.2 s voice and the 2.5 s accompaniment, so the
// picture decides the length of the work.
constexpr int kMovieFrames = 60;

class VideoSaveScreen : public IMediaSaveProcessObserverTarget {
public:
    void IMediaSaveProcessObserver_SaveProgressChanged(float progress) override { progress_.push_back(progress); }
    void IMediaSaveProcessObserver_SaveStatusFinish(EFileSaveStatus status, int elapsed) override {
        finishes.push_back({status, elapsed});
        // Remembers how many progress messages had come by the finish; a larger count later would
        // mean that progress went on after it.
        progressAtFinish = progress_.size();
    }
    struct Finish {
        EFileSaveStatus status;
        int elapsed;
    };
    std::vector<float> progress_;
    std::vector<Finish> finishes;
    size_t progressAtFinish = 0;
};

// The format follows from the path, so the path needs an ending that formatForPath knows. A failed
// ASSERT leaves only this helper: the test is marked as failed, but its caller goes on.
void writeTone(const std::string& path, double hz, double seconds) {
    AccompanimentWriter::Spec spec;
    spec.frequency = hz;
    spec.seconds = seconds;
    spec.amplitude = 0.3;
    std::string error;
    ASSERT_TRUE(AccompanimentWriter::write(path, *AccompanimentWriter::formatForPath(path), spec, error)) << error;
}

void writeCameraMovie(const std::string& path) {
    platform::MovieWriter writer;
    std::string error;
    ASSERT_TRUE(writer.open(path, 480, 640, error)) << error;
    for (int n = 0; n < kMovieFrames; ++n) {
        writer.appendFrame(
            std::make_shared<const VideoFrame>(platform::SyntheticCameraSource::drawPattern(n, std::nullopt)));
        // Waits after each frame, so that at most one is ever queued in the writer.
        writer.waitUntilIdle();
    }
    ASSERT_TRUE(writer.finish());
}

class SaveVideoTest : public ::testing::Test {
protected:
    // The record task is a singleton that outlives the test, so each value a save depends on is
    // set here, and TearDown clears the song paths and the video flag again.
    void SetUp() override {
        take().SetSongPaths(m_accompany, "");
        take().m_freeSing = false;
        take().m_video = true;
        take().SetAccompanyVolume(0.8f);
        take().SetSingVolume(0.9f);
        take().SetEchoType(3);
        take().SetVoiceOffset(0);
        take().m_outputPath = m_output;
        writeTake();
        CMessageManager::GetInstance().AttachMessage(kMessageTypeSaveProcess,
                                                     IMediaSaveProcessObserver::GetDefault(), m_screen);
    }
    void TearDown() override {
        CMessageManager::GetInstance().DetachMessage(kMessageTypeSaveProcess,
                                                     IMediaSaveProcessObserver::GetDefault(), m_screen.get());
        CMediaModelFactory::GetInstance().ReleaseAll();
        take().SetSongPaths("", "");
        take().m_video = false;
    }
    static CRecordTask& take() { return CRecordTask::GetInstance(); }

    // The files a video take leaves: accompaniment, voice and camera movie, both ways of singing.
    void writeTake() {
        // Sets of files for both ways of singing are written each time, under the paths
        // VLRecordTempPath gives. Voice and accompaniment differ in pitch and length.
        writeTone(m_accompany, 1000, 2.5);
        writeTone(VLRecordTempPath::voiceFilePath(m_accompany, false), 440, 2.2);
        writeTone(VLRecordTempPath::voiceFilePath("", true), 440, 2.2);
        writeCameraMovie(VLRecordTempPath::cameraFilePath(m_accompany, false));
        // The failure test writes the take again for each case, so the copy must be allowed to
        // replace an older file.
        std::filesystem::copy_file(VLRecordTempPath::cameraFilePath(m_accompany, false),
                                   VLRecordTempPath::cameraFilePath("", true),
                                   std::filesystem::copy_options::overwrite_existing);
    }

    // Saves through the factory's saver and runs the main loop until the finish message has come.
    void save() {
        // An old finish would satisfy the wait below before the new save had ended.
        m_screen->finishes.clear();
        m_screen->progress_.clear();
        auto saver = CMediaModelFactory::GetInstance().CreateSave(true).lock();
        ASSERT_NE(std::dynamic_pointer_cast<CSaveVidio>(saver), nullptr);
        ASSERT_TRUE(saver->Save());
        ASSERT_TRUE(platform::RunLoop::main().runUntil([&] { return !m_screen->finishes.empty(); }, 180));
        // Nothing more comes after the finish.
        platform::RunLoop::main().runUntil([] { return false; }, 0.3);
    }

    testing_support::TempHome m_home;
    std::string m_accompany = m_home.path() + "/song.m4a";
    std::string m_output = m_home.path() + "/work.mp4";
    std::shared_ptr<VideoSaveScreen> m_screen = std::make_shared<VideoSaveScreen>();
};

} // namespace

TEST_F(SaveVideoTest, aTakeIsSavedAsTheMiddleSquareWithItsSoundAndCountedOnce) {
    // Free singing comes second because Init(nullptr) changes the shared task for good; the first
    // round needs the song set in SetUp.
    for (bool freeSing : {false, true}) {
        SCOPED_TRACE(freeSing ? "free singing" : "over an accompaniment");
        if (freeSing) {
            take().Init(nullptr);
            // Echo and output path are set again after Init, so the round doesn't depend on what
            // Init leaves in them.
            take().SetEchoType(3);
            take().m_outputPath = m_output;
        }
        // Without this the second round could read the first round's work and pass.
        std::filesystem::remove(m_output);
        const int64_t countBefore = storedSaveCount();
        save();
        ASSERT_EQ(m_screen->finishes.size(), 1u);
        EXPECT_EQ(m_screen->finishes[0].status, kFileSaveSuccess);
        // The elapsed value comes in whole thousands, such as 0 or 2000.
        EXPECT_EQ(m_screen->finishes[0].elapsed % 1000, 0);
        ASSERT_FALSE(m_screen->progress_.empty());
        EXPECT_EQ(m_screen->progress_.back(), 1.0f);
        EXPECT_EQ(m_screen->progressAtFinish, m_screen->progress_.size());
        EXPECT_TRUE(std::is_sorted(m_screen->progress_.begin(), m_screen->progress_.end()));
        EXPECT_EQ(storedSaveCount(), countBefore + 1);
        EXPECT_EQ(take().GetEchoType(), 3);
        EXPECT_FALSE(platform::IdleTimer::isDisabled());
        EXPECT_TRUE(std::filesystem::exists(VLRecordTempPath::videoSoundFilePath(take().m_accompanyPath, freeSing)));

        std::string error;
        auto reader = MovieFrameReader::open(m_output, error);
        ASSERT_NE(reader, nullptr) << error;
        EXPECT_EQ(reader->codecName(), "h264");
        EXPECT_EQ(reader->width(), 480);
        EXPECT_EQ(reader->height(), 480);
        EXPECT_EQ(reader->audioCodecName(), "aac");
        // 60 / 30 = 2 s, give or take one frame and 0.03 s, about 0.063 s together.
        EXPECT_NEAR(reader->duration(), kMovieFrames / 30.0, 1.0 / 30 + 0.03);
        VideoFrame frame;
        ASSERT_TRUE(reader->readFrame(frame));
        // Row y of the work is row y + 80 of the movie: the marker's lower part at the top left.
        EXPECT_LT(frame.pixel(80, 30)[2], 40);
        // Row 100 of the work is row 180 of the movie, as (640 - 480) / 2 = 80 rows are cut from
        // the top; there the green value is high.
        EXPECT_GT(frame.pixel(80, 100)[1], 200);
    }
}

TEST_F(SaveVideoTest, eachBadInputFinishesOnceAsAFailureAndCountsNothing) {
    const std::string movie = VLRecordTempPath::cameraFilePath(m_accompany, false);
    const std::string voice = VLRecordTempPath::voiceFilePath(m_accompany, false);
    // Each case pairs a name for the trace with the one change that breaks an otherwise whole
    // take.
    struct Case {
        const char* name;
        std::function<void()> spoil;
    };
    const Case cases[] = {
        {"missing camera movie", [&] { std::filesystem::remove(movie); }},
        {"undecodable camera movie", [&] { std::ofstream(movie, std::ios::trunc) << "ftypisom but no movie"; }},
        {"missing voice", [&] { std::filesystem::remove(voice); }},
        {"undecodable accompaniment", [&] { std::ofstream(m_accompany, std::ios::trunc) << "ftypM4A truncated"; }},
        {"output in a missing folder", [&] { take().m_outputPath = m_home.path() + "/no/folder/work.mp4"; }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Restores all files and, with the next line, the output path, so that only this case's
        // damage is present.
        writeTake();
        take().m_outputPath = m_output;
        c.spoil();
        const int64_t countBefore = storedSaveCount();
        save();
        ASSERT_EQ(m_screen->finishes.size(), 1u);
        EXPECT_EQ(m_screen->finishes[0].status, kFileSaveFailed);
        EXPECT_EQ(m_screen->finishes[0].elapsed % 1000, 0);
        EXPECT_EQ(storedSaveCount(), countBefore);
        // A failed save must leave the take's echo as it was, just like a good one.
        EXPECT_EQ(take().GetEchoType(), 3);
        // A progress of 1.0 is kept for success; smaller values may still come before a failure.
        EXPECT_TRUE(std::find(m_screen->progress_.begin(), m_screen->progress_.end(), 1.0f) ==
                    m_screen->progress_.end());
    }
}
