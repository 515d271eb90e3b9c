/*
 * Checks rich text in two stages: markup is parsed into runs of text with an optional colour, size
 * and link, and a label draws, measures and hit-tests those runs. The parsing tests call
 * RichTextMarkup directly; the later ones use RichTextLabel and look at pixels, sizes or taps.
 * Unknown tags and entities are expected to stay visible as text.
 */
#include "UiTest.h"

#include "platform/ui/RichTextLabel.h"
#include "platform/ui/RichTextMarkup.h"

namespace {

class RichTextTest : public UiTest {};

TEST_F(RichTextTest, markupGivesColourSizeAndLinkRuns) {
    // A run ends where the style changes. The decoded &amp; and the unknown b tags bring no style,
    // so they share the fifth run.
    auto runs = RichTextMarkup::parse("送给<font color='#FF0000' size=20>小红</font>一个<a "
                                      "href=\"lyrano://user?id=7\">礼物</a>&amp;<b>x</b>");
    ASSERT_EQ(runs.size(), 5u);
    EXPECT_EQ(runs[0].text, "送给");
    EXPECT_FALSE(runs[0].color);
    EXPECT_EQ(runs[1].text, "小红");
    EXPECT_EQ(*runs[1].color, UIColor::redColor());
    EXPECT_EQ(*runs[1].size, 20);
    EXPECT_EQ(runs[2].text, "一个");
    EXPECT_EQ(runs[3].text, "礼物");
    EXPECT_EQ(*runs[3].href, "lyrano://user?id=7");
    EXPECT_EQ(runs[4].text, "&<b>x</b>"); // an unknown tag stays text
    EXPECT_FALSE(runs[4].href);
    // Character numbers work in decimal and in hexadecimal: 20320 is 你 and 597D is 好.
    EXPECT_EQ(RichTextMarkup::plainText("a<font color=#00FF00>b<a href=x>c</a>d</font>e&lt;&#20320;&#x597D;"),
              "abcde<你好");
}

TEST_F(RichTextTest, brokenAndUnknownMarkupShowsAsText) {
    struct Case {
        const char* markup;
        const char* plain;
    };
    // A known tag vanishes even without its partner, while an unfinished tag, an unknown entity or
    // a number beyond Unicode's range stays as typed.
    const Case cases[] = {
        {"<b>bold</b>", "<b>bold</b>"},
        {"a < b and c > d", "a < b and c > d"},
        {"<font color='#FF0000'>open", "open"},
        {"close</font> only", "close only"},
        {"<<font size=9>x</font>", "<x"},
        {"&unknown; &#99999999999; &", "&unknown; &#99999999999; &"},
        {"<a href=x", "<a href=x"},
        {"", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.markup);
        EXPECT_EQ(RichTextMarkup::plainText(c.markup), c.plain);
    }
}

TEST_F(RichTextTest, aValueWithoutItsClosingQuoteEndsAtABlankOrTheTagsEnd) {
    struct Case {
        const char* markup;
        const char* text;
        std::optional<UIColor> color;
        std::optional<double> size;
    };
    const UIColor orange = UIColor::colorWithRed(0xf9 / 255.0, 0x71 / 255.0, 0x57 / 255.0, 1);
    // In the third case the blank ends the colour, so size=11 is still read. The last colour has
    // five digits and gives none, yet its tag is still removed.
    const Case cases[] = {
        {"<font color='#f97157>名字</font>", "名字", orange, {}},
        {"<font size=12 color='#f97157>名字 </font>", "名字 ", orange, 12},
        {"<font color='#f97157 size=11>名字</font>", "名字", orange, 11},
        {"<font color=#f97157' size='11>名字</font>", "名字", orange, 11},
        {"<font color=\"#f97157>名字</font>", "名字", orange, {}},
        {"<font color='#f9715>名字</font>", "名字", {}, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.markup);
        auto runs = RichTextMarkup::parse(c.markup);
        ASSERT_EQ(runs.size(), 1u);
        EXPECT_EQ(runs[0].text, c.text);
        EXPECT_EQ(runs[0].color, c.color);
        EXPECT_EQ(runs[0].size, c.size);
    }
}

TEST_F(RichTextTest, escapeRoundTripsEverySpecialCharacter) {
    std::string outside = "<b>Tom & \"Jerry\"'s</b>";
    std::string escaped = RichTextLabel::escape(outside);
    // The ampersand is not in this set, because the escapes themselves begin with it.
    EXPECT_EQ(escaped.find_first_of("<>'\""), std::string::npos);
    EXPECT_EQ(RichTextMarkup::plainText("<font color='#FFFFFF'>" + escaped + "</font>"), outside);
}

TEST_F(RichTextTest, colourAndSizeRunsAreDrawnAndMeasured) {
    auto label = std::make_shared<RichTextLabel>(CGRectMake(0, 0, 300, 100));
    label->setFont(UIFont::systemFontOfSize(15));
    label->setText("<font color='#0000FF' size=40>国</font>国");
    window->addSubview(label);
    auto image = frame();
    int blue = 0;
    for (int y = 0; y < 200; ++y)
        for (int x = 0; x < 100; ++x) {
            RGBA8 p = image->pixelAt(x, y);
            // The comparison adds 1 for a clearly blue pixel and 0 otherwise; the limits leave out
            // pale edge pixels.
            blue += p.b > 200 && p.r < 60 && p.g < 60;
        }
    EXPECT_GT(blue, 200);
    CGSize big = RichTextLabel::sizeForText("<font size=40>国</font>国", 300, UIFont::systemFontOfSize(15));
    CGSize small = RichTextLabel::sizeForText("国国", 300, UIFont::systemFontOfSize(15));
    EXPECT_GT(big.height, small.height * 2);
    CGSize wrapped = RichTextLabel::sizeForText("国国国国国国国国国国", 50, UIFont::systemFontOfSize(15), 4);
    CGSize oneLine = RichTextLabel::sizeForText("国", 50, UIFont::systemFontOfSize(15));
    // Three characters of 15 points fit into 50, so ten need 4 lines, with 3 gaps of 4 between
    // them.
    EXPECT_NEAR(wrapped.height, 4 * oneLine.height + 3 * 4, 2);
}

TEST_F(RichTextTest, tappingALinkReportsItsHref) {
    auto label = std::make_shared<RichTextLabel>(CGRectMake(0, 0, 300, 40));
    label->setFont(UIFont::systemFontOfSize(20));
    label->setText("看看<a href='lyrano://opus?wid=12'>这首歌</a>吧");
    window->addSubview(label);
    std::vector<std::string> tapped;
    label->onLinkTapped = [&](const std::string& href) { tapped.push_back(href); };
    platform::TouchDriver driver;
    // Each character is about 20 wide, so the link, characters three to five, covers about 40 to
    // 100: x 10 misses it and x 70 hits it.
    driver.tap({10, 12}); // on 看
    EXPECT_TRUE(tapped.empty());
    driver.tap({70, 12}); // on 首
    EXPECT_EQ(tapped, std::vector<std::string>{"lyrano://opus?wid=12"});
}

} // namespace
