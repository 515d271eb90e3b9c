/*
 * Merges a camera movie and a sound file into one work and checks the file, the completion's
 * answer and the save messages against each other. The inputs are made on the spot: numbered
 * pattern frames of 480 by 640, and a simple stereo wave. Each merge is waited for on the main
 * loop, because both the finish message and the completion have to be in before anything is
 * compared.
 */
#include "media/Core/Observer/IMediaSaveProcessObserver.h"
#include "media/Core/Observer/IMediaSaveProcessObserverTarget.h"
#include "media/Core/Video/VLVideoMerge.h"
#include "media/Core/other/MessageManager/CMessageManager.h"
#include "platform/foundation/RunLoop.h"
#include "platform/media/M4aFileWriter.h"
#include "platform/media/MovieFrameReader.h"
#include "platform/media/MovieWriter.h"
#include "platform/media/SyntheticCameraSource.h"
#include "support/TempHome.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <vector>

using platform::MovieFrameReader;
using platform::SyntheticCameraSource;
using platform::VideoFrame;

namespace {

// Takes only the status of a finish; the elapsed time is left out of these checks.
class MergeSaveScreen : public IMediaSaveProcessObserverTarget {
public:
    void IMediaSaveProcessObserver_SaveProgressChanged(float progress) override { progresses.push_back(progress); }
    void IMediaSaveProcessObserver_SaveStatusFinish(EFileSaveStatus status, int) override {
        finishes.push_back(status);
    }
    std::vector<float> progresses;
    std::vector<EFileSaveStatus> finishes;
};

// Whole seconds since the epoch, handed to the merge along with the paths.
uint64_t nowSeconds() {
    return static_cast<uint64_t>(
        std::chrono::duration_cast<std::chrono::seconds>(std::chrono::system_clock::now().time_since_epoch())
            .count());
}

// A camera movie of the synthetic pattern, `frames` long.
void writeCameraMovie(const std::string& path, int frames) {
    platform::MovieWriter writer;
    std::string error;
    ASSERT_TRUE(writer.open(path, 480, 640, error)) << error;
    for (int n = 0; n < frames; ++n) {
        writer.appendFrame(std::make_shared<const VideoFrame>(SyntheticCameraSource::drawPattern(n, std::nullopt)));
        writer.waitUntilIdle();
    }
    ASSERT_TRUE(writer.finish());
}

void writeSound(const std::string& path, double seconds) {
    std::string error;
    auto writer = platform::M4aFileWriter::create(path, 44100, 2, 48000, error);
    ASSERT_NE(writer, nullptr) << error;
    // Two values per sample frame, left and right: 2.5 s gives 110250 frames and 220500 values.
    std::vector<int16_t> pcm(static_cast<size_t>(seconds * 44100) * 2);
    // i / 2 is the frame number, so both channels get the same value. It climbs from 0 to 9900 in
    // steps of 100 and starts over every 100 frames, about 441 times a second, well within
    // int16_t.
    for (size_t i = 0; i < pcm.size(); ++i)
        pcm[i] = static_cast<int16_t>((i / 2) % 100 * 100);
    // The writer counts frames, not single values, hence the half.
    writer->write(pcm.data(), static_cast<int64_t>(pcm.size() / 2));
    ASSERT_TRUE(writer->close());
}

class VideoMergeTest : public ::testing::Test {
protected:
    void SetUp() override {
        CMessageManager::GetInstance().AttachMessage(kMessageTypeSaveProcess,
                                                     IMediaSaveProcessObserver::GetDefault(), m_screen);
    }
    void TearDown() override {
        CMessageManager::GetInstance().DetachMessage(kMessageTypeSaveProcess,
                                                     IMediaSaveProcessObserver::GetDefault(), m_screen.get());
    }

    // Merges and runs the main loop until the finish has come; gives what the completion said.
    int merge(const std::string& sound, const std::string& movie, const std::string& out) {
        // Shared with the completion, so it stays valid even if the block runs after this method
        // has returned, and atomic in case that is on another thread. -1 means the completion
        // never spoke; otherwise it is 0 or 1.
        auto said = std::make_shared<std::atomic<int>>(-1);
        VLVideoMerge::mergeAVFile(sound, movie, out, nowSeconds(), [said](bool saved) { *said = saved; });
        // EXPECT rather than ASSERT, which can't be used in a method that returns a value.
        EXPECT_TRUE(platform::RunLoop::main().runUntil([&] { return !m_screen->finishes.empty(); }, 120));
        // Gives a completion queued behind the finish message its turn before the answer is read.
        platform::RunLoop::main().runPending();
        return *said;
    }

    testing_support::TempHome m_home;
    std::string m_movie = m_home.path() + "/take.mp4";
    std::string m_sound = m_home.path() + "/take.m4a";
    std::string m_out = m_home.path() + "/work.mp4";
    std::shared_ptr<MergeSaveScreen> m_screen = std::make_shared<MergeSaveScreen>();
};

} // namespace

TEST_F(VideoMergeTest, theWorkIsTheMiddleSquareOfTheMovieWithTheSound) {
    writeCameraMovie(m_movie, 60);
    writeSound(m_sound, 2.5);
    EXPECT_EQ(merge(m_sound, m_movie, m_out), 1);
    // A good merge reports progress exactly once, as 1.0.
    EXPECT_EQ(m_screen->progresses, std::vector<float>{1.0f});
    EXPECT_EQ(m_screen->finishes, std::vector<EFileSaveStatus>{kFileSaveSuccess});

    std::string error;
    auto reader = MovieFrameReader::open(m_out, error);
    ASSERT_NE(reader, nullptr) << error;
    EXPECT_EQ(reader->codecName(), "h264");
    EXPECT_EQ(reader->width(), 480);
    EXPECT_EQ(reader->height(), 480);
    EXPECT_EQ(reader->audioCodecName(), "aac");
    // The 60 frames last 2 s; the sound's extra half second must not lengthen the work.
    EXPECT_NEAR(reader->duration(), 2.0, 1.0 / 30 + 0.03);
    std::vector<VideoFrame> frames;
    VideoFrame frame;
    while (reader->readFrame(frame))
        frames.push_back(frame);
    // An ASSERT, because frame 10 is read right after it.
    ASSERT_NEAR(static_cast<double>(frames.size()), 60, 1);
    // Output row y shows the movie's row y + 80: the marker's lower part at
    // the top, the yellow bar under it, the blue bar on the right.
    const VideoFrame& f = frames[10];
    EXPECT_LT(f.pixel(80, 30)[2], 40);
    const uint8_t* yellow = f.pixel(80, 100);
    EXPECT_LT(yellow[0], 60);
    EXPECT_GT(yellow[1], 200);
    EXPECT_GT(yellow[2], 200);
    // Row 300 of the work is row 380 of the movie. Pixels are in BGR order, so high blue with low
    // red tells this bar from the yellow one.
    const uint8_t* blue = f.pixel(400, 300);
    EXPECT_GT(blue[0], 200);
    EXPECT_LT(blue[2], 60);
}

// 45 frames last 1.5 s and the sound only 1 s: the work keeps the length of the picture and still
// has a sound track.
TEST_F(VideoMergeTest, aSoundShorterThanTheMovieIsTakenAsFarAsItGoes) {
    writeCameraMovie(m_movie, 45);
    writeSound(m_sound, 1.0);
    EXPECT_EQ(merge(m_sound, m_movie, m_out), 1);
    EXPECT_EQ(m_screen->finishes, std::vector<EFileSaveStatus>{kFileSaveSuccess});
    std::string error;
    auto reader = MovieFrameReader::open(m_out, error);
    ASSERT_NE(reader, nullptr) << error;
    EXPECT_TRUE(reader->hasAudio());
    EXPECT_NEAR(reader->duration(), 1.5, 0.1);
}

TEST_F(VideoMergeTest, missingOrBrokenInputsAndABadPlaceFailOnceAndSaveNothing) {
    writeCameraMovie(m_movie, 15);
    writeSound(m_sound, 1.0);
    // Begins like an M4A header but holds no sound, so the file exists and yet can't be decoded.
    const std::string junk = m_home.path() + "/junk.m4a";
    FILE* f = std::fopen(junk.c_str(), "wb");
    std::fputs("ftypM4A  this is not a sound file at all", f);
    std::fclose(f);
    struct Case {
        const char* what;
        std::string sound, movie, out;
    };
    // Each case spoils one argument and keeps the others good. The fourth hands over a sound file
    // that is whole but has no picture.
    const Case cases[] = {
        {"missing sound", m_home.path() + "/none.m4a", m_movie, m_out},
        {"undecodable sound", junk, m_movie, m_out},
        {"missing movie", m_sound, m_home.path() + "/none.mp4", m_out},
        {"a sound in place of the movie", m_sound, m_sound, m_out},
        {"output in a missing directory", m_sound, m_movie, m_home.path() + "/no/such/work.mp4"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // merge() waits for a finish to be in the list, so one left from the case before would end
        // the wait too early.
        m_screen->finishes.clear();
        m_screen->progresses.clear();
        EXPECT_EQ(merge(c.sound, c.movie, c.out), 0);
        EXPECT_EQ(m_screen->finishes, std::vector<EFileSaveStatus>{kFileSaveFailed});
        // Unlike success, a failure sends no progress at all.
        EXPECT_TRUE(m_screen->progresses.empty());
    }
}
