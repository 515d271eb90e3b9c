/*
 * Checks UILabel and UIImageView mostly by the pixels they leave on the screen. Labels are put in
 * the window, a frame is rendered, and inkColumns finds the dark columns, which show alignment,
 * truncation, shrinking and insets. The screen has two pixels per point, so a label 300 points
 * wide spans columns 0 to 600. Other cases count coloured pixels or move the clock to step through
 * an animated image.
 */
#include "UiTest.h"

#include "platform/graphics/NSMutableAttributedString.h"
#include "platform/graphics/UIGraphics.h"
#include "platform/ui/UIImageView.h"
#include "platform/ui/UILabel.h"

#include <cmath>

namespace {

class LabelTest : public UiTest {};

// Pixel columns, not points, both inclusive; both are -1 when the band holds no ink.
struct Columns {
    int first;
    int last;
};

// The columns of the screen with dark ink in a band of rows.
Columns inkColumns(const UIImage& image, int y0, int y1) {
    int first = -1, last = -1;
    // Scans column by column and leaves a column at its first dark pixel, so first is set once and
    // last ends at the rightmost inked column. Red below 128 counts as dark, which suits black
    // text on white.
    for (int x = 0; x < image.pixelWidth(); ++x)
        for (int y = y0; y < y1; ++y)
            if (image.pixelAt(x, y).r < 128) {
                if (first < 0)
                    first = x;
                last = x;
                break;
            }
    return {first, last};
}

TEST_F(LabelTest, sizeToFitAlignmentAndCachedLayouts) {
    auto label = std::make_shared<UILabel>(CGRectMake(0, 0, 300, 40));
    label->setFont(UIFont::systemFontOfSize(20));
    label->setText("国国");
    label->sizeToFit();
    // Two full-width glyphs at 20 points each.
    EXPECT_NEAR(label->bounds().size.width, 40, 1);
    EXPECT_EQ(label->bounds().size.height, std::ceil(label->bounds().size.height));
    label->setFrame(CGRectMake(0, 0, 300, 40));
    window->addSubview(label);
    auto left = inkColumns(*frame(), 0, 80);
    EXPECT_LT(left.first, 10);
    label->setTextAlignment(NSTextAlignment::Right);
    auto right = inkColumns(*frame(), 0, 80);
    EXPECT_GT(right.last, 590);
    label->setTextAlignment(NSTextAlignment::Center);
    auto center = inkColumns(*frame(), 0, 80);
    // The middle of the ink, in pixels: 300 is the centre of a label 600 pixels wide.
    EXPECT_NEAR((center.first + center.last) / 2.0, 300, 4);
    int made = label->layoutsMade();
    label->setNeedsDisplay();
    frame();
    EXPECT_EQ(label->layoutsMade(), made); // redrawn from the cached layout
}

TEST_F(LabelTest, linesTruncationAndShrinkingToFit) {
    auto label = std::make_shared<UILabel>(CGRectMake(0, 0, 100, 200));
    label->setFont(UIFont::systemFontOfSize(16));
    label->setText("一二三四五六七八九十一二三四五六七八九十一二三四五六七八九十");
    // Measured before the number of lines is changed, so this is the height of a single line.
    double line = label->sizeThatFits({0, 0}).height;
    label->setNumberOfLines(2);
    EXPECT_NEAR(label->sizeThatFits({100, 0}).height, std::ceil(2 * line), 1);
    label->setNumberOfLines(0);
    // At 16 points six glyphs fit in a width of 100, so the 30 glyphs need five lines.
    EXPECT_GT(label->sizeThatFits({100, 0}).height, 4 * line);

    auto small = std::make_shared<UILabel>(CGRectMake(0, 0, 100, 30));
    small->setFont(UIFont::systemFontOfSize(20));
    // Eight glyphs at 20 points need 160 points, but the label has 100. Shrinking to fit takes a
    // scale of about 0.625, which is above the minimum of 0.5 set below, so nothing has to be cut.
    small->setText("一二三四五六七八");
    window->addSubview(small);
    auto cut = inkColumns(*frame(), 0, 60);
    EXPECT_LT(cut.last, 200); // truncated inside the bounds
    small->setAdjustsFontSizeToFitWidth(true);
    small->setMinimumScaleFactor(0.5);
    auto shrunk = inkColumns(*frame(), 0, 60);
    EXPECT_GT(shrunk.last, 180); // the whole text, smaller, fills the width
    EXPECT_LT(shrunk.last, 200);
}

class InsetLabel : public UILabel {
public:
    using UILabel::UILabel;
    void drawTextInRect(CGRect rect) override {
        // The insets run top, left, bottom, right, so the text starts 50 points in, at pixel
        // column 100.
        UILabel::drawTextInRect(UIEdgeInsetsInsetRect(rect, {0, 50, 0, 0}));
    }
};

TEST_F(LabelTest, drawTextInRectCanBeOverridden) {
    auto label = std::make_shared<InsetLabel>(CGRectMake(0, 0, 300, 40));
    label->setText("国");
    window->addSubview(label);
    auto ink = inkColumns(*frame(), 0, 80);
    EXPECT_GE(ink.first, 100);
}

TEST_F(LabelTest, attributedTextKeepsItsOwnColours) {
    auto label = std::make_shared<UILabel>(CGRectMake(0, 0, 300, 40));
    NSMutableAttributedString text("国国", {{NSFontAttributeName, UIFont::systemFontOfSize(30)}});
    // The range is location and length: only the second glyph gets its own colour.
    text.addAttribute(NSForegroundColorAttributeName, UIColor::redColor(), {1, 1});
    label->setAttributedText(text);
    // Set after the attributed text, the label's colour reaches only the glyph that has none of
    // its own.
    label->setTextColor(UIColor::blueColor());
    window->addSubview(label);
    auto image = frame();
    int red = 0, blue = 0;
    // 140 pixels are 70 points, enough for both 30-point glyphs.
    for (int y = 0; y < 80; ++y)
        for (int x = 0; x < 140; ++x) {
            RGBA8 p = image->pixelAt(x, y);
            red += p.r > 200 && p.b < 60 && p.g < 60;
            blue += p.b > 200 && p.r < 60 && p.g < 60;
        }
    EXPECT_GT(red, 100);
    EXPECT_GT(blue, 100);
}

TEST_F(LabelTest, imageViewPlaysAnAnimatedImage) {
    std::vector<std::shared_ptr<UIImage>> frames;
    for (UIColor c : {UIColor::redColor(), UIColor::greenColor(), UIColor::blueColor()}) {
        UIGraphicsBeginImageContextWithOptions({4, 4}, false, 1);
        UIGraphicsGetCurrentContext()->setFillColor(c);
        UIGraphicsGetCurrentContext()->fillRect(CGRectMake(0, 0, 4, 4));
        frames.push_back(UIGraphicsGetImageFromCurrentImageContext());
        UIGraphicsEndImageContext();
    }
    // Three pictures share 0.3 seconds, 0.1 each. At 0.15 the second shows; at 0.35 the loop is
    // 0.05 into its second round and shows the first again.
    auto view = std::make_shared<UIImageView>(UIImage::animatedImageWithImages(frames, 0.3));
    view->setFrame(CGRectMake(0, 0, 40, 40));
    window->addSubview(view);
    expectColor(at(20, 20), kRed);
    advance(0.15);
    expectColor(at(20, 20), kGreen);
    advance(0.2);
    expectColor(at(20, 20), kRed); // round again
    // Centred, the 4-point picture keeps its size and covers only 18 to 22, so the corner shows
    // the window.
    view->setContentMode(UIViewContentMode::Center);
    expectColor(at(20, 20), kRed);
    expectColor(at(2, 2), kWhite);
}

} // namespace
