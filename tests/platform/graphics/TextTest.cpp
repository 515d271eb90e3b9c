/*
 * Lays out attributed strings, measures them and, where drawing matters, renders them and searches
 * the pixels for ink or colour. Sizes from TextLayout, CTLine and boundingRectWithSize are in
 * points, so they are multiplied by the scale before being compared with pixels, mostly with a
 * pixel of slack for smoothed edges. The helpers text and inkedPixels supply styled strings and
 * the box of drawn pixels. Other tests cover font families, wrapping, line spacing and the UTF-16
 * ranges of attributes.
 */
#include "DrawnImage.h"

#include "platform/graphics/CTLine.h"
#include "platform/graphics/NSMutableAttributedString.h"
#include "platform/graphics/TextLayout.h"
#include "platform/graphics/TextSystem.h"
#include "platform/graphics/UIGraphics.h"
#include "platform/graphics/UIImage.h"

#include <gtest/gtest.h>
#include <pango/pango.h>

#include <cmath>

namespace {

// The pixel box of everything with alpha in the image.
CGRect inkedPixels(const UIImage& image) {
    // The box starts inside out, so the first inked pixel sets all four edges. If none is found x1
    // stays at -1, which is the test for an empty image.
    int x0 = image.pixelWidth(), y0 = image.pixelHeight(), x1 = -1, y1 = -1;
    for (int y = 0; y < image.pixelHeight(); ++y)
        for (int x = 0; x < image.pixelWidth(); ++x)
            if (image.pixelAt(x, y).a > 0) {
                x0 = std::min(x0, x);
                y0 = std::min(y0, y);
                x1 = std::max(x1, x);
                y1 = std::max(y1, y);
            }
    if (x1 < 0)
        return CGRectZero;
    // Both ends are pixels that hold ink, hence the + 1: columns 3 to 7 are 5 wide.
    return CGRectMake(x0, y0, x1 - x0 + 1, y1 - y0 + 1);
}

NSAttributedString text(const std::string& s, double size = 16, UIColor color = UIColor::blackColor()) {
    return NSAttributedString(
        s, {{NSFontAttributeName, UIFont::systemFontOfSize(size)}, {NSForegroundColorAttributeName, color}});
}

TEST(Text, chineseUsesThePinnedFamilyWithNoUnknownGlyphs) {
    for (UIFont font :
         {UIFont::systemFontOfSize(16), UIFont::boldSystemFontOfSize(16), UIFont::fontWithName("Georgia", 17),
          UIFont::fontWithName("Arial Rounded MT Bold", 15)}) {
        SCOPED_TRACE(font.fontName());
        // Mixes Chinese, Latin and digits, so one family has to supply all of them.
        NSAttributedString s("我的歌声里 Lyrano 123", {{NSFontAttributeName, font}});
        platform::TextLayout layout(s, {});
        EXPECT_EQ(pango_layout_get_unknown_glyphs_count(layout.pango()), 0);
        PangoLayoutIter* iter = pango_layout_get_iter(layout.pango());
        do {
            PangoLayoutRun* run = pango_layout_iter_get_run_readonly(iter);
            // Pango gives a null run at the end of a line. In a do-while loop, continue jumps to
            // the condition, so the iterator still moves on.
            if (!run)
                continue;
            // Asks the font that Pango really chose for the run, not the one requested. The
            // description is a new object that must be freed, and the family string belongs to it,
            // so the comparison comes first.
            PangoFontDescription* desc = pango_font_describe(run->item->analysis.font);
            EXPECT_STREQ(pango_font_description_get_family(desc), font.familyName().c_str());
            pango_font_description_free(desc);
        } while (pango_layout_iter_next_run(iter));
        pango_layout_iter_free(iter);
    }
    EXPECT_EQ(UIFont::fontWithName("Georgia", 17).familyName(), "Noto Serif CJK SC");
    EXPECT_TRUE(UIFont::fontWithName("Arial Rounded MT Bold", 15).isBold());
    // An unknown name falls back to the system family instead of failing.
    EXPECT_EQ(UIFont::fontWithName("NoSuchFont", 15).familyName(), UIFont::systemFamily());
}

TEST(Text, measuredBoxHoldsTheInkExactlyAtEveryScale) {
    auto s = text("歌词 Lyrics 世界", 18);
    // The 1000-point box is wide enough to keep the text on one line, so the result must equal
    // size(), which has no limit.
    CGRect measured = s.boundingRectWithSize({1000, 1000}, NSStringDrawingUsesLineFragmentOrigin);
    EXPECT_GT(measured.size.width, 100);
    EXPECT_EQ(s.size(), measured.size);
    for (double scale : {2.0, 3.0}) {
        SCOPED_TRACE(scale);
        // Leaves empty space around the text, so ink that strays outside the measured box lands in
        // the image and is caught instead of being cut off.
        const double margin = 5;
        platform::TextLayout layout(s, {});
        auto image = render({measured.size.width + 2 * margin, measured.size.height + 2 * margin}, scale,
                            [&](CGContext&) {
                                s.drawAtPoint({margin, margin});
                            });
        CGRect ink = inkedPixels(*image);
        // The expected ink comes from a separate layout of the same string and is moved by the
        // margin, like the drawing.
        CGRect expected = CGRectOffset(layout.inkRect(-1), margin, margin);
        EXPECT_NEAR(ink.origin.x, expected.origin.x * scale, 1);
        EXPECT_NEAR(ink.origin.y, expected.origin.y * scale, 1);
        EXPECT_NEAR(CGRectGetMaxX(ink), CGRectGetMaxX(expected) * scale, 1);
        EXPECT_NEAR(CGRectGetMaxY(ink), CGRectGetMaxY(expected) * scale, 1);
        // All ink lies in the measured box.
        EXPECT_GE(ink.origin.x, margin * scale - 1);
        EXPECT_GE(ink.origin.y, margin * scale - 1);
        EXPECT_LE(CGRectGetMaxX(ink), (margin + measured.size.width) * scale + 1);
        EXPECT_LE(CGRectGetMaxY(ink), (margin + measured.size.height) * scale + 1);
    }
}

TEST(Text, wrappingLineLimitsAndTailTruncation) {
    auto s = text("这是一段很长的歌词，需要折成好几行才能放得下，我们来看看它怎么折行。", 16);
    // The height of the unwrapped text serves as the unit for all heights below.
    double oneLine = s.size().height;
    struct Case {
        const char* name;
        platform::TextLayout::Options options;
        int visible;
        bool truncated;
    };
    platform::TextLayout::Options wrap;
    wrap.width = 100;
    auto two = wrap;
    two.maxLines = 2;
    auto tail = two;
    tail.lineBreakMode = NSLineBreakMode::ByTruncatingTail;
    auto byHeight = wrap;
    // Room for three lines and 2 points to spare, so the limit of three must come from the height,
    // with no maxLines set.
    byHeight.height = oneLine * 3 + 2;
    const Case cases[] = {{"wrap", wrap, 0, false},
                          {"two lines", two, 2, true},
                          {"tail", tail, 2, true},
                          {"height", byHeight, 3, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        platform::TextLayout layout(s, c.options);
        // A visible count of 0 in the table means that no line may be hidden.
        if (c.visible > 0)
            EXPECT_EQ(layout.visibleLineCount(), c.visible);
        else
            EXPECT_EQ(layout.visibleLineCount(), layout.lineCount());
        // Asks for at least two lines in each case, so the plain wrap cannot pass with text that
        // never wrapped.
        EXPECT_GE(layout.lineCount(), std::max(c.visible, 2));
        EXPECT_EQ(layout.isTruncated(), c.truncated);
        EXPECT_LE(layout.size().width, 100 + 0.01);
        EXPECT_NEAR(layout.size().height, oneLine * layout.visibleLineCount(), 0.5);
    }
    platform::TextLayout tailLayout(s, tail);
    // The plain two-line case counts as truncated as well; only Pango's own flag shows that the
    // tail really ends in an ellipsis.
    EXPECT_TRUE(pango_layout_is_ellipsized(tailLayout.pango()));

    CGRect limited =
        s.boundingRectWithSize({100, oneLine * 2 + 1}, NSStringDrawingUsesLineFragmentOrigin |
                                                           NSStringDrawingTruncatesLastVisibleLine);
    // The spare point is not enough for a third line, and the height returned is that of whole
    // lines.
    EXPECT_NEAR(limited.size.height, oneLine * 2, 0.5);
}

TEST(Text, lineSpacingAddsBetweenLinesOnly) {
    NSMutableAttributedString s("一二三四五六七八九十",
                                {{NSFontAttributeName, UIFont::systemFontOfSize(20)}});
    // At 45 points wide, about two of the 20-point characters fit on a line, so the ten of them
    // wrap several times.
    CGRect plain = s.boundingRectWithSize({45, 1000}, NSStringDrawingUsesLineFragmentOrigin);
    NSParagraphStyle style;
    style.lineSpacing = 10;
    s.addAttribute(NSParagraphStyleAttributeName, style, {0, s.length()});
    CGRect spaced = s.boundingRectWithSize({45, 1000}, NSStringDrawingUsesLineFragmentOrigin);
    platform::TextLayout::Options narrow;
    narrow.width = 45;
    platform::TextLayout layout(s, narrow);
    // Spacing counts once for each gap, not for each line: five lines would add 4 * 10 = 40
    // points.
    EXPECT_NEAR(spaced.size.height - plain.size.height, 10.0 * (layout.lineCount() - 1), 0.01);
}

TEST(Text, attributedColourSplitLandsOnTheRightPixelColumn) {
    NSMutableAttributedString s("国国国国", {{NSFontAttributeName, UIFont::systemFontOfSize(20)},
                                             {NSForegroundColorAttributeName, UIColor::whiteColor()}});
    s.addAttribute(NSForegroundColorAttributeName, UIColor::yellowColor(), {2, 2});
    // The split is the width of the first two characters, measured by CTLine apart from the
    // drawing under test.
    double split = CTLine::createWithAttributedString(s.attributedSubstringFromRange({0, 2}))->width();
    for (double scale : {2.0, 3.0}) {
        auto image = render(s.size(), scale, [&](CGContext& c) {
            // The black ground makes half-covered edge pixels dark, so they fall under the
            // thresholds below.
            c.setFillColor(UIColor::blackColor());
            c.fillRect({{0, 0}, s.size()});
            s.drawAtPoint({0, 0});
        });
        int whiteMax = -1, yellowMin = image->pixelWidth();
        for (int y = 0; y < image->pixelHeight(); ++y)
            for (int x = 0; x < image->pixelWidth(); ++x) {
                RGBA8 p = image->pixelAt(x, y);
                // White and yellow differ only in blue, so the blue channel decides which of the
                // two a bright pixel is.
                if (p.r > 200 && p.g > 200 && p.b > 200)
                    whiteMax = std::max(whiteMax, x);
                if (p.r > 200 && p.g > 200 && p.b < 50)
                    yellowMin = std::min(yellowMin, x);
            }
        EXPECT_LT(whiteMax, split * scale);
        // Rounded down because the split may fall inside a pixel. At 40 points and scale 3, white
        // may reach column 119 and yellow may start at 120.
        EXPECT_GE(yellowMin, std::floor(split * scale));
    }
}

TEST(Text, rangesCountUtf16Units) {
    NSMutableAttributedString s("a😀b歌");
    // The emoji takes two UTF-16 units and the other three characters one each.
    EXPECT_EQ(s.length(), 5u);
    s.addAttribute(NSForegroundColorAttributeName, UIColor::redColor(), {1, 2});
    NSRange effective;
    // Index 2 is the second half of the emoji, yet the run found is the whole of it, from 1 with
    // length 2.
    auto attributes = s.attributesAtIndex(2, &effective);
    EXPECT_EQ(effective, NSMakeRange(1, 2));
    EXPECT_EQ(attributes.count(NSForegroundColorAttributeName), 1u);
    EXPECT_EQ(s.attributedSubstringFromRange({1, 2}).string(), "😀");
    s.replaceCharactersInRange({1, 2}, "xy");
    EXPECT_EQ(s.string(), "axyb歌");
    // The new text takes on the attributes of the range it replaced, so "xy" is still coloured.
    EXPECT_EQ(s.attributesAtIndex(1, &effective).count(NSForegroundColorAttributeName), 1u);
    EXPECT_EQ(effective, NSMakeRange(1, 2));
    // The range reaches far past the end and is cut to the string. With the colour gone, the
    // pieces must join into a single run.
    s.removeAttribute(NSForegroundColorAttributeName, {0, 100});
    EXPECT_EQ(s.runs().size(), 1u);
    // Invalid bytes are replaced, never passed on.
    NSAttributedString bad(std::string("ok\xff\xfe"));
    // Each of the two bad bytes becomes one replacement character, which makes 2 + 2.
    EXPECT_EQ(bad.length(), 4u);
}

TEST(Text, lineDrawsUprightInAContextFlippedUpward) {
    auto line = CTLine::createWithAttributedString(text("国", 30));
    double ascent, descent, leading;
    double width = line->getTypographicBounds(&ascent, &descent, &leading);
    EXPECT_GT(width, 25);
    EXPECT_GT(ascent, 20);
    EXPECT_GT(descent, 3);
    auto image = render({40, 60}, 1, [&](CGContext& c) {
        // Together with the scale below this maps y to 60 - y, so the baseline at 10 lands on
        // pixel row 50.
        c.translateCTM(0, 60);
        c.scaleCTM(1, -1);
        c.setTextPosition(2, 10); // baseline 10 points above the bottom
        line->draw(c);
    });
    CGRect ink = inkedPixels(*image);
    // Upright ink lies between the ascent above row 50 and the descent below it. A glyph drawn
    // upside down would hang mostly below the baseline and break this bound.
    EXPECT_LE(CGRectGetMaxY(ink), 50 + descent + 1);
    EXPECT_GE(ink.origin.y, 50 - ascent - 1);
    EXPECT_GT(ink.size.height, 15);
}

} // namespace
