/*
 * Renders the two-line lyric views into images and checks them by the colour and place of their
 * pixels. Each frame sets the scripted play time, lets the view refresh and takes a picture, in
 * which yellow is the marked text and white the text still to come. The view sits at the window's
 * origin, so positions in the view and in the picture agree. Expected positions come from measured
 * text widths and the lyric's own sung share. The tests cover the alternation of the lines, the
 * count-down, long lines, and lyrics or media that are unusable or gone.
 */
#include "../LyricFixture.h"
#include "../PixelProbe.h"
#include "platform/ui/UiTest.h"

#include "ui/Common/Lyric/MelnoLyricView.h"
#include "ui/Common/Lyric/VLLineLyricView.h"

#include "devservice/content/FixtureLyrics.h"
#include "devservice/content/LyricContainerWriter.h"
#include "platform/graphics/CTLine.h"
#include "platform/graphics/NSAttributedString.h"

#include <cmath>

namespace {

using namespace lyric_fixture;
using pixel_probe::find;
using pixel_probe::isWhitish;
using pixel_probe::isYellowish;

constexpr double kLyricWidth = 375, kLyricHeight = 97;
// The two lines of a 97-high view: the strip is its bottom 55 points.
const CGRect kUpperBand = CGRectMake(0, 42, kLyricWidth, 25);
// The bands do not overlap: the upper one ends at 67 and this one runs from 70 to 97. The
// count-down dots lie above both, at a height of 15.
const CGRect kLowerBand = CGRectMake(0, 70, kLyricWidth, 27);
const CGRect kAll = CGRectMake(0, 0, kLyricWidth, kLyricHeight);

// Works only because the window is black, so that a pixel with any colour was drawn by the view.
bool anyInk(RGBA8 p) {
    return p.r || p.g || p.b;
}

// The width at natural size; MelnoLyricView draws its text 1.5 times as large, so its tests
// multiply by that.
double textWidth(const std::string& text) {
    return CTLine::createWithAttributedString(NSAttributedString(text))->width();
}

class TwoLineLyricViewTest : public UiTest {
protected:
    void SetUp() override {
        UiTest::SetUp();
        window->setBackgroundColor(UIColor::blackColor());
        media = std::make_shared<ScriptedMedia>();
    }

    template <class View> std::shared_ptr<View> show(const std::shared_ptr<CLyricInfo>& lyric) {
        auto view = std::make_shared<View>(CGRectMake(0, 0, kLyricWidth, kLyricHeight));
        view->SetLyricInfo(lyric);
        view->SetMedia(media);
        window->addSubview(view);
        return view;
    }
    // The frame after the view's refresh at play time t.
    std::shared_ptr<UIImage> frameAt(uint32_t t) {
        // A test drops the media while the view is still showing, and goes on taking frames.
        if (media)
            media->time = t;
        advance(0.03);
        return frame();
    }

    std::shared_ptr<ScriptedMedia> media;
};

TEST_F(TwoLineLyricViewTest, sentencesAlternateBetweenTheUpperAndTheLowerLine) {
    auto lyric = kdtx({sentence(1000, 3000, "MMMMMMMM"), sentence(3000, 5000, "WWWWWWWW"),
                       sentence(5000, 7000, "HHHHHHHH"), sentence(7000, 9000, "NNNNNNNN")});
    show<MelnoLyricView>(lyric);
    const bool expectedUpper[] = {true, false, true};
    for (int k = 0; k < 3; ++k) {
        // 2000, 4000 and 6000 are the middles of the first three sentences. The fourth is there so
        // that the third also has a sentence waiting on the other line.
        auto image = frameAt(2000 + 2000 * k);
        SCOPED_TRACE(k);
        EXPECT_EQ(find(*image, kUpperBand, isYellowish).count > 0, expectedUpper[k]);
        EXPECT_EQ(find(*image, kLowerBand, isYellowish).count > 0, !expectedUpper[k]);
        // The next sentence waits, all white, on the other line.
        EXPECT_GT(find(*image, expectedUpper[k] ? kLowerBand : kUpperBand, isWhitish).count, 0);
    }
}

TEST_F(TwoLineLyricViewTest, theSungPartIsYellowUpToTheSungShareOfTheWidth) {
    const std::string text = "MMMMMMMMMM";
    auto lyric = kdtx({sentence(1000, 3000, text), sentence(3000, 5000, "WWWW")});
    show<MelnoLyricView>(lyric);
    for (uint32_t t : {1500u, 2100u, 2700u}) {
        LyricPositionInfo position;
        ASSERT_TRUE(lyric->GetPositionInfo(t, &position));
        // The text starts at 10 and is drawn at 1.5 times its width, so a sung share of 0.25 puts
        // the boundary at 10 + 0.375 times the width. The share comes from the lyric itself, so
        // only the drawing is under test.
        const double boundary = 10 + 1.5 * position.fCurrentPercent * textWidth(text);
        auto image = frameAt(t);
        auto yellow = find(*image, kUpperBand, isYellowish);
        auto white = find(*image, kUpperBand, isWhitish);
        SCOPED_TRACE(t);
        ASSERT_GT(yellow.count, 0);
        ASSERT_GT(white.count, 0);
        EXPECT_LE(yellow.maxX, boundary + 0.5);
        EXPECT_GE(white.minX, boundary - 0.5);
        // The yellow must also come close to the boundary. The 10 points leave room for the gaps
        // in and between the letters, where no ink marks the exact edge.
        EXPECT_GT(yellow.maxX, boundary - 10);
    }
}

TEST_F(TwoLineLyricViewTest, aPauseCountsDownWithTheComingSentenceOnTop) {
    auto lyric = kdtx({sentence(1000, 3000, "MMMM"), sentence(3000, 5000, "WWWW"),
                       sentence(20000, 22000, "HHHH"), sentence(22000, 24000, "NNNN")});
    show<MelnoLyricView>(lyric);
    frameAt(2000);
    frameAt(4000); // the second sentence is on the lower line now
    auto dots = [](const UIImage& image) {
        int count = 0;
        for (int i = 0; i < 6; ++i) {
            // Dot centres are 20 points apart from x = 15, and the factor 2 turns points into
            // pixels. Six places are probed though four dots are the most expected, so a surplus
            // dot would be counted too.
            RGBA8 p = image.pixelAt(static_cast<int>((15 + 20 * i) * 2), 15 * 2);
            if (std::abs(p.r - 97) <= 2 && std::abs(p.g - 122) <= 2 && std::abs(p.b - 214) <= 2)
                ++count;
        }
        return count;
    };
    // The sentence starts at 20000, so 16000 leaves four seconds and shows four dots, and each
    // later second takes one away. Five seconds before the start, and in the last 100 ms, there
    // are none.
    const std::pair<uint32_t, int> stages[] = {{15000, 0}, {16000, 4}, {17000, 3},
                                               {18000, 2}, {19000, 1}, {19900, 0}};
    for (auto [t, expected] : stages) {
        auto image = frameAt(t);
        SCOPED_TRACE(t);
        EXPECT_EQ(dots(*image), expected);
        if (expected > 0) { // the coming sentence waits on the upper line, not yet sung
            EXPECT_GT(find(*image, kUpperBand, isWhitish).count, 0);
        }
        // Nothing is being sung during the pause, so no yellow may be left over from the second
        // sentence.
        EXPECT_EQ(find(*image, kAll, isYellowish).count, 0);
    }
}

TEST_F(TwoLineLyricViewTest, aLongLineScrollsInMelnoAndShrinksInTheLineView) {
    // The strip's width before the 1.5 scaling: 365 / 1.5, cut to 243. The text is then chosen to
    // be about 1.5 * 243 = 364.5 wide at natural size.
    const double d = std::trunc((kLyricWidth - 10) / 1.5);
    const int n = static_cast<int>(std::lround(1.5 * d / textWidth("M")));
    const std::string text(n, 'M');
    const double w = textWidth(text);
    // The text must be too wide for the strip when enlarged, yet fit at natural size. If an M were
    // 15 wide, 24 of them would make 360, between 243 and 365.
    ASSERT_GT(w, d);
    ASSERT_LT(w, kLyricWidth - 10);
    auto lyric = kdtx({sentence(1000, 1000 + 100 * n, text), sentence(1000 + 100 * n, 2000 + 100 * n, "WW")});
    // Each letter lasts 100 ms, so this is 1 ms past nine tenths of the sentence; with 24 letters
    // it is 3161.
    const uint32_t t = 1000 + 100 * n * 9 / 10 + 1;
    LyricPositionInfo position;
    ASSERT_TRUE(lyric->GetPositionInfo(t, &position));
    ASSERT_NEAR(position.fCurrentPercent, 0.9, 0.02);

    auto melno = show<MelnoLyricView>(lyric);
    auto image = frameAt(t);
    // The sung point stands at three quarters of the strip, counted from where the line began.
    const double origin = 10 / 1.5;
    // With d = 243 this is 1.5 * 182.25 + 10, about 283.4.
    EXPECT_NEAR(find(*image, kUpperBand, isYellowish).maxX, 1.5 * (0.75 * d + origin), 1.0);
    // Both views use the same frame, so the first must go before the second is pictured.
    melno->removeFromSuperview();

    show<VLLineLyricView>(lyric);
    image = frameAt(t);
    auto yellow = find(*image, kUpperBand, isYellowish);
    // The whole line is marked, at its natural size.
    EXPECT_NEAR(yellow.minX, 10, 3);
    EXPECT_NEAR(yellow.maxX, 10 + w, 3);
    EXPECT_EQ(find(*image, kUpperBand, isWhitish).count, 0);
}

TEST_F(TwoLineLyricViewTest, nothingIsDrawnWithoutALyricAndNothingIsAskedOfTheMedia) {
    auto empty = std::make_shared<CLyricInfo>(false); // nothing stored
    ASSERT_EQ(empty->GetLyricType(), -1);
    show<MelnoLyricView>(empty);
    auto image = frameAt(2000);
    EXPECT_EQ(media->timeAsked, 0);
    EXPECT_EQ(find(*image, kAll, anyInk).count, 0);
}

TEST_F(TwoLineLyricViewTest, badLyricsAndGoneObjectsDrawNothing) {
    // A container whose stream does not inflate.
    auto bytes = content::LyricContainerWriter::Write(content::LyricContainerWriter::kLrc,
                                                      std::vector<uint8_t>(200, 'x'));
    // The first eight bytes stay as written; each byte after them is changed.
    for (size_t i = 8; i < bytes.size(); ++i)
        bytes[i] ^= 0x5A;
    auto broken = std::make_shared<CLyricInfo>(false);
    broken->LoadFromMemory(bytes.data(), static_cast<uint32_t>(bytes.size()));
    auto view = show<VLLineLyricView>(broken);
    EXPECT_EQ(find(*frameAt(2000), kAll, anyInk).count, 0);

    // A sentence without readable text keeps its line empty; the next is still shown.
    auto lyric =
        kdtx({sentence(1000, 3000, content::FixtureLyrics::InvalidText()), sentence(3000, 5000, "WWWW")});
    view->SetLyricInfo(lyric);
    auto image = frameAt(2000);
    // At 2000 the unreadable sentence is the current one, so it still takes the upper line and
    // leaves it blank, while the next one keeps its place below.
    EXPECT_EQ(find(*image, kUpperBand, anyInk).count, 0);
    EXPECT_GT(find(*image, kLowerBand, isWhitish).count, 0);

    // The lyric and then the media object go away while the view refreshes.
    lyric.reset();
    EXPECT_EQ(find(*frameAt(2500), kAll, anyInk).count, 0);
    auto other = kdtx({sentence(1000, 3000, "MMMM")});
    view->SetLyricInfo(other);
    EXPECT_GT(find(*frameAt(2000), kUpperBand, anyInk).count, 0);
    media.reset();
    EXPECT_EQ(find(*frameAt(2000), kAll, anyInk).count, 0);
}

TEST_F(TwoLineLyricViewTest, stoppingDropsThePreparedLinesAndTheMedia) {
    auto lyric =
        kdtx({sentence(1000, 3000, "MMMM"), sentence(3000, 5000, "WWWW"), sentence(5000, 7000, "HHHH")});
    auto view = show<MelnoLyricView>(lyric);
    frameAt(4000);
    EXPECT_EQ(view->preparedLineCount(), 3u);
    view->StopRefresh();
    EXPECT_FALSE(view->isRefreshing());
    EXPECT_EQ(view->preparedLineCount(), 0u);
    // Earlier frames have already asked for the time, so the count is compared with this value,
    // not with 0.
    int asked = media->timeAsked;
    frameAt(4500);
    EXPECT_EQ(media->timeAsked, asked);
    // Stopping dropped the media, so it has to be set again after the restart. WWWW is the second
    // sentence, yet it is expected on the upper line, because the alternation starts from the
    // first sentence drawn.
    view->StartRefresh();
    view->SetMedia(media);
    // The sentence current at the first drawing stays on the upper line.
    EXPECT_GT(find(*frameAt(4500), kUpperBand, isYellowish).count, 0);
}

} // namespace
