/*
 * Checks the scene renderer by pixel size, by sampled colours and by comparison with a frame that
 * directRender builds step by step from the compositor, an offscreen host and a window. Both ways
 * of rendering work on the process-wide screen, run loop and compositor, so the order of setup
 * matters and the screen profile is reset at the end of the tests that change it.
 */
#include "SceneRenderer.h"
#include "ScreenshotScenes.h"
#include "platform/foundation/RunLoop.h"
#include "platform/graphics/UIImage.h"
#include "platform/graphics/UIScreen.h"
#include "platform/ui/Compositor.h"
#include "platform/ui/OffscreenWindowHost.h"
#include "platform/ui/UIWindow.h"

#include <gtest/gtest.h>

namespace {

// The same scene built by hand on a fresh screen.
std::shared_ptr<UIImage> directRender(const std::string& name, const platform::DeviceProfile& profile,
                                      double at) {
    // The profile is set before the window is made, so that the window is built for that screen.
    UIScreen::mainScreen().setProfile(profile);
    auto clock = platform::RunLoop::main().useVirtualClock();
    platform::Compositor::shared().reset();
    auto host = std::make_shared<platform::OffscreenWindowHost>();
    platform::Compositor::shared().setHost(host);
    auto window = std::make_shared<UIWindow>();
    window->setBackgroundColor(UIColor::whiteColor());
    ScreenshotScenes::find(name)->build(*window);
    window->makeKeyAndVisible();
    // One frame is drawn at time zero and a second after the clock has moved; the host's latest
    // frame is then the scene at the wanted moment. With a virtual clock the result does not
    // depend on how fast the machine is.
    platform::Compositor::shared().renderFrameNow();
    clock->advance(at);
    platform::Compositor::shared().renderFrameNow();
    // The frame is fetched before the reset, which clears the shared compositor for the next
    // render.
    auto frame = host->frame();
    platform::Compositor::shared().reset();
    return frame;
}

TEST(Screenshot, galleryHasTheProfilesPixelSizeAndMatchesADirectRender) {
    struct Case {
        platform::DeviceProfile profile;
        int width, height;
    };
    // Pixel size is points times scale: 375 x 2 = 750 and 667 x 2 = 1334.
    const Case cases[] = {{{{375, 667}, 2}, 750, 1334}, {{{320, 568}, 2}, 640, 1136}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.width);
        std::string error;
        auto shot = SceneRenderer::render("gallery", c.profile, 0.5, &error);
        ASSERT_TRUE(shot) << error;
        EXPECT_EQ(shot->pixelWidth(), c.width);
        EXPECT_EQ(shot->pixelHeight(), c.height);
        auto direct = directRender("gallery", c.profile, 0.5);
        // Comparing the encoded bytes allows no tolerance: one differing pixel fails the test.
        EXPECT_EQ(*UIImagePNGRepresentation(shot), *UIImagePNGRepresentation(direct));
    }
    UIScreen::mainScreen().resetProfile();
}

TEST(Screenshot, tableAndTextFieldScenesShowTheirParts) {
    std::string error;
    auto table = SceneRenderer::render("table", {{375, 667}, 2}, 0, &error);
    ASSERT_TRUE(table) << error;
    // The pinned header's grey band at the top, a white row below it.
    auto header = table->pixelAt(300, 10);
    EXPECT_NEAR(header.r, 247, 2);
    // At scale 2, pixel row 140 is 70 points down.
    EXPECT_EQ(table->pixelAt(600, 140).r, 255);
    auto field = SceneRenderer::render("textfield", {{375, 667}, 2}, 0, &error);
    ASSERT_TRUE(field) << error;
    // The keyboard panel fills the bottom 216 points.
    auto panel = field->pixelAt(4, 2 * (667 - 216) + 4);
    // The panel's top edge is at pixel 2 x (667 - 216) = 902. Row 906 lies just inside the panel
    // and row 894 just above it, where the screen must still be white.
    EXPECT_NEAR(panel.r, 209, 2);
    EXPECT_EQ(field->pixelAt(4, 2 * (667 - 216) - 8).r, 255);
    UIScreen::mainScreen().resetProfile();
}

TEST(Screenshot, unknownSceneIsAnError) {
    std::string error;
    EXPECT_FALSE(SceneRenderer::render("no-such-scene", {}, 0, &error));
    // The message has to name the scene that was asked for.
    EXPECT_NE(error.find("no-such-scene"), std::string::npos);
    EXPECT_FALSE(ScreenshotScenes::all().empty());
}

} // namespace
