/*
 * Renders named scenes through the scene renderer at 0.5 seconds and compares a few pixels of each
 * with expected colours. The cases are a table, so a further scene needs only a new row.
 */
#include "SceneRenderer.h"
#include "ScreenshotScenes.h"
#include "platform/graphics/UIImage.h"
#include "platform/graphics/UIScreen.h"

#include <gtest/gtest.h>

namespace {

// Each scene of the screens toolkit draws what it names: sampled at points of
// a 375 x 667 screen at scale 1.
TEST(ControllerScenes, drawTheirScreens) {
    // Positions are in points, which equal pixels at scale 1; the tolerance applies to red, green
    // and blue separately, and alpha is not compared.
    struct Sample {
        double x, y;
        RGBA8 color;
        int tolerance;
    };
    struct Case {
        const char* scene;
        std::vector<Sample> samples;
    };
    // The dimmed samples expect 153, which is 255 x 0.6: white under black at 0.4.
    const RGBA8 barRed{237, 64, 89, 255};
    const Case cases[] = {
        {"navigation", {{4, 40, barRed, 3}, {4, 600, {255, 255, 255, 255}, 1}}},
        {"alert", {{4, 600, {153, 153, 153, 255}, 3}, {187, 268, {255, 255, 255, 255}, 1}}},
        {"sheet", {{4, 100, {153, 153, 153, 255}, 3}}},
        {"photo-browser", {{4, 40, {0, 0, 0, 255}, 1}, {20, 333, {77, 204, 128, 255}, 3}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.scene);
        std::string error;
        auto shot = SceneRenderer::render(c.scene, {{375, 667}, 1}, 0.5, &error);
        ASSERT_TRUE(shot) << error;
        for (const auto& s : c.samples) {
            RGBA8 p = shot->pixelAt(static_cast<int>(s.x), static_cast<int>(s.y));
            EXPECT_NEAR(p.r, s.color.r, s.tolerance) << s.x << "," << s.y;
            EXPECT_NEAR(p.g, s.color.g, s.tolerance) << s.x << "," << s.y;
            EXPECT_NEAR(p.b, s.color.b, s.tolerance) << s.x << "," << s.y;
        }
    }
    // The main screen is shared by the whole process, so its profile is put back for later tests.
    UIScreen::mainScreen().resetProfile();
}

} // namespace
