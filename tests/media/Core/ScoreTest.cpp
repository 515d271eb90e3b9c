/*
 * Checks the sentence scorer together with its sample queue and its correlation function.
 * SentenceStart opens a sentence with reference curves, AddPcm takes stereo samples while it is
 * open and turns them into levels, and SentenceEnd closes it and returns the score. CScore is a
 * single shared instance, so the fixture resets it around each test. Samples can stay queued from
 * one sentence to the next, which is why many tests sing a lead-in first.
 */
#include "base/Core/LyricParser/CLyricInfo.h"
#include "devservice/content/FixtureSet.h"
#include "devservice/content/ScoringFixture.h"
#include "devservice/content/SungWavWriter.h"
#include "media/Core/AudioScoreCalculate/Score/CPcmQueue.h"
#include "media/Core/AudioScoreCalculate/Score/CScore.h"
#include "media/Core/AudioScoreCalculate/Score/ScoreLevel.h"
#include "platform/audio/AudioFileReader.h"
#include "support/TempHome.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

namespace {

using namespace content;

constexpr int kScoreRate = 44100;
constexpr int kSlice = 1024; // frames the audio graph renders at a time

size_t frameAt(uint32_t ms) {
    // Widening before the multiplication matters: in 32 bits ms * 44100 would wrap from 97,392 ms
    // on. For example, 200 ms gives frame 8820.
    return size_t(ms) * kScoreRate / 1000;
}

// Feeds the take's frames from..to in render-sized slices.
void feed(const std::vector<int16_t>& take, size_t fromFrame, size_t toFrame) {
    // Callers may ask for a tail beyond the end of the take; the cut keeps the reads inside the
    // buffer.
    toFrame = std::min(toFrame, take.size() / 2);
    for (size_t frame = fromFrame; frame < toFrame; frame += kSlice) {
        // The last slice may be shorter: 8820 frames go in as eight slices of 1024 and one of 628.
        const size_t frames = std::min<size_t>(kSlice, toFrame - frame);
        // A frame is two samples, left and right, so both the offset and the count are doubled.
        CScore::GetInstance().AddPcm(take.data() + 2 * frame, static_cast<int>(2 * frames));
    }
}

std::vector<int16_t> square(uint32_t ms, int16_t amplitude) {
    std::vector<int16_t> samples;
    SungWavWriter::AppendSquareWave(samples, static_cast<int>(frameAt(ms)), amplitude);
    return samples;
}

// One sentence of levelCount levels sung at the amplitude, its reference the
// scorer's own level of that amplitude.
int singSentence(uint32_t levelCount, int16_t amplitude, int16_t referenceAmplitude) {
    // One reference level stands for 100 ms, so 20 levels make a sentence of 2000 ms.
    const KdtxWriter::Sentence sentence =
        ScoringFixture::SentenceAt(0, 100 * levelCount, referenceAmplitude, "la");
    SentencePitchData data;
    data.artistSpecData = sentence.artistSpecData;
    data.referenceLevels = sentence.referenceLevels;
    // Has to come before the feed, because samples that arrive while no sentence is open are
    // dropped.
    CScore::GetInstance().SentenceStart(data);
    // The take runs past the end of the sentence by the tail, as the fixture take is fed too.
    const std::vector<int16_t> take = square(100 * levelCount + ScoringFixture::kTailMs, amplitude);
    feed(take, 0, take.size() / 2);
    return CScore::GetInstance().SentenceEnd();
}

class Score : public ::testing::Test {
protected:
    void SetUp() override {
        // A sentence left open by an earlier test would make the next SentenceStart stop the
        // program.
        CScore::GetInstance().Reset();
        CScore::GetInstance().Init(kScoreRate, 9.0);
    }
    void TearDown() override { CScore::GetInstance().Reset(); }

    // A second of singing at the amplitude leaves only such samples in the queue.
    void leadIn(int16_t amplitude) { singSentence(10, amplitude, amplitude); }
};

} // namespace

TEST_F(Score, theFixtureTakeScoresExactlyAsWritten) {
    testing_support::TempHome folder;
    std::string error;
    ASSERT_TRUE(FixtureSet::WriteAll(folder.path(), "k7Zq!2x", error)) << error;
    CLyricInfo lyric(false);
    ASSERT_TRUE(lyric.LoadFromFile(folder.path() + "/" + FixtureSet::kScoringLyric));
    auto reader = platform::AudioFileReader::open(folder.path() + "/" + FixtureSet::kScoringTake, error);
    ASSERT_TRUE(reader) << error;
    // Read at the scorer's rate in stereo, so that the frame numbers from frameAt fit the samples.
    reader->setClientFormat(kScoreRate, 2);
    std::vector<int16_t> take(static_cast<size_t>(reader->clientLengthFrames()) * 2);
    ASSERT_EQ(reader->read(take.data(), reader->clientLengthFrames()), reader->clientLengthFrames());

    std::vector<int> scores;
    for (uint32_t i = 0; i < lyric.GetSentenceCount(); ++i) {
        SentencePitchData data;
        ASSERT_TRUE(lyric.GetSentenceInfo(i, &data));
        // Repeated for each sentence, since each brings its own reference scale.
        CScore::GetInstance().Init(kScoreRate, data.referenceScale);
        CScore::GetInstance().SentenceStart(data);
        const SentenceInfo* sentence = lyric.GetSentence(i);
        feed(take, frameAt(sentence->start), frameAt(sentence->end + ScoringFixture::kTailMs));
        scores.push_back(CScore::GetInstance().SentenceEnd());
    }
    const ScoringFixture fixture;
    // Guards the loop below, which would pass without checking anything if the list were empty.
    ASSERT_EQ(fixture.Expectations().size(), 4u);
    for (const ScoringFixture::Expectation& expected : fixture.Expectations())
        EXPECT_EQ(scores.at(expected.sentenceIndex), expected.score) << "sentence " << expected.sentenceIndex;
}

TEST_F(Score, sentencesWithoutReferenceDataScore73) {
    SentencePitchData lrcSentence; // LRC and LRCX sentences carry no arrays
    // Without the arrays no sentence opens, yet SentenceEnd may still be called, even repeatedly,
    // and gives the fixed score.
    CScore::GetInstance().SentenceStart(lrcSentence);
    EXPECT_FALSE(CScore::GetInstance().IsActive());
    EXPECT_EQ(CScore::GetInstance().SentenceEnd(), CScore::kScoreWithoutReference);
    EXPECT_EQ(CScore::GetInstance().SentenceEnd(), 73);
    // Present but empty arrays open a sentence that has nothing to compare.
    SentencePitchData empty;
    // Makes the optional array present with no elements, which is not the same as absent: the
    // sentence opens and scores 0 instead of 73.
    empty.artistSpecData.emplace();
    empty.referenceLevels.emplace();
    CScore::GetInstance().SentenceStart(empty);
    EXPECT_TRUE(CScore::GetInstance().IsActive());
    EXPECT_EQ(CScore::GetInstance().SentenceEnd(), 0);
}

TEST_F(Score, matchingLoudnessScoresExactly100WhateverTheLength) {
    for (uint32_t levels : {1u, 7u, 30u, 100u}) {
        // Samples left over from the round before are replaced by equally loud ones, so even a
        // sentence of a single level is not disturbed.
        leadIn(10000);
        EXPECT_EQ(singSentence(levels, 10000, 10000), 100) << levels << " levels";
    }
}

TEST_F(Score, meanLoudnessWeighsTheScore) {
    struct Case {
        int16_t amplitude;
        int score;
    } cases[] = {{3163, 100}, {14000, 100}, {900, 70}, {16000, 70}, {700, 30}, {20000, 30}, {31623, 30}};
    // Each case is sung exactly as its reference, so the curves agree and loudness alone moves the
    // score: 100 for 3163 and 14000, 70 just outside at 900 and 16000, and 30 further out on
    // either side.
    for (const Case& c : cases) {
        leadIn(c.amplitude);
        EXPECT_EQ(singSentence(20, c.amplitude, c.amplitude), c.score) << c.amplitude;
    }
}

TEST_F(Score, aSilentTakeAgainstASungReferenceScoresAtMost30) {
    // Flushes louder samples out of the queue, which would otherwise count as singing.
    leadIn(0);
    const int score = singSentence(20, 0, 10000);
    EXPECT_LE(score, 30);
    EXPECT_GE(score, 0);
}

TEST_F(Score, aSentenceTakesNoSamplesOnceItsLevelsAreFull) {
    leadIn(10000);
    const KdtxWriter::Sentence sentence = ScoringFixture::SentenceAt(0, 3000, 10000, "la");
    CScore::GetInstance().SentenceStart(sentence.artistSpecData.data(), 3, sentence.referenceLevels.data(),
                                        30);
    const std::vector<int16_t> take = square(5000, 10000);
    size_t frame = 0;
    // Stops at the slice that fills the 30th level. The second condition ends the loop if the take
    // runs out first, and the assertion below then fails.
    while (CScore::GetInstance().GetSungLevelPosition() < 30 && frame < take.size() / 2) {
        feed(take, frame, frame + kSlice);
        frame += kSlice;
    }
    ASSERT_EQ(CScore::GetInstance().GetSungLevelPosition(), 30);
    const int queued = CScore::GetInstance().GetQueuedSampleCount();
    // The take lasts 5000 ms for 3000 ms of levels, so there are samples left for the scorer to
    // refuse.
    feed(take, frame, take.size() / 2);
    EXPECT_EQ(CScore::GetInstance().GetQueuedSampleCount(), queued);
    EXPECT_EQ(CScore::GetInstance().GetSungLevelPosition(), 30);
    EXPECT_EQ(CScore::GetInstance().SentenceEnd(), 100);
}

TEST_F(Score, resetInTheMiddleOfASentenceStartsTheNextFromItsFirstLevel) {
    leadIn(10000);
    const KdtxWriter::Sentence sentence = ScoringFixture::SentenceAt(0, 2000, 10000, "la");
    const std::vector<int16_t> take = square(1000, 10000);
    CScore::GetInstance().SentenceStart(sentence.artistSpecData.data(), 3, sentence.referenceLevels.data(),
                                        20);
    // Half of the 2000 ms sentence, enough to pass 5 levels, which the second attempt below must
    // not reach beyond.
    feed(take, 0, take.size() / 2);
    EXPECT_GT(CScore::GetInstance().GetSungLevelPosition(), 5);
    CScore::GetInstance().Reset();
    EXPECT_FALSE(CScore::GetInstance().IsActive());
    EXPECT_EQ(CScore::GetInstance().GetSungLevelPosition(), 0);
    CScore::GetInstance().SentenceStart(sentence.artistSpecData.data(), 3, sentence.referenceLevels.data(),
                                        20);
    EXPECT_EQ(CScore::GetInstance().GetSungLevelPosition(), 0);
    feed(take, 0, frameAt(200));
    const int filled = CScore::GetInstance().GetSungLevelPosition();
    EXPECT_GE(filled, 1);
    EXPECT_LE(filled, 5);
    const std::vector<double> levels = CScore::GetInstance().GetSungLevels();
    ASSERT_EQ(levels.size(), 20u);
    // The mean square of a square wave of amplitude 10000 is 10000 * 10000 = 1e8.
    EXPECT_EQ(levels[0], ScoreWindowLevel(1e8));
    // The first level not yet sung must be 0; a value here would be left over from the sentence
    // that was reset.
    EXPECT_EQ(levels[filled], 0);
}

TEST_F(Score, samplesAreIgnoredWhileNoSentenceIsOpen) {
    const std::vector<int16_t> take = square(500, 10000);
    const int before = CScore::GetInstance().GetQueuedSampleCount();
    feed(take, 0, take.size() / 2);
    EXPECT_EQ(CScore::GetInstance().GetQueuedSampleCount(), before);
}

TEST_F(Score, aSampleRateTooSmallForAWindowTakesNothing) {
    // At 5 samples per second, 100 ms is half a sample, which leaves no whole sample for a level.
    CScore::GetInstance().Init(5, 9.0);
    const double level = 0.5;
    CScore::GetInstance().SentenceStart(&level, 1, &level, 1);
    const std::vector<int16_t> take = square(100, 10000);
    const int before = CScore::GetInstance().GetQueuedSampleCount();
    feed(take, 0, take.size() / 2);
    EXPECT_EQ(CScore::GetInstance().GetQueuedSampleCount(), before);
    CScore::GetInstance().SentenceEnd();
}

TEST_F(Score, referenceLevelsThatOverflowScoreNothing) {
    // 1e300 squared is beyond the largest double, about 1.8e308, so sums of squares become
    // infinite. The score must still come out as a plain 0.
    const std::vector<double> huge(5, 1e300);
    CScore::GetInstance().SentenceStart(huge.data(), 5, huge.data(), 5);
    EXPECT_EQ(CScore::GetInstance().SentenceEnd(), 0);
}

// An open sentence must be ended or reset before the next one starts. The pattern is the text of
// the assertion.
TEST(ScoreDeathTest, openingASentenceWhileOneIsOpenStops) {
    EXPECT_DEATH(
        {
            const double level = 0.5;
            CScore::GetInstance().SentenceStart(&level, 1, &level, 1);
            CScore::GetInstance().SentenceStart(&level, 1, &level, 1);
        },
        "!m_pdbArtistSpecData");
}

TEST(PcmQueue, peeksAndPopsAcrossChunks) {
    CPcmQueue queue;
    const int16_t first[3] = {1, 2, 3};
    const int16_t second[4] = {4, 5, 6, 7};
    EXPECT_EQ(queue.Push(first, 3), 0);
    EXPECT_EQ(queue.Push(second, 4), 0);
    EXPECT_EQ(queue.GetNodeCount(), 2);
    int16_t out[8] = {};
    // Asking for 8 of 7 samples returns 1 and takes nothing: the count below is still 7, so a
    // request is never partly served.
    EXPECT_EQ(queue.Peek(out, 8), 1);
    EXPECT_EQ(queue.Pop(out, 8), 1);
    EXPECT_EQ(queue.GetQueuedCount(), 7);
    EXPECT_EQ(queue.Peek(out, 5), 0);
    EXPECT_EQ(std::vector<int16_t>(out, out + 5), (std::vector<int16_t>{1, 2, 3, 4, 5}));
    // Takes all of the first chunk and one sample of the second. The emptied chunk is released,
    // and 5, 6 and 7 remain in the other.
    EXPECT_EQ(queue.Pop(out, 4), 0);
    EXPECT_EQ(queue.GetNodeCount(), 1);
    EXPECT_EQ(queue.GetQueuedCount(), 3);
    EXPECT_EQ(queue.GetConsumedTotal(), 4);
    EXPECT_EQ(queue.Peek(out, 3), 0);
    EXPECT_EQ(std::vector<int16_t>(out, out + 3), (std::vector<int16_t>{5, 6, 7}));
    EXPECT_EQ(queue.Pop(out, 3), 0);
    EXPECT_EQ(queue.GetNodeCount(), 0);
    // A queue that was drained completely must accept samples again.
    EXPECT_EQ(queue.Push(first, 3), 0);
    EXPECT_EQ(queue.GetQueuedCount(), 3);
}

TEST(NormalizedCorrelation, isOneForProportionalCurvesAndZeroWithoutEnergy) {
    const double x[3] = {1, 2, 3};
    const double y[3] = {2, 4, 6};
    const double zero[3] = {0, 0, 0};
    // Doubling a curve does not change the result: 28 / sqrt(14 * 56) = 1.
    EXPECT_DOUBLE_EQ(normalized_correlation(x, y, 3), 1.0);
    // A curve of zeros would make the divisor 0; the result is defined as 0 instead of NaN, and
    // likewise for a length of 0.
    EXPECT_EQ(normalized_correlation(x, zero, 3), 0);
    EXPECT_EQ(normalized_correlation(x, y, 0), 0);
    EXPECT_EQ(normalized_correlation(x, x, 3), 1.0);
}
