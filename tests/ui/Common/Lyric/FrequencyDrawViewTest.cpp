/*
 * Plays lyrics through the pitch band and checks the bars it paints, the pitch marker's movement
 * and the sentence scores it reports. A test sets the play time, feeds recorded sound to the
 * shared CScore and lets the band refresh once; starting and scoring a sentence are jobs put on a
 * StepQueue, which the test answers at once or holds back to create awkward orders. Results come
 * back through the delegate, the band's own counters and pixels of the rendered frame. The band
 * holds its lyric weakly, so a test has to keep the lyric alive for as long as it should be drawn.
 */
#include "../LyricFixture.h"
#include "../PixelProbe.h"
#include "../StepQueue.h"
#include "platform/ui/UiTest.h"

#include "ui/Common/Lyric/VLFrequencyDrawView.h"

#include "devservice/content/FixtureLyrics.h"
#include "devservice/content/LyricContainerWriter.h"
#include "devservice/content/ScoringFixture.h"
#include "media/Core/AudioScoreCalculate/Score/CScore.h"
#include "platform/graphics/UIImage.h"
#include "platform/ui/UIImageView.h"
#include "platform/ui/UILabel.h"

#include <cmath>

namespace {

using namespace lyric_fixture;

constexpr double kH = 150;

// Keeps just the latest marker report, but the sentence points in the order they arrive, so that
// skipped or repeated reports show up.
class RecordingDelegate : public VLFrequencyDrawViewDelegate {
public:
    void didVernierChangedInLine(bool inLine, double top) override {
        lastInLine = inLine;
        lastTop = top;
    }
    void didUpdatePoint(int32_t point) override { points.push_back(point); }

    bool lastInLine = false;
    double lastTop = 0;
    std::vector<int32_t> points;
};

// The drawing view, with the rectangle of each drawing kept.
class ProbedBand : public VLFrequencyDrawView_Draw {
public:
    using VLFrequencyDrawView_Draw::VLFrequencyDrawView_Draw;
    void drawRect(CGRect rect) override {
        // The rectangle is noted before the real drawing, so a drawing is recorded whatever the
        // base class does with it.
        drawnRects.push_back(rect);
        VLFrequencyDrawView_Draw::drawRect(rect);
    }
    std::vector<CGRect> drawnRects;
};

class FrequencyDrawViewTest : public UiTest {
protected:
    void SetUp() override {
        UiTest::SetUp();
        window->setBackgroundColor(UIColor::blackColor());
        media = std::make_shared<ScriptedMedia>();
        queue = std::make_shared<StepQueue>();
        delegate = std::make_shared<RecordingDelegate>();
    }
    void TearDown() override {
        // Drops the fixture's reference before the base class tears down the window, so the band
        // does not outlive it through this member.
        band.reset();
        UiTest::TearDown();
    }

    // Builds a new band for each call, with lyric, media and delegate in place before start. The
    // caller removes an earlier band from the window itself. With recalculate false the band is to
    // use stored scores instead of scoring again.
    void showBand(const std::shared_ptr<CLyricInfo>& lyric, bool recalculate = true) {
        band = std::make_shared<ProbedBand>(CGRectMake(0, 0, UIScreen::mainScreen().bounds().size.width, kH),
                                            queue);
        band->setLyric(lyric, recalculate);
        band->setMediaInterface(media);
        band->setDelegate(delegate);
        window->addSubview(band);
        band->start();
    }
    // One refresh of the band at play time t, with the scorer fed the take up to t.
    void frameAt(uint32_t t) {
        // Play time and sound are set before the clock moves, because the refresh set off by
        // advance reads both. The play time is independent of the 30 ms the clock moves by.
        if (media)
            media->time = t;
        feedTo(t);
        advance(0.03);
        platform::Compositor::shared().renderFrameNow();
    }
    void feedTo(uint32_t t) {
        if (take.empty())
            return;
        // The take has two samples per frame at 44100 frames a second, so t = 1000 gives 44100
        // frames, or 88200 samples. Widening t first matters: a 32-bit product would overflow
        // beyond about 97 s. The end is capped at the length of the take.
        const size_t end = std::min(take.size() / 2, size_t(t) * 44100 / 1000);
        // Sound goes in forwards only. An earlier or equal time adds nothing, so a test that
        // starts the take again has to set fedFrames back to 0.
        if (end > fedFrames) {
            CScore::GetInstance().AddPcm(take.data() + 2 * fedFrames,
                                         static_cast<int>(2 * (end - fedFrames)));
            fedFrames = end;
        }
    }
    // Refreshes every 30 ms from one time to another, answering the queue at once.
    void playThrough(uint32_t from, uint32_t to) {
        // The end time gets a refresh only if it lies a multiple of 30 ms after the start.
        for (uint32_t t = from; t <= to; t += 30) {
            frameAt(t);
            queue->runAll();
        }
    }
    double vernierLevelTop(int64_t v, int64_t range = 40) const {
        // Levels span the band from nine tenths of its height up to one tenth. With a range of 40,
        // level 0 is at 15 + 120 = 135, level 10 at 105, level 25 at 60 and level 40 at 15.
        return std::trunc(kH / 10 + 0.8 * kH * double(range - v) / range);
    }

    std::shared_ptr<ScriptedMedia> media;
    std::shared_ptr<StepQueue> queue;
    std::shared_ptr<RecordingDelegate> delegate;
    std::shared_ptr<ProbedBand> band;
    std::vector<int16_t> take;
    size_t fedFrames = 0;
    // The band holds its lyric weakly; this keeps the ones a test makes in passing.
    std::shared_ptr<CLyricInfo> kept;
};

// The band's vertical range: the lyric's highest pitch minus its lowest, at least 40.
int64_t rangeOf(CLyricInfo& lyric) {
    // The pitches are widened before the subtraction. The floor of 40 also keeps the range above
    // zero when all notes have the same pitch, as vernierLevelTop divides by it.
    return std::max<int64_t>(40, int64_t(lyric.GetMaxPitch()) - int64_t(lyric.GetMinPitch()));
}

// The scoring fixture's song, with notes to show: the band scores only while
// it has words in view.
std::shared_ptr<CLyricInfo> scoringLyric(const content::ScoringFixture& fixture) {
    auto sentences = fixture.Body().sentences;
    for (auto& s : sentences)
        if (s.words.empty())
            s.words =
                content::KdtxWriter::EvenWords(s, std::max<uint32_t>(1, uint32_t(s.text.size() / 2)), 50);
    return kdtx(sentences, fixture.Body().referenceScale);
}

TEST_F(FrequencyDrawViewTest, aWordIsABarAtItsTimeLengthAndPitch) {
    UIScreen::mainScreen().setProfile({{320, 568}, 2});
    window->setFrame(UIScreen::mainScreen().bounds());
    // A word at t + 1000 of 500 ms (pitch 50, value 25) between lower neighbours.
    auto s = sentence(0, 6000, "ABCDE");
    s.words = {word(1, 0, 1000, 30), word(1, 1000, 3000, 30), word(1, 3000, 3500, 50),
               word(1, 3500, 5000, 30), word(1, 5000, 6000, 30)};
    showBand(kept = kdtx({s}));
    frameAt(2000);
    auto image = frame();
    // A bar is 4 points high and centred on its level, hence the 2 points off. With a range of 40
    // that is 60 - 2 = 58.
    const double top = vernierLevelTop(25, rangeOf(*kept)) - 2;
    // Bars fade from full at x 65, where the play time is, to nothing at the right edge, 320. This
    // one starts at 165, so it has 155 / 255, about 0.61, of its colour, and green 211 becomes
    // 128.
    const double alpha = (320.0 - 165) / (320 - 65);
    const RGBA8 expected{static_cast<uint8_t>(std::lround(7 * alpha)),
                         static_cast<uint8_t>(std::lround(211 * alpha)),
                         static_cast<uint8_t>(std::lround(127 * alpha)), 255};
    auto bar = pixel_probe::find(*image, CGRectMake(100, top - 5, 220, 14), [](RGBA8 p) { return p.g > 20; });
    // One millisecond is 0.1 points: 1000 ms ahead is 65 + 100 = 165. The 500 ms make 50 points,
    // less 1 that separates the bar from the next.
    EXPECT_NEAR(bar.minX, 165, 0.5);
    EXPECT_NEAR(bar.maxX, 165 + 49, 0.5);
    EXPECT_NEAR(bar.minY, top, 0.5);
    EXPECT_NEAR(bar.maxY, top + 4, 0.5);
    // The image has two pixels to a point, so the coordinates are doubled.
    expectColor(image->pixelAt(190 * 2, static_cast<int>(top + 2) * 2), expected, 2);

    // The band reaches 650 ms back: a bar at t - 640 starts at x 1; ahead, a
    // bar at t + 2440 starts at x 309, nearly faded out.
    auto edges = sentence(0, 9000, "ABC");
    edges.words = {word(1, 1300, 2000, 50), word(1, 2000, 4400, 30), word(1, 4400, 9000, 50)};
    band->removeFromSuperview();
    showBand(kept = kdtx({edges}));
    frameAt(1940);
    auto left = pixel_probe::find(*frame(), CGRectMake(0, top - 5, 40, 14), [](RGBA8 p) { return p.g > 20; });
    EXPECT_NEAR(left.minX, 1, 0.5);
    frameAt(1960);
    auto right =
        pixel_probe::find(*frame(), CGRectMake(290, top - 5, 30, 14), [](RGBA8 p) { return p.g > 3; });
    EXPECT_NEAR(right.minX, 309, 0.5);
}

TEST_F(FrequencyDrawViewTest, theVernierStepsTowardsTheLevelAndIgnoresSmallChanges) {
    const std::pair<int64_t, int64_t> steps[] = {{10, 40}, {40, 41}, {40, 42}, {40, 39},
                                                 {40, 34}, {40, 35}, {0, 10}};
    // A change of 1 is ignored, a change of 2 to 5 is taken whole, and a larger one is cut to 5:
    // 10 towards 40 gives 15, 40 towards 34 gives 35.
    const int64_t expected[] = {15, 40, 42, 40, 35, 35, 5};
    for (size_t i = 0; i < std::size(steps); ++i)
        EXPECT_EQ(VLFrequencyDrawView_Draw::smoothedLevel(steps[i].first, steps[i].second), expected[i]) << i;

    showBand(kept = kdtx({sentence(0, 20000, "ABCDEFGHIJ", 50)}));
    auto vernierTop = [&] { return band->vernierImageView()->frame().origin.y; };
    media->level = 9; // reads 10
    frameAt(1000);
    // The marker starts from 0 and moves 5 per refresh, so it takes two refreshes to reach 10.
    frameAt(1030);
    const int64_t range = rangeOf(*kept);
    EXPECT_EQ(vernierTop(), vernierLevelTop(10, range) - 14);
    media->level = 34; // reads 40
    for (int64_t level : {15, 20, 25, 30, 35, 40, 40}) {
        // The play time stands still during the loop. The marker moves on all the same, since its
        // steps are counted by refresh, and it stays at 40 once there.
        frameAt(1060);
        EXPECT_EQ(vernierTop(), vernierLevelTop(level, range) - 14) << level;
        EXPECT_EQ(delegate->lastTop, vernierTop());
    }
}

TEST_F(FrequencyDrawViewTest, theVernierPictureAndTheInLineFlagFollowTheDistanceToTheNote) {
    struct Case {
        uint32_t pitch;
        const char* picture;
        bool inLine;
    };
    // The level settles at 40; d is the distance to the note's pitch.
    const Case cases[] = {
        {59, "recordWordVernierGreen.png", true},   {60, "recordWordVernierYellow.png", true},
        {69, "recordWordVernierYellow.png", true},  {70, "recordWordVernierYellow.png", false},
        {99, "recordWordVernierYellow.png", false}, {100, "recordWordVernierRed.png", false}};
    media->level = 34;
    for (const Case& c : cases) {
        showBand(kept = kdtx({sentence(0, 20000, "ABCD", c.pitch)}));
        // Eight refreshes bring the level from 0 to 40 in steps of 5; ten leave some to spare.
        for (int i = 0; i < 10; ++i)
            frameAt(1000 + 30 * i);
        SCOPED_TRACE(c.pitch);
        EXPECT_EQ(band->vernierImageView()->image(), UIImage::imageNamed(c.picture));
        EXPECT_EQ(delegate->lastInLine, c.inLine);
        // Between notes the picture is green and the singer is not in line.
        band->removeFromSuperview();
    }
}

TEST_F(FrequencyDrawViewTest, aSentenceLeftWhileItsStartIsQueuedIsScoredBeforeTheNextOpens) {
    content::ScoringFixture fixture;
    showBand(kept = scoringLyric(fixture));
    frameAt(1500); // sentence 1 opens
    // The id is -2 while a queued job has not been answered, -1 when no sentence is open, and
    // otherwise the number of the open sentence.
    EXPECT_EQ(band->lastSentenceId(), -2);
    frameAt(4500); // the play time is in sentence 2 before the start's answer
    EXPECT_EQ(band->lastSentenceId(), -2);
    queue->runNext();
    EXPECT_EQ(band->lastSentenceId(), 1); // the sentence opened, not the current one
    // The play time is past sentence 1 by now, so this refresh queues its scoring. Sentence 2 has
    // to wait until that job is answered.
    frameAt(4530);
    EXPECT_EQ(band->lastSentenceId(), -2);
    queue->runNext();
    EXPECT_EQ(band->lastSentenceId(), -1);
    // Nothing was fed to the scorer, yet the sentence is reported once, so a sentence that was
    // opened is also closed in the delegate's count.
    EXPECT_EQ(delegate->points.size(), 1u);
    EXPECT_TRUE(band->sentencePoints()[1].scored);
    frameAt(4560);
    queue->runNext();
    EXPECT_EQ(band->lastSentenceId(), 2);
}

TEST_F(FrequencyDrawViewTest, aQueuedStartScoresFromItsOwnCopyWhenTheLyricIsGone) {
    content::ScoringFixture fixture;
    // Held by this local pointer and not by kept, so that the reset below really ends the lyric's
    // life.
    auto lyric = scoringLyric(fixture);
    showBand(lyric);
    frameAt(1500);
    ASSERT_EQ(queue->pending(), 1u);
    lyric.reset(); // the sing screen dropped the lyric store
    queue->runNext();
    EXPECT_TRUE(CScore::GetInstance().IsActive());
    EXPECT_EQ(band->lastSentenceId(), 1);
    frameAt(1530); // no lyric: nothing more happens
    EXPECT_EQ(queue->pending(), 0u);
    // The scorer is shared by the whole process and was left active by the queued start, so it is
    // cleared before another test uses it.
    CScore::GetInstance().Reset();
}

TEST_F(FrequencyDrawViewTest, aSkippedSentenceKeepsTheEarlierPointsInTheTotal) {
    content::ScoringFixture fixture;
    take = fixture.Take();
    showBand(kept = scoringLyric(fixture));
    playThrough(0, 3000);
    frameAt(3230); // sentence 1 closes a window past its end, but its answer is held
    ASSERT_EQ(band->lastSentenceId(), -2);
    // These refreshes run without answering the queue, up to 5090 ms. The held job keeps the band
    // from opening sentence 2 until its time is over.
    for (uint32_t t = 3260; t <= 5090; t += 30)
        frameAt(t); // sentence 2 passes meanwhile
    queue->runAll();
    playThrough(5120, 7400);
    ASSERT_EQ(delegate->points.size(), 3u); // sentences 0, 1 and 3
    EXPECT_FALSE(band->sentencePoints()[2].scored);
    EXPECT_GT(delegate->points[1], 0);
    EXPECT_GT(delegate->points[2], 0);
    // Summing the three reports shows that the gap at sentence 2 neither clears the total nor adds
    // to it.
    EXPECT_EQ(band->getTotalPoint(), delegate->points[0] + delegate->points[1] + delegate->points[2]);
}

// Frames come at the display's pace, not at sentence ends: a sentence sung to
// its end gets its whole score whatever the period and phase of the frames.
TEST_F(FrequencyDrawViewTest, aSentenceSungToItsEndScoresWholeWhateverThePhaseOfTheFrames) {
    content::ScoringFixture fixture;
    const struct {
        // The play time moves by period from phase, while the display clock still moves 30 ms per
        // refresh. Periods such as 23 and 17 make the refreshes fall at different distances from
        // the sentence ends.
        uint32_t period, phase;
    } paces[] = {{30, 0}, {23, 0}, {23, 11}, {17, 9}, {16, 15}};
    for (const auto& pace : paces) {
        take = fixture.Take();
        // The take starts again with each pace. Without this the new band would get no sound, as
        // feedTo would think it had all been fed.
        fedFrames = 0;
        showBand(kept = scoringLyric(fixture));
        for (uint32_t t = pace.phase; t <= 11400; t += pace.period) {
            frameAt(t);
            queue->runAll();
        }
        for (const auto& expected : fixture.Expectations())
            EXPECT_EQ(band->sentencePoints()[expected.sentenceIndex].point, uint32_t(expected.score))
                << "sentence " << expected.sentenceIndex << " at " << pace.period << " ms from " << pace.phase;
        band->removeFromSuperview();
    }
}

TEST_F(FrequencyDrawViewTest, aReplayReportsTheStoredScoresAndTotal) {
    content::ScoringFixture fixture;
    take = fixture.Take();
    auto lyric = scoringLyric(fixture);
    showBand(lyric);
    playThrough(0, 11400);
    const auto scored = delegate->points;
    const int64_t total = band->getTotalPoint();
    ASSERT_GE(scored.size(), 6u);
    EXPECT_GT(total, 0);
    int64_t sum = 0;
    for (int32_t p : scored)
        sum += p;
    EXPECT_EQ(total, sum);

    band->stop();
    delegate->points.clear();
    // With no sound to feed, the second run cannot earn its points again, so equal reports must
    // come from the stored scores.
    take.clear();
    band->setLyric(lyric, false);
    band->start();
    playThrough(0, 11400);
    // A replay has nothing to work out, so it queues no scoring job.
    EXPECT_EQ(queue->pending(), 0u);
    EXPECT_EQ(delegate->points, scored);
    EXPECT_EQ(band->getTotalPoint(), total);
}

TEST_F(FrequencyDrawViewTest, anLrcLyricShowsTheLabelAndStillCountsItsSentences) {
    const std::string text = content::FixtureLyrics::LrcText(10);
    auto bytes = content::LyricContainerWriter::Write(content::LyricContainerWriter::kLrc,
                                                      std::vector<uint8_t>(text.begin(), text.end()));
    auto lyric = std::make_shared<CLyricInfo>(false);
    lyric->LoadFromMemory(bytes.data(), static_cast<uint32_t>(bytes.size()));
    // Makes the comparison of totals below mean something; with an empty lyric it would pass as 0
    // equals 0.
    ASSERT_GT(lyric->GetSentenceCount(), 0u);
    showBand(lyric);
    // showBand did call start, but a lyric that cannot be scored leaves the band standing still
    // with its label in view.
    EXPECT_FALSE(band->isRunning());
    EXPECT_FALSE(band->textLabel()->isHidden());
    EXPECT_EQ(band->textLabel()->text(), "该歌曲暂不支持打分！");
    EXPECT_EQ(band->getTotalNum(), lyric->GetSentenceCount());
    EXPECT_EQ(band->getTotalPoint(), 0);
}

TEST_F(FrequencyDrawViewTest, onlyTheBandIsMarkedForDisplay) {
    showBand(kept = kdtx({sentence(0, 5000, "ABCD")}));
    frameAt(1000);
    // Drawings up to here are dropped, because a new view's first one may cover more than a
    // refresh asks for.
    band->drawnRects.clear();
    frameAt(1030);
    frameAt(1060);
    ASSERT_FALSE(band->drawnRects.empty());
    // The lowest level lies at 0.9 of the height, 135 points, and the marker is centred on its
    // level, so half its picture reaches below that. A shorter rectangle would leave traces of the
    // marker behind.
    const double vernierHalf = UIImage::imageNamed("recordWordVernierRed.png")->size().height / 2;
    for (const CGRect& rect : band->drawnRects)
        EXPECT_EQ(rect, CGRectMake(0, 0, 375, 0.9 * kH + vernierHalf));
}

TEST_F(FrequencyDrawViewTest, badLyricsAndGoneObjectsNeitherCrashNorDraw) {
    // The window is black, so any channel above zero is something the band has painted.
    auto anyInk = [](RGBA8 p) { return p.r || p.g || p.b; };
    const CGRect bars = CGRectMake(80, 0, 290, 130); // right of the vernier
    // Empty sentences, zero-length words and pitches far above 100.
    auto odd = sentence(0, 8000, "ABCD");
    // The word at 1000 has no length, and the pitch 4000000000 fits an unsigned 32-bit number but
    // not a signed one. This part has no checks of its own: it passes by running to the end.
    odd.words = {word(1, 1000, 1000, 50), word(1, 1000, 2000, 4000000000u), word(1, 2000, 3000, 101),
                 word(1, 3000, 8000, 50)};
    auto empty = sentence(8000, 9000, "");
    empty.words.clear();
    auto lyric = kdtx({odd, empty, sentence(9000, 12000, "XY")});
    showBand(lyric);
    for (uint32_t t = 0; t < 12500; t += 300) {
        frameAt(t);
        queue->runAll();
    }
    // A lyric that does not parse draws nothing.
    auto broken = std::make_shared<CLyricInfo>(true);
    std::vector<uint8_t> junk(64, 0xEE);
    broken->LoadFromMemory(junk.data(), static_cast<uint32_t>(junk.size()));
    band->removeFromSuperview();
    showBand(broken);
    frameAt(1000);
    EXPECT_EQ(pixel_probe::find(*frame(), bars, anyInk).count, 0);

    // The lyric and then the media go away mid-run.
    lyric = kdtx({sentence(0, 5000, "ABCD")});
    band->removeFromSuperview();
    showBand(lyric);
    frameAt(1000);
    // Proves that the band was painting this lyric, so that the zero after the reset is due to the
    // lost lyric and not to an empty view.
    EXPECT_GT(pixel_probe::find(*frame(), bars, anyInk).count, 0);
    lyric.reset();
    frameAt(1030);
    EXPECT_EQ(pixel_probe::find(*frame(), bars, anyInk).count, 0);
    // frameAt leaves out the play time from here on, and the band has to get through a refresh
    // with both of its sources gone.
    media.reset();
    frameAt(1060);
    queue->runAll();
}

TEST_F(FrequencyDrawViewTest, theOuterViewDrawsItsBackgroundAndPassesCallsOn) {
    window->setBackgroundColor(UIColor::blackColor());
    auto outer = std::make_shared<VLFrequencyDrawView>(CGRectMake(0, 0, 375, kH), queue);
    window->addSubview(outer);
    auto image = frame();
    // x 20 is left of the play position at 65, and y 5 is above the first level line. White at 0.2
    // over black gives 255 * 0.2 = 51, while x 200 on the same height stays black.
    expectColor(image->pixelAt(20 * 2, 5 * 2), {51, 51, 51, 255}, 2); // the past strip, white at 0.2
    expectColor(image->pixelAt(200 * 2, 5 * 2), {0, 0, 0, 255}, 2);
    // A level line at h / 10, white at 0.4 over the half-black band.
    expectColor(image->pixelAt(200 * 2, 15 * 2), {102, 102, 102, 255}, 2);
    auto lyric = kdtx({sentence(0, 5000, "ABCD")});
    outer->setLyric(lyric, true);
    // The lyric has one sentence, so a total of 1 shows that the call reached the inner view.
    EXPECT_EQ(outer->getTotalNum(), 1);
    outer->setMediaInterface(media);
    outer->start();
    EXPECT_TRUE(outer->drawPlace()->isRunning());
    outer->stop();
    EXPECT_FALSE(outer->drawPlace()->isRunning());
}

} // namespace
