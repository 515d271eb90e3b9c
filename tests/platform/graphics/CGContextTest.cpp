/*
 * Draws small shapes into image contexts and reads single pixels back to pin down nesting,
 * shadows, rounded corners, gradients and saved state. Apart from the nesting test, each picture
 * comes from render, which opens a context, runs the block and closes it again. Drawing calls take
 * points while pixelAt takes pixels, so at scale 2 the point (42, 42) is probed at (84, 84).
 */
#include "DrawnImage.h"

#include "platform/graphics/UIGraphics.h"
#include "platform/graphics/UIImage.h"

#include <gtest/gtest.h>

namespace {

TEST(CGContextDrawing, imageContextsNestAndUseTheirScale) {
    EXPECT_EQ(UIGraphicsGetCurrentContext(), nullptr);
    UIGraphicsBeginImageContextWithOptions({10, 5}, false, 3);
    CGContext* outer = UIGraphicsGetCurrentContext();
    // Size and scale differ from the outer context's, so the image taken below proves which
    // context it came from.
    UIGraphicsBeginImageContextWithOptions({2, 2}, false, 1);
    EXPECT_NE(UIGraphicsGetCurrentContext(), outer);
    UIGraphicsEndImageContext();
    EXPECT_EQ(UIGraphicsGetCurrentContext(), outer);
    // The image has to be taken while the outer context is still open: 10 points at scale 3 give
    // 30 pixels.
    auto image = UIGraphicsGetImageFromCurrentImageContext();
    UIGraphicsEndImageContext();
    EXPECT_EQ(image->pixelWidth(), 30);
    EXPECT_EQ(image->scale(), 3);
    EXPECT_EQ(UIGraphicsGetCurrentContext(), nullptr);
}

TEST(CGContextDrawing, shadowFallsOffsetAndBlurredBelowTheShape) {
    auto image = render({60, 60}, 2, [](CGContext& c) {
        c.setShadowWithColor({6, 6}, 4, UIColor::blackColor());
        c.setFillColor(UIColor::redColor());
        c.fillRect(CGRectMake(10, 10, 30, 30));
    });
    EXPECT_EQ(image->pixelAt(50, 50), (RGBA8{255, 0, 0, 255})); // the shape itself, on top
    // Point 42 is past the shape, which ends at 40, but within its shadow, which ends at 46.
    EXPECT_GT(image->pixelAt(84, 84).a, 200);                   // inside the offset shadow
    EXPECT_EQ(image->pixelAt(84, 84).r, 0);
    EXPECT_EQ(image->pixelAt(14, 14).a, 0); // shadow does not reach up-left
    RGBA8 edge = image->pixelAt(70, 92);    // on the shadow's lower edge (y 46 pt), half covered
    EXPECT_GT(edge.a, 20);
    EXPECT_LT(edge.a, 235);
}

TEST(CGContextDrawing, roundedRectCornersAreCutAndAntialiasCanBeOff) {
    auto smooth = render({20, 20}, 1, [](CGContext& c) {
        c.setFillColor(UIColor::blackColor());
        c.addRoundedRect(CGRectMake(0, 0, 20, 20), 8);
        c.fillPath();
    });
    EXPECT_EQ(smooth->pixelAt(0, 0).a, 0);
    EXPECT_EQ(smooth->pixelAt(10, 10).a, 255);
    auto hard = render({20, 20}, 1, [](CGContext& c) {
        c.setShouldAntialias(false);
        c.setFillColor(UIColor::blackColor());
        c.fillEllipseInRect(CGRectMake(0, 0, 20, 20));
    });
    // The circle's edge crosses many pixels partway, so smoothing would leave values between 0 and
    // 255 here.
    for (int y = 0; y < 20; ++y)
        for (int x = 0; x < 20; ++x) {
            uint8_t a = hard->pixelAt(x, y).a;
            EXPECT_TRUE(a == 0 || a == 255) << x << "," << y;
        }
}

TEST(CGContextDrawing, linearGradientRunsBetweenItsColours) {
    auto image = render({100, 1}, 1, [](CGContext& c) {
        c.drawLinearGradient(CGGradient::withColors({UIColor::blackColor(), UIColor::whiteColor()}), {0, 0},
                             {100, 0},
                             kCGGradientDrawsBeforeStartLocation | kCGGradientDrawsAfterEndLocation);
    });
    EXPECT_LT(image->pixelAt(0, 0).r, 5);
    EXPECT_NEAR(image->pixelAt(50, 0).r, 128, 3);
    EXPECT_GT(image->pixelAt(99, 0).r, 250);
}

TEST(CGContextDrawing, stateIsSavedAndRestored) {
    auto image = render({10, 10}, 1, [](CGContext& c) {
        c.setFillColor(UIColor::redColor());
        c.saveGState();
        c.setFillColor(UIColor::blueColor());
        c.translateCTM(5, 0);
        c.clipToRect(CGRectMake(0, 0, 5, 5));
        c.restoreGState();
        // A leaked blue fill, shift or clip would each keep pixel (9, 9) from being red.
        c.fillRect(CGRectMake(0, 0, 10, 10));
    });
    EXPECT_EQ(image->pixelAt(9, 9), (RGBA8{255, 0, 0, 255}));
}

} // namespace
