/*
 * Checks small geometry and colour helpers against values worked out by hand. The rectangle
 * functions run from one table of name, call and expected result, and separate tests pin down
 * their float rounding. The rest covers frame setters on a view, a solid-colour image and the
 * lighter and darker colour variants. None of it needs a window or a run of the clock.
 */
#include "ui/Common/Category/RectFunctions.h"
#include "ui/Common/Category/UIColor+RGBValues.h"
#include "ui/Common/Category/UIView+Sizes.h"

#include "platform/graphics/UIImage.h"
#include "platform/ui/UIView.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>

namespace {

// The call is stored as a function so that it runs inside the checking loop, where a mismatch is
// reported with its name.
struct RectCase {
    std::string name;
    std::function<CGRect()> make;
    CGRect expected;
};

// Takes the rectangle by value, changes the copy and returns it. This lets functions that alter a
// rectangle through a pointer share the table with those that return a new one, and leaves kR as
// it was.
CGRect mutated(CGRect rect, const std::function<void(CGRect*)>& change) {
    change(&rect);
    return rect;
}

// Spans x 10 to 110 and y 20 to 70, with its centre at (60, 45); the expected values below follow
// from these edges.
const CGRect kR = CGRectMake(10, 20, 100, 50);

TEST(RectFunctionsTest, everyFunctionDerivesTheRectangleItsNameSays) {
    // The last argument of the inside and beside functions is a gap from the edge. InsideRight
    // with width 30 and gap 5 starts at 110 - 30 - 5 = 75, LeftOf at 10 - 30 - 5 = -25, and Above
    // with height 10 at 20 - 10 - 5 = 5. Expand adds its amount on both sides: 5 moves x from 10
    // to 5 and widens 100 to 110.
    const RectCase cases[] = {
        {"SetOrigin", [] { return mutated(kR, [](CGRect* r) {
                               RectSetOrigin(r, {1, 2});
                           }); },
         CGRectMake(1, 2, 100, 50)},
        {"SetOriginXY", [] { return mutated(kR, [](CGRect* r) { RectSetOriginXY(r, 3, 4); }); },
         CGRectMake(3, 4, 100, 50)},
        {"OffsetX", [] { return mutated(kR, [](CGRect* r) { RectOffsetX(r, 5); }); },
         CGRectMake(15, 20, 100, 50)},
        {"OffsetY", [] { return mutated(kR, [](CGRect* r) { RectOffsetY(r, -5); }); },
         CGRectMake(10, 15, 100, 50)},
        {"Offset", [] { return mutated(kR, [](CGRect* r) { RectOffset(r, 1, 2); }); },
         CGRectMake(11, 22, 100, 50)},
        {"Expand",
         [] { return mutated(CGRectMake(10, 10, 100, 50), [](CGRect* r) { RectExpand(r, 5, 2); }); },
         CGRectMake(5, 8, 110, 54)},
        {"Center",
         [] {
             // RectCenter returns only a point, so it is given an empty size to fit the table.
             return CGRect{RectCenter(kR), {}};
         },
         CGRectMake(60, 45, 0, 0)},
        {"CenteredSize", [] { return RectCenteredSize(kR, 20, 10); }, CGRectMake(50, 40, 20, 10)},
        {"CenteredInRect", [] { return RectCenteredInRect(CGRectMake(99, 99, 20, 10), kR); },
         CGRectMake(50, 40, 20, 10)},
        {"InsideLeft", [] { return RectInsideLeft(kR, 30, 5); }, CGRectMake(15, 20, 30, 50)},
        {"InsideRight", [] { return RectInsideRight(kR, 30, 5); }, CGRectMake(75, 20, 30, 50)},
        {"InsideTop", [] { return RectInsideTop(kR, 10, 5); }, CGRectMake(10, 25, 100, 10)},
        {"InsideBottom", [] { return RectInsideBottom(CGRectMake(0, 0, 320, 480), 55, 0); },
         CGRectMake(0, 425, 320, 55)},
        {"LeftOf", [] { return RectLeftOf(kR, 30, 5); }, CGRectMake(-25, 20, 30, 50)},
        {"RightOf", [] { return RectRightOf(kR, 30, 5); }, CGRectMake(115, 20, 30, 50)},
        {"Above", [] { return RectAbove(kR, 10, 5); }, CGRectMake(10, 5, 100, 10)},
        {"Below", [] { return RectBelow(kR, 10, 5); }, CGRectMake(10, 75, 100, 10)},
        {"InsideTopRight", [] { return RectInsideTopRight(kR, 30, 10); }, CGRectMake(80, 20, 30, 10)},
        {"InsideBottomRight", [] { return RectInsideBottomRight(kR, 30, 10); }, CGRectMake(80, 60, 30, 10)},
        {"InsideLeftCentered", [] { return RectInsideLeftCentered(kR, 30, 10, 5); },
         CGRectMake(15, 40, 30, 10)},
        {"InsideRightCentered",
         [] { return RectInsideRightCentered(CGRectMake(0, 0, 65, 200), 15, 196, 15); },
         CGRectMake(35, 2, 15, 196)},
        {"InsideTopCentered", [] { return RectInsideTopCentered(kR, 30, 10, 5); },
         CGRectMake(45, 25, 30, 10)},
        {"InsideBottomCentered", [] { return RectInsideBottomCentered(kR, 30, 10, 5); },
         CGRectMake(45, 55, 30, 10)},
        {"Bounds", [] { return RectBounds(kR); }, CGRectMake(0, 0, 100, 50)},
    };
    for (const auto& c : cases)
        EXPECT_EQ(c.make(), c.expected) << c.name;
}

TEST(RectFunctionsTest, centringAndExpandingWorkInSinglePrecision) {
    // 0.1 as a float halves to a value that differs from the double 0.05.
    CGRect centred = RectCenteredSize(CGRectMake(0, 0, 1, 1), 0.1f, 0.1f);
    // The comparison is exact on purpose: the expected value is halved as a float and only then
    // widened, and the next line makes sure that plain double arithmetic would give something
    // else.
    EXPECT_EQ(centred.origin.x, 0.5 - static_cast<double>(0.1f / 2.0f));
    EXPECT_NE(centred.origin.x, 0.5 - 0.1 / 2);
    CGRect inRect = RectCenteredInRect(CGRectMake(0, 0, 0.1, 0.1), CGRectMake(0, 0, 1, 1));
    // The size was passed in as the double 0.1 and still comes back as the float value.
    EXPECT_EQ(inRect.size.width, static_cast<double>(0.1f));

    CGRect expanded = CGRectMake(0, 0, 1, 1);
    RectExpand(&expanded, 0.1f, 0);
    // The width grows by twice the float 0.1, which is slightly more than 0.2.
    EXPECT_EQ(expanded.size.width, 1 + static_cast<double>(2.0f * 0.1f));
}

TEST(RectFunctionsTest, imageFromColorIsFilledWithTheColour) {
    auto image = ImageFromColor(UIColor::colorWithRed(1, 0, 0, 0.5), CGRectMake(0, 0, 4, 3));
    ASSERT_TRUE(image);
    EXPECT_EQ(image->size(), CGSizeMake(4, 3));
    for (int y = 0; y < image->pixelHeight(); ++y)
        for (int x = 0; x < image->pixelWidth(); ++x) {
            RGBA8 p = image->pixelAt(x, y);
            // Red stays near 255 although alpha is half, so pixelAt gives colour that is not
            // multiplied by alpha; multiplied, it would be about 128.
            EXPECT_NEAR(p.r, 255, 1);
            EXPECT_EQ(p.g, 0);
            EXPECT_NEAR(p.a, 128, 1);
        }
}

TEST(ViewSizesTest, settersChangeOnlyTheirPartOfTheFrame) {
    UIView view(CGRectMake(10, 20, 100, 40));
    // The setters move the view and keep its size: a right edge at 300 with width 100 puts the
    // left at 200, and a bottom at 100 with height 40 puts the top at 60. The steps build on each
    // other, so their order matters.
    setRight(view, 300);
    EXPECT_EQ(view.frame(), CGRectMake(200, 20, 100, 40));
    setBottom(view, 100);
    EXPECT_EQ(view.frame(), CGRectMake(200, 60, 100, 40));
    setWidth(view, 50);
    setTop(view, 0);
    EXPECT_EQ(view.frame(), CGRectMake(200, 0, 50, 40));
    // Setting the width kept the left edge, so the right is now 200 + 50 = 250.
    EXPECT_EQ(right(view), 250);
    EXPECT_EQ(bottom(view), 40);
    setSize(view, {10, 10});
    setOrigin(view, {1, 2});
    setLeft(view, 5);
    setHeight(view, 7);
    EXPECT_EQ(view.frame(), CGRectMake(5, 2, 10, 7));
}

TEST(ColorValuesTest, lighterAndDarkerKeepHueAndClampBrightness) {
    double h = 0, s = 0, b = 0, a = 0;
    auto lighter = lighterColor(UIColor::colorWithHue(0.3, 0.5, 0.9, 0.7));
    ASSERT_TRUE(lighter);
    lighter->getHue(&h, &s, &b, &a);
    EXPECT_NEAR(h, 0.3, 1e-9);
    EXPECT_NEAR(s, 0.5, 1e-9);
    // Brightness 0.9 would go past the top of the range when lightened and stops at 1.0; hue,
    // saturation and alpha come through unchanged.
    EXPECT_NEAR(b, 1.0, 1e-9);
    EXPECT_NEAR(a, 0.7, 1e-9);

    auto darker = darkerColor(UIColor::colorWithHue(0.3, 0.5, 0.8, 1));
    darker->getHue(&h, &s, &b, &a);
    // Darkening takes brightness 0.8 to 0.6.
    EXPECT_NEAR(b, 0.6, 1e-9);

    // Pure white and pure black come out the same from both functions: 0.99 and 0.01, just inside
    // the ends of the grey scale.
    for (auto variant : {lighterColor, darkerColor}) {
        EXPECT_EQ(*variant(UIColor::whiteColor()), UIColor::colorWithWhite(0.99, 1));
        EXPECT_EQ(*variant(UIColor::blackColor()), UIColor::colorWithWhite(0.01, 1));
    }
    auto pattern =
        UIColor::colorWithPatternImage(ImageFromColor(UIColor::redColor(), CGRectMake(0, 0, 1, 1)));
    // A pattern colour has no single hue or brightness to change, so the result is empty and must
    // be checked before use.
    EXPECT_FALSE(lighterColor(pattern));
}

TEST(ColorValuesTest, clearAndLighterTests) {
    EXPECT_TRUE(isClearColor(UIColor::clearColor()));
    // Black at alpha 0.01 is nearly invisible but does not count as clear.
    EXPECT_FALSE(isClearColor(UIColor::colorWithWhite(0, 0.01)));
    // These two lie on either side of the limit: the components average 1.5 / 3 = 0.5 here, which
    // still counts as lighter, and 1.49 / 3, just under 0.497, in the next line.
    EXPECT_TRUE(isLighterColor(UIColor::colorWithRed(1, 0.5, 0, 1)));
    EXPECT_FALSE(isLighterColor(UIColor::colorWithRed(1, 0.49, 0, 1)));
}

} // namespace
