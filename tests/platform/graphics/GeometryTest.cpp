/*
 * Compares transforms, rectangles, device profiles, the main screen and colour conversion with
 * values worked out by hand. The transform and profile tests walk tables of cases, naming the
 * current one through SCOPED_TRACE so that a failure can be placed. The screen test changes state
 * shared by the process, an environment variable and the main screen's profile, and so puts both
 * back to the default at its end.
 */
#include "platform/graphics/CGAffineTransform.h"
#include "platform/graphics/DeviceProfile.h"
#include "platform/graphics/UIColor.h"
#include "platform/graphics/UIScreen.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

// Compares with a tolerance because the cosine of M_PI / 2 comes out in doubles as a tiny number,
// not zero.
void expectNear(CGPoint actual, CGPoint expected) {
    EXPECT_NEAR(actual.x, expected.x, 1e-9);
    EXPECT_NEAR(actual.y, expected.y, 1e-9);
}

TEST(AffineTransform, stepsApplyInTheOrderThePlatformUses) {
    struct Case {
        const char* name;
        CGAffineTransform t;
        CGPoint in;
        CGPoint out;
    };
    CGAffineTransform rotate = CGAffineTransformMakeRotation(M_PI / 2);
    // In the concat case (1, 1) is doubled to (2, 2) and then moved to (3, 2). In the last case
    // (1, 0) first turns to (0, 1) and then moves to (10, 1).
    const Case cases[] = {
        {"translate", CGAffineTransformMakeTranslation(3, 4), {1, 1}, {4, 5}},
        {"scale", CGAffineTransformMakeScale(2, 3), {1, 1}, {2, 3}},
        // y points down, so a positive quarter turn takes +x to +y.
        {"rotate", rotate, {1, 0}, {0, 1}},
        // Translate puts its step before the transform: scale the moved point.
        {"scale then translate step",
         CGAffineTransformTranslate(CGAffineTransformMakeScale(2, 2), 1, 0),
         {0, 0},
         {2, 0}},
        {"concat: first then second",
         CGAffineTransformConcat(CGAffineTransformMakeScale(2, 2), CGAffineTransformMakeTranslation(1, 0)),
         {1, 1},
         {3, 2}},
        {"rotate step before translation",
         CGAffineTransformRotate(CGAffineTransformMakeTranslation(10, 0), M_PI / 2),
         {1, 0},
         {10, 1}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        expectNear(CGPointApplyAffineTransform(c.in, c.t), c.out);
        // Going back through the inverse works for each case because none of them scales by zero.
        expectNear(CGPointApplyAffineTransform(c.out, CGAffineTransformInvert(c.t)), c.in);
    }
}

TEST(AffineTransform, boundingBoxOfARotatedRectangle) {
    // The quarter turn sends (x, y) to (-y, x), so corner (0, 20) lands on (-20, 0) and (10, 0) on
    // (0, 10). The box therefore starts at x -20, and its width and height have changed places.
    CGRect r = CGRectApplyAffineTransform(CGRectMake(0, 0, 10, 20), CGAffineTransformMakeRotation(M_PI / 2));
    EXPECT_NEAR(r.origin.x, -20, 1e-9);
    EXPECT_NEAR(r.origin.y, 0, 1e-9);
    EXPECT_NEAR(r.size.width, 20, 1e-9);
    EXPECT_NEAR(r.size.height, 10, 1e-9);
}

TEST(Rectangles, intersectionUnionAndIntegral) {
    EXPECT_EQ(CGRectIntersection(CGRectMake(0, 0, 10, 10), CGRectMake(5, 5, 10, 10)), CGRectMake(5, 5, 5, 5));
    EXPECT_TRUE(CGRectIsEmpty(CGRectIntersection(CGRectMake(0, 0, 1, 1), CGRectMake(2, 2, 1, 1))));
    EXPECT_EQ(CGRectUnion(CGRectMake(0, 0, 1, 1), CGRectMake(2, 2, 1, 1)), CGRectMake(0, 0, 3, 3));
    // The edges move outward to whole numbers: 0.5 to 1.5 and 0.2 to 1.2 both become 0 to 2.
    EXPECT_EQ(CGRectIntegral(CGRectMake(0.5, 0.2, 1, 1)), CGRectMake(0, 0, 2, 2));
    // The left and top edges belong to the rectangle, the right and bottom ones do not.
    EXPECT_TRUE(CGRectContainsPoint(CGRectMake(0, 0, 10, 10), {0, 9.9}));
    EXPECT_FALSE(CGRectContainsPoint(CGRectMake(0, 0, 10, 10), {10, 5}));
}

TEST(DeviceProfiles, parseAnyWidthHeightAndScale) {
    struct Case {
        const char* text;
        bool ok;
        double w, h, s;
        platform::DeviceIdiom idiom;
    };
    // The scale is required, and the text has to end right after it, so the trailing x in "@2x"
    // spoils an otherwise good profile.
    const Case cases[] = {
        {"320x568@2", true, 320, 568, 2, platform::DeviceIdiom::Phone},
        {"414x736@3", true, 414, 736, 3, platform::DeviceIdiom::Phone},
        {"320x480@2", true, 320, 480, 2, platform::DeviceIdiom::Phone},
        {"768x1024@2", true, 768, 1024, 2, platform::DeviceIdiom::Pad},
        {"320x568", false, 0, 0, 0, {}},
        {"320x568@2x", false, 0, 0, 0, {}},
        {"-1x5@2", false, 0, 0, 0, {}},
        {"abc", false, 0, 0, 0, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        auto p = platform::DeviceProfile::parse(c.text);
        // Stops the test on a mismatch, so p is not read below when it holds nothing.
        ASSERT_EQ(p.has_value(), c.ok);
        if (!c.ok)
            continue;
        EXPECT_EQ(p->bounds, CGSizeMake(c.w, c.h));
        EXPECT_EQ(p->scale, c.s);
        EXPECT_EQ(p->idiom, c.idiom);
    }
}

TEST(DeviceProfiles, mainScreenDefaultsAndFollowsTheEnvironment) {
    // Each step changes the variable first and resets the profile after it, so that the checks see
    // the new value.
    unsetenv("LYRANO_SCREEN");
    UIScreen::mainScreen().resetProfile();
    EXPECT_EQ(UIScreen::mainScreen().bounds(), CGRectMake(0, 0, 375, 667));
    EXPECT_EQ(UIScreen::mainScreen().currentMode().size, CGSizeMake(750, 1334));
    setenv("LYRANO_SCREEN", "414x736@3", 1);
    UIScreen::mainScreen().resetProfile();
    EXPECT_EQ(UIScreen::mainScreen().currentMode().size, CGSizeMake(1242, 2208));
    setenv("LYRANO_SCREEN", "nonsense", 1);
    UIScreen::mainScreen().resetProfile();
    // Text that does not parse brings back the default scale 2 instead of leaving the 3 from the
    // step before.
    EXPECT_EQ(UIScreen::mainScreen().scale(), 2);
    unsetenv("LYRANO_SCREEN");
    UIScreen::mainScreen().resetProfile();
}

TEST(Colors, hueSaturationBrightnessRoundTrip) {
    UIColor c = UIColor::colorWithRed(0.2, 0.6, 0.4, 0.5);
    double h, s, b, a;
    // The four outputs start uninitialised, so nothing after this line makes sense if the call
    // fails.
    ASSERT_TRUE(c.getHue(&h, &s, &b, &a));
    EXPECT_NEAR(b, 0.6, 1e-9);
    // Brightness is the largest channel, 0.6, and saturation is the spread over it: (0.6 - 0.2) /
    // 0.6.
    EXPECT_NEAR(s, 0.4 / 0.6, 1e-9);
    UIColor back = UIColor::colorWithHue(h, s, b, a);
    EXPECT_NEAR(back.red(), 0.2, 1e-9);
    EXPECT_NEAR(back.green(), 0.6, 1e-9);
    EXPECT_NEAR(back.blue(), 0.4, 1e-9);
}

} // namespace
