#include "../LyricFixture.h"
#include "../PixelProbe.h"
#include "platform/ui/UiTest.h"

#include "ui/Common/Lyric/VLFullScreenLyricView.h"
#include "ui/Common/Lyric/VLLyricLabel.h"

#include "devservice/content/FixtureLyrics.h"
#include "devservice/content/LyricContainerWriter.h"
#include "platform/graphics/CTLine.h"
#include "platform/graphics/NSAttributedString.h"

#include <cmath>
#include <string>

namespace {

using namespace lyric_fixture;

// A line's text, type and line number; a number of 0 is not compared.
struct LineState {
    std::string text;
    int type;
    int32_t number = 0;
    // A zero on either side matches any number, so this is not a true equality: {"A", 1, 4} and
    // {"A", 1, 5} differ, yet both equal {"A", 1, 0}.
    bool operator==(const LineState& o) const {
        return text == o.text && type == o.type && (number == 0 || o.number == 0 || number == o.number);
    }
};

std::ostream& operator<<(std::ostream& out, const LineState& s) {
    return out << "{" << s.text << ", " << s.type << ", " << s.number << "}";
}

class FullScreenLyricViewTest : public UiTest {
protected:
    void SetUp() override {
        UiTest::SetUp();
        window->setBackgroundColor(UIColor::blackColor());
        media = std::make_shared<ScriptedMedia>();
    }
    std::shared_ptr<VLFullScreenLyricView> show(const std::shared_ptr<CLyricInfo>& lyric) {
        auto view = std::make_shared<VLFullScreenLyricView>(CGRectMake(0, 100, 375, 300));
        view->SetLyricInfo(lyric);
        view->SetMedia(media);
        window->addSubview(view);
        return view;
    }
    // The time has to be set before the clock runs, because the view reads it while refreshing. It
    // then stands still through a later advance(), so an animation can finish without the song
    // moving on.
    void refreshAt(uint32_t t) {
        media->time = t;
        advance(0.05);
    }
    static std::vector<LineState> states(const VLFullScreenLyricView& view,
                                         std::initializer_list<int> numbers) {
        std::vector<LineState> result;
        for (int n : numbers) {
            const auto& label = view.line(n);
            result.push_back(
                {label->lyricString().value_or("<none>"), label->lineType(), label->lineIndex()});
        }
        return result;
    }

    std::shared_ptr<ScriptedMedia> media;
};

TEST_F(FullScreenLyricViewTest, theWordModeFillsTheMiddleLineAndRollsAtTheSentencesEnd) {
    auto lyric =
        kdtx({sentence(1000, 3000, "AAAA"), sentence(3500, 5500, "BBBB"), sentence(5500, 7500, "CCCC"),
              sentence(7500, 9000, "DDDD"), sentence(9000, 11000, "EEEE"), sentence(11000, 13000, "FFFF")});
    auto view = show(lyric);
    ASSERT_TRUE(view->isWordByWordLyric());
    refreshAt(1000);
    EXPECT_EQ(states(*view, {4, 5, 6, 7}),
              (std::vector<LineState>{{"AAAA", 2, 4}, {"BBBB", 1, 5}, {"CCCC", 1, 6}, {"DDDD", 1, 7}}));
    refreshAt(2000);
    EXPECT_NEAR(view->line(4)->hightPercent(), 0.5, 0.01);
    refreshAt(2990);
    EXPECT_EQ(view->line(4)->lineType(), 2);
    EXPECT_EQ(view->line(3)->lineType(), 1);
    // The play time reaches the end of the sung sentence: the stack rolls.
    const auto oldFive = view->line(5);
    // AAAA ends at 3000 but BBBB starts only at 3500, so the roll follows the end of the old
    // sentence, not the start of the new one.
    refreshAt(3000);
    advance(0.1); // the roll animation ends
    EXPECT_EQ(view->line(4), oldFive);
    EXPECT_EQ(
        states(*view, {3, 4, 5, 6, 7}),
        (std::vector<LineState>{{"AAAA", 1, 3}, {"BBBB", 2, 5}, {"CCCC", 1, 5}, {"DDDD", 1, 6}, {"", 1, 7}}));
    // The coming sentence waits in the middle at percent 0 until it starts.
    refreshAt(3100);
    EXPECT_EQ(view->line(4)->hightPercent(), 0);
    EXPECT_EQ(view->sentenceID(), 0);
    // Once it is current the bottom line is refilled.
    refreshAt(3600);
    EXPECT_EQ(view->sentenceID(), 1);
    EXPECT_EQ(view->line(7)->lyricString(), "EEEE");
    refreshAt(4500);
    // The middle label's stored number is 4 again, and 4500 is halfway through 3500 to 5500.
    EXPECT_EQ(states(*view, {4}), (std::vector<LineState>{{"BBBB", 2, 4}}));
    EXPECT_NEAR(view->line(4)->hightPercent(), 0.5, 0.01);
}

// The fixture's line-timed song of nine sentences.
std::shared_ptr<CLyricInfo> lrcLyric() {
    const std::string text = content::FixtureLyrics::LrcText(10);
    auto bytes = content::LyricContainerWriter::Write(content::LyricContainerWriter::kLrc,
                                                      std::vector<uint8_t>(text.begin(), text.end()));
    auto lyric = std::make_shared<CLyricInfo>(false);
    lyric->LoadFromMemory(bytes.data(), static_cast<uint32_t>(bytes.size()));
    return lyric;
}

TEST_F(FullScreenLyricViewTest, theSentenceModeRollsAtTheFirstRefreshOfEachSentence) {
    auto lyric = lrcLyric();
    ASSERT_GE(lyric->GetSentenceCount(), 5u);
    auto text = [&](uint32_t i) { return lyric->GetSentence(i)->text.value_or("<none>"); };
    auto at = [&](uint32_t i, uint32_t offset) { return lyric->GetSentence(i)->start + offset; };
    auto view = show(lyric);
    ASSERT_FALSE(view->isWordByWordLyric());
    refreshAt(at(0, 500));
    // The first fill puts the next sentence on lines 5 and 6.
    EXPECT_EQ(states(*view, {4, 5, 6, 7}),
              (std::vector<LineState>{{text(0), 3, 4}, {text(1), 1, 5}, {text(1), 1, 6}, {text(2), 1, 7}}));
    refreshAt(at(0, 550)); // rolls at once
    advance(0.3);
    EXPECT_EQ(states(*view, {3, 4, 5, 6, 7}),
              (std::vector<LineState>{
                  {text(0), 1, 3}, {text(1), 3}, {text(1), 1, 5}, {text(2), 1, 6}, {"", 1, 7}}));
    refreshAt(at(1, 100)); // sentence 1 is current: line 7 is refilled with sentence 3
    EXPECT_EQ(view->sentenceID(), 1);
    EXPECT_EQ(view->line(7)->lyricString(), text(3));
    refreshAt(at(1, 150)); // and the stack rolls again
    advance(0.3);
    refreshAt(at(1, 500));
    EXPECT_EQ(states(*view, {3, 4, 5, 6}),
              (std::vector<LineState>{{text(1), 1, 3}, {text(1), 3, 4}, {text(2), 1, 5}, {text(3), 1, 6}}));
    refreshAt(at(2, 0));
    EXPECT_EQ(view->sentenceID(), 2);
    EXPECT_EQ(view->line(7)->lyricString(), text(4));
}

TEST_F(FullScreenLyricViewTest, nothingHappensWithoutAUsableLyric) {
    auto empty = std::make_shared<CLyricInfo>(false); // nothing stored
    auto view = show(empty);
    refreshAt(2000);
    // With no sentence to look up, the view does not even ask for the play time, and the sentence
    // ID stays at -1.
    EXPECT_EQ(media->timeAsked, 0);
    EXPECT_EQ(view->sentenceID(), -1);
    view->StopRefresh();
    EXPECT_FALSE(view->isRefreshing());
}

TEST_F(FullScreenLyricViewTest, labelsSlideLongTextsAndCentreNarrowOnes) {
    EXPECT_FLOAT_EQ(VLLyricLabel::slidingX(450, 300, 0.9), -145);
    // The slide stops at 300 - 450 = -150, where the text's right end meets the label's. At 0.5
    // only 225 points are sung, which still fit in 300, so nothing moves.
    EXPECT_FLOAT_EQ(VLLyricLabel::slidingX(450, 300, 0.95), -150);
    EXPECT_FLOAT_EQ(VLLyricLabel::slidingX(450, 300, 0.5), 0);
    EXPECT_FLOAT_EQ(VLLyricLabel::slidingX(100, 300, 0.9), 100);

    const double alphas[] = {0, 0.2, 0.5, 0.8, 1, 0.8, 0.5, 0.2};
    for (int n = 1; n <= 7; ++n)
        EXPECT_EQ(VLLyricLabel::getAlphaWithIndex(n), alphas[n]) << n;

    // A narrow text stands in the middle in every type.
    const std::string text = "MM";
    for (int type : {1, 2, 3}) {
        auto label = std::make_shared<VLLyricLabel>(CGRectMake(0, 0, 300, 30));
        label->setLyricString(text, 4);
        label->updateLyricLineType(type, 1, 0, 4);
        window->addSubview(label);
        auto ink = pixel_probe::find(*frame(), CGRectMake(0, 0, 300, 30), [](RGBA8 p) { return p.r > 150; });
        // The label goes before the checks, so that its ink cannot mix with that of the next type.
        label->removeFromSuperview();
        SCOPED_TRACE(type);
        ASSERT_GT(ink.count, 0);
        EXPECT_NEAR((ink.minX + ink.maxX) / 2, 150, 3);
    }
}

TEST_F(FullScreenLyricViewTest, aCountDownShowsItsDotsOnLineThree) {
    auto lyric =
        kdtx({sentence(1000, 3000, "AAAA"), sentence(20000, 22000, "BBBB"), sentence(22000, 24000, "CCCC")});
    auto view = show(lyric);
    refreshAt(2000);
    refreshAt(15000); // stage 5: no dots
    EXPECT_NE(view->line(3)->lineType(), 0);
    // BBBB starts at 20000, so 3000 ms are left and three dots are due; at 15000 there were 5000
    // ms left. Type 0 marks the line that shows dots.
    refreshAt(17000); // stage 3
    advance(0.1);
    refreshAt(17050);
    EXPECT_EQ(view->line(3)->lineType(), 0);
    EXPECT_EQ(view->line(3)->count(), 3);
}

} // namespace
