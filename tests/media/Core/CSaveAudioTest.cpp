/*
 * Runs whole saves with CSaveAudio and judges them by the messages sent, the stored save count and
 * the sound decoded from the written file. SetUp fills the shared CRecordTask and writes test
 * tones for the accompaniment and for the voice in both singing modes. save() starts the work and
 * turns the main run loop until the finished-saves counter moves on, and meanwhile SaveScreen
 * collects progress and finish messages. The tests then compare decoded left channels, by
 * correlation where the encoding may change samples and by relative difference where the echo
 * should be heard.
 */
#include "media/Core/Save/CSaveAudio.h"

#include "StoredSaveCount.h"
#include "devservice/content/AccompanimentWriter.h"
#include "media/Core/Observer/IMediaSaveProcessObserver.h"
#include "media/Core/Observer/IMediaSaveProcessObserverTarget.h"
#include "media/Core/RecordTask/CRecordTask.h"
#include "media/Core/RecordTask/VLRecordTempPath.h"
#include "media/Core/other/MessageManager/CMessageManager.h"
#include "platform/audio/AudioFileReader.h"
#include "platform/audio/AudioTestSupport.h"
#include "platform/foundation/RunLoop.h"
#include "platform/system/AnalyticsTimedEvents.h"
#include "platform/system/IdleTimer.h"

#include <gtest/gtest.h>

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
}

#include <cmath>
#include <filesystem>
#include <fstream>
#include <memory>
#include <vector>

using namespace audio_test;
using content::AccompanimentWriter;

namespace {

constexpr double kTakeSeconds = 6;

// A screen that notes every save message, and whether the screen was kept awake at each progress.
class SaveScreen : public IMediaSaveProcessObserverTarget {
public:
    void IMediaSaveProcessObserver_SaveProgressChanged(float progress) override {
        progress_.push_back(progress);
        // Once false, this stays false, so a single progress message with the idle timer enabled
        // is still seen at the end of the save.
        awake = awake && platform::IdleTimer::isDisabled();
    }
    void IMediaSaveProcessObserver_SaveStatusFinish(EFileSaveStatus status, int elapsed) override {
        finishes.push_back({status, elapsed});
    }
    struct Finish {
        EFileSaveStatus status;
        int elapsed;
    };
    std::vector<float> progress_;
    // Kept as a list rather than as the last value, so that a finish message sent twice shows.
    std::vector<Finish> finishes;
    bool awake = true;
};

// The whole file decoded back through FFmpeg, left channel only.
std::vector<double> decodeLeft(const std::string& path) {
    std::string error;
    auto reader = platform::AudioFileReader::open(path, error);
    EXPECT_TRUE(reader) << error;
    std::vector<double> left;
    if (!reader)
        return left;
    // Room for 4096 stereo frames, which is 8192 samples. read() counts frames, so the left sample
    // of frame i is at 2 * i.
    std::vector<int16_t> block(2 * 4096);
    while (true) {
        // An error in mid-file ends the loop just like the end of the file. It gives a shorter
        // result, not a test failure.
        int64_t got = reader->read(block.data(), 4096);
        if (got <= 0)
            break;
        for (int64_t i = 0; i < got; ++i)
            left.push_back(block[2 * i]);
    }
    return left;
}

// Compares shape and ignores loudness: {1, 2} and {2, 4} give 10 / sqrt(5 * 20) = 1. Only the
// common length counts, and a silent or empty input gives 0. Nothing is shifted to line the sounds
// up, so a delay between them lowers the result.
double correlation(const std::vector<double>& a, const std::vector<double>& b) {
    size_t n = std::min(a.size(), b.size());
    double ab = 0, aa = 0, bb = 0;
    for (size_t i = 0; i < n; ++i) {
        ab += a[i] * b[i];
        aa += a[i] * a[i];
        bb += b[i] * b[i];
    }
    return aa > 0 && bb > 0 ? ab / std::sqrt(aa * bb) : 0;
}

// How far apart two sounds are, relative to the first one's level.
double relativeDifference(const std::vector<double>& a, const std::vector<double>& b) {
    // For {3, 4} and {3, 9} both sums are 25, which gives 1: the difference is as strong as the
    // first sound. A silent first sound gives 0 whatever the second one is, so a check for a large
    // difference fails on it.
    size_t n = std::min(a.size(), b.size());
    double diff = 0, level = 0;
    for (size_t i = 0; i < n; ++i) {
        diff += (a[i] - b[i]) * (a[i] - b[i]);
        level += a[i] * a[i];
    }
    return level > 0 ? std::sqrt(diff / level) : 0;
}

class SaveAudioTest : public AudioTest {
protected:
    void SetUp() override {
        AudioTest::SetUp();
        platform::AnalyticsTimedEvents::shared().resetForTesting();
        // Starting from an enabled idle timer, the awake flag can hold only if the save itself
        // disables it.
        platform::IdleTimer::setDisabled(false);
        take().SetSongPaths(m_accompany, "");
        take().SetAccompanyVolume(0.8f);
        take().SetSingVolume(0.9f);
        take().SetEchoType(0);
        take().SetVoiceOffset(0);
        take().m_outputPath = m_output;
        // The accompaniment and the voice have different pitches. The voice is written under both
        // the names it can have, so a test can switch to free singing without writing another
        // file.
        writeTone(m_accompany, 1000);
        writeTone(VLRecordTempPath::voiceFilePath(m_accompany, false), 440);
        writeTone(VLRecordTempPath::voiceFilePath("", true), 440);
        CMessageManager::GetInstance().AttachMessage(kMessageTypeSaveProcess,
                                                     IMediaSaveProcessObserver::GetDefault(), m_screen);
    }
    void TearDown() override {
        CMessageManager::GetInstance().DetachMessage(kMessageTypeSaveProcess,
                                                     IMediaSaveProcessObserver::GetDefault(), m_screen.get());
        take().SetSongPaths("", "");
        AudioTest::TearDown();
    }
    static CRecordTask& take() { return CRecordTask::GetInstance(); }

    static void writeTone(const std::string& path, double hz) {
        AccompanimentWriter::Spec spec;
        spec.frequency = hz;
        spec.seconds = kTakeSeconds;
        spec.amplitude = 0.3;
        std::string error;
        // The format follows from the path. The result of formatForPath is dereferenced unchecked,
        // so the path has to be one it knows.
        ASSERT_TRUE(AccompanimentWriter::write(path, *AccompanimentWriter::formatForPath(path), spec, error))
            << error;
    }

    // Saves and runs the main loop until the finish message has come and the work is over.
    void save() {
        // The count is read before Save(). Read afterwards, it could already include a quick save,
        // and the wait would run to its limit. The saver stays in scope until the wait is over.
        uint64_t finished = CSaveAudio::savesFinishedForTesting();
        CSaveAudio saver;
        ASSERT_TRUE(saver.Save());
        ASSERT_TRUE(platform::RunLoop::main().runUntil(
            [&] { return CSaveAudio::savesFinishedForTesting() > finished; }, 120));
    }

    std::string m_accompany = path("song.m4a");
    std::string m_output = path("work.m4a");
    std::shared_ptr<SaveScreen> m_screen = std::make_shared<SaveScreen>();
};

TEST_F(SaveAudioTest, aTakeOverAnAccompanimentIsMixedThenEncodedAndCounted) {
    // The count is stored beyond a single save, so the test compares with the value from before
    // and not with a fixed number.
    const int64_t countBefore = storedSaveCount();
    save();
    ASSERT_EQ(m_screen->finishes.size(), 1u);
    EXPECT_EQ(m_screen->finishes[0].status, kFileSaveSuccess);
    EXPECT_EQ(m_screen->finishes[0].elapsed % 1000, 0);
    EXPECT_EQ(storedSaveCount(), countBefore + 1);

    // Mixing runs to 0.7 at most, the conversion on from there, and no separate 1.0 comes.
    const auto& progress = m_screen->progress_;
    EXPECT_TRUE(std::is_sorted(progress.begin(), progress.end()));
    // Finds the first report of the conversion. Not being the first element proves that mixing
    // reported too, and not being the end proves that the conversion reported at all.
    auto converting = std::find_if(progress.begin(), progress.end(), [](float p) { return p > 0.7f; });
    ASSERT_NE(converting, progress.begin());
    ASSERT_NE(converting, progress.end());
    EXPECT_GT(progress.front(), 0.0f);
    EXPECT_LT(progress.back(), 1.0f);
    EXPECT_TRUE(m_screen->awake);
    EXPECT_FALSE(platform::IdleTimer::isDisabled());
    using Entry = platform::AnalyticsTimedEvents::Entry;
    EXPECT_EQ(platform::AnalyticsTimedEvents::shared().entries(),
              (std::vector<Entry>{{"VL_SAVE_TIME", true}, {"VL_SAVE_TIME", false}}));

    // AAC-LC stereo at 44.1 kHz, as long as the mix.
    const std::string mixPath = VLRecordTempPath::mixFilePath(m_accompany);
    const int64_t mixFrames = frameCount(readWav(mixPath));
    const auto encoded = probeEncodedAudio(m_output);
    ASSERT_TRUE(encoded);
    EXPECT_EQ(encoded->codecId, AV_CODEC_ID_AAC);
    EXPECT_EQ(encoded->profile, FF_PROFILE_AAC_LOW);
    EXPECT_EQ(encoded->channels, 2);
    EXPECT_EQ(encoded->sampleRate, 44100);
    const int64_t frames = encoded->frames;
    // The tolerance of 1024 frames is one AAC-LC frame, since the encoder works in blocks of that
    // size.
    EXPECT_NEAR(static_cast<double>(frames), static_cast<double>(mixFrames), 1024);
    // The encoding is lossy, so samples are not compared one by one. The bound still catches a
    // shift: about 22 samples are half a period of the 1000 Hz tone at 44.1 kHz and would turn
    // that tone against itself.
    EXPECT_GT(correlation(decodeLeft(mixPath), decodeLeft(m_output)), 0.9);
}

TEST_F(SaveAudioTest, aFreeSingingSaveEncodesTheVoiceAndEndsProgressAtOne) {
    take().Init(nullptr);
    // Set again after Init, so that the test does not depend on what Init leaves in the path.
    take().m_outputPath = m_output;
    const int64_t countBefore = storedSaveCount();
    save();
    ASSERT_EQ(m_screen->finishes.size(), 1u);
    EXPECT_EQ(m_screen->finishes[0].status, kFileSaveSuccess);
    ASSERT_GE(m_screen->progress_.size(), 2u);
    // Without an accompaniment there is no mixing stage, so the first report already lies in the
    // conversion's range above 0.7. Here, unlike in a mixed save, a last report of exactly 1.0 is
    // expected.
    EXPECT_GT(m_screen->progress_.front(), 0.7f);
    EXPECT_EQ(m_screen->progress_.back(), 1.0f);
    EXPECT_EQ(storedSaveCount(), countBefore + 1);
    EXPECT_GT(correlation(decodeLeft(VLRecordTempPath::voiceFilePath("", true)), decodeLeft(m_output)), 0.9);
}

TEST_F(SaveAudioTest, theEchoTypeIsHeardInTheSavedSound) {
    for (bool freeSing : {false, true}) {
        SCOPED_TRACE(freeSing ? "free singing" : "over an accompaniment");
        take().m_freeSing = freeSing;
        take().SetEchoType(0);
        save();
        // Decoded before the next save, which writes to the same output path.
        std::vector<double> dry = decodeLeft(m_output);
        take().SetEchoType(3);
        save();
        EXPECT_GT(relativeDifference(dry, decodeLeft(m_output)), 0.1);
        EXPECT_EQ(take().GetEchoType(), 3);
    }
}

TEST_F(SaveAudioTest, aRetryAfterAFailedConversionKeepsTheEcho) {
    take().SetEchoType(3);
    take().m_outputPath = path("no/folder/work.m4a");
    save();
    ASSERT_EQ(m_screen->finishes.size(), 1u);
    EXPECT_EQ(m_screen->finishes[0].status, kFileSaveFailed);
    EXPECT_EQ(take().GetEchoType(), 3);

    take().m_outputPath = m_output;
    save();
    std::vector<double> retried = decodeLeft(m_output);
    take().m_outputPath = path("direct.m4a");
    save();
    // Exact equality is meant: the failed attempt must leave nothing behind that changes the
    // sound, such as an echo laid over the voice twice.
    EXPECT_EQ(retried, decodeLeft(path("direct.m4a")));
    take().SetEchoType(0);
    save();
    // direct.m4a now holds a save without echo. The difference shows that the equality above did
    // not come from the echo missing in both files.
    EXPECT_GT(relativeDifference(retried, decodeLeft(path("direct.m4a"))), 0.1);
}

TEST_F(SaveAudioTest, eachFailureFinishesOnceAndKeepsTheTakeAndItsFiles) {
    const std::string voice = VLRecordTempPath::voiceFilePath(m_accompany, false);
    struct Case {
        const char* name;
        std::function<void()> spoil;
    };
    const Case cases[] = {
        {"missing voice", [&] { std::filesystem::remove(voice); }},
        {"voice that is not a WAV", [&] { std::ofstream(voice, std::ios::trunc) << "no sound in here"; }},
        {"undecodable accompaniment",
         [&] { std::ofstream(m_accompany, std::ios::trunc | std::ios::binary) << "ftypM4A truncated"; }},
        {"output in a missing folder", [&] { take().m_outputPath = path("no/folder/work.m4a"); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Both files are written anew for each case, so the damage of one case does not reach the
        // next.
        writeTone(m_accompany, 1000);
        writeTone(voice, 440);
        take().SetEchoType(2);
        take().m_outputPath = m_output;
        c.spoil();
        // Listed after the spoiling, so the voice removed by the first case is not expected back.
        // Only the names are compared: files added by the save are accepted, lost ones are not.
        std::vector<std::string> filesBefore;
        for (const auto& entry : std::filesystem::directory_iterator(VLRecordTempPath::getRecordTempPath()))
            filesBefore.push_back(entry.path().filename().string());
        const int64_t countBefore = storedSaveCount();
        m_screen->finishes.clear();
        save();
        ASSERT_EQ(m_screen->finishes.size(), 1u);
        EXPECT_EQ(m_screen->finishes[0].status, kFileSaveFailed);
        EXPECT_EQ(m_screen->finishes[0].elapsed % 1000, 0);
        EXPECT_EQ(storedSaveCount(), countBefore);
        EXPECT_EQ(take().GetEchoType(), 2);
        EXPECT_EQ(take().m_accompanyPath, m_accompany);
        for (const std::string& name : filesBefore)
            EXPECT_TRUE(std::filesystem::exists(VLRecordTempPath::getRecordTempPath() + "/" + name)) << name;
    }
}

} // namespace
