#pragma once

#include "platform/foundation/RunLoop.h"
#include "platform/graphics/UIImage.h"
#include "platform/graphics/UIScreen.h"
#include "platform/ui/Compositor.h"
#include "platform/ui/KeyboardPresenter.h"
#include "platform/ui/OffscreenWindowHost.h"
#include "platform/ui/TouchDriver.h"
#include "platform/ui/TouchRouter.h"
#include "platform/ui/UIMenuController.h"
#include "platform/ui/UIWindow.h"
#include "platform/ui/ViewTransition.h"

#include <gtest/gtest.h>

#include <vector>

// A fresh screen for each test: the default profile, a virtual clock, an
// offscreen host and one key window filling the screen with white. No screen
// transition passes from one test to the next: one still running when a test
// ends is forgotten with that test's screens.
class UiTest : public ::testing::Test {
protected:
    void SetUp() override {
        platform::ViewTransition::reset();
        UIScreen::mainScreen().setProfile({});
        clock = platform::RunLoop::main().useVirtualClock();
        platform::Compositor::shared().reset();
        platform::TouchRouter::shared().reset();
        platform::KeyboardPresenter::shared().reset();
        UIMenuController::sharedMenuController().reset();
        host = std::make_shared<platform::OffscreenWindowHost>();
        platform::Compositor::shared().setHost(host);
        window = std::make_shared<UIWindow>();
        window->setBackgroundColor(UIColor::whiteColor());
        window->makeKeyAndVisible();
    }
    void TearDown() override {
        platform::ViewTransition::reset();
        if (auto responder = UIResponder::currentFirstResponder())
            responder->forceResignFirstResponder();
        platform::KeyboardPresenter::shared().reset();
        UIMenuController::sharedMenuController().reset();
        window.reset();
        platform::Compositor::shared().reset();
        platform::TouchRouter::shared().reset();
        UIScreen::mainScreen().resetProfile();
    }

    // Renders now and returns the screen.
    std::shared_ptr<UIImage> frame() {
        platform::Compositor::shared().renderFrameNow();
        return host->frame();
    }
    // The pixel under a screen point (in points).
    RGBA8 at(double x, double y) {
        auto image = frame();
        double s = image->scale();
        return image->pixelAt(static_cast<int>(x * s), static_cast<int>(y * s));
    }
    void advance(double seconds) { clock->advance(seconds); }

    std::shared_ptr<platform::VirtualClock> clock;
    std::shared_ptr<platform::OffscreenWindowHost> host;
    std::shared_ptr<UIWindow> window;
};

inline void expectColor(RGBA8 actual, RGBA8 expected, int tolerance = 1) {
    EXPECT_NEAR(actual.r, expected.r, tolerance);
    EXPECT_NEAR(actual.g, expected.g, tolerance);
    EXPECT_NEAR(actual.b, expected.b, tolerance);
    EXPECT_NEAR(actual.a, expected.a, tolerance);
}

inline constexpr RGBA8 kWhite{255, 255, 255, 255};
inline constexpr RGBA8 kRed{255, 0, 0, 255};
inline constexpr RGBA8 kGreen{0, 255, 0, 255};
inline constexpr RGBA8 kBlue{0, 0, 255, 255};
inline constexpr RGBA8 kBlack{0, 0, 0, 255};

inline std::shared_ptr<UIView> coloredView(CGRect frame, UIColor color) {
    auto view = std::make_shared<UIView>(frame);
    view->setBackgroundColor(color);
    return view;
}

// Every pixel of a frame, row by row.
inline std::vector<RGBA8> pixelsOf(const UIImage& image) {
    std::vector<RGBA8> pixels;
    for (int y = 0; y < image.pixelHeight(); ++y)
        for (int x = 0; x < image.pixelWidth(); ++x)
            pixels.push_back(image.pixelAt(x, y));
    return pixels;
}

// Two frames of one screen are the same byte for byte; the first differing
// pixel is named.
inline void expectSamePixels(const std::vector<RGBA8>& shown, const UIImage& expected) {
    ASSERT_EQ(shown.size(), static_cast<size_t>(expected.pixelWidth() * expected.pixelHeight()));
    int differing = 0;
    for (int y = 0; y < expected.pixelHeight(); ++y)
        for (int x = 0; x < expected.pixelWidth(); ++x) {
            RGBA8 a = shown[static_cast<size_t>(y * expected.pixelWidth() + x)], b = expected.pixelAt(x, y);
            if (a.r != b.r || a.g != b.g || a.b != b.b || a.a != b.a) {
                if (differing++ == 0)
                    ADD_FAILURE() << "first differing pixel at " << x << "," << y << ": " << int(a.r) << ","
                                  << int(a.g) << "," << int(a.b) << "," << int(a.a) << " against " << int(b.r)
                                  << "," << int(b.g) << "," << int(b.b) << "," << int(b.a);
            }
        }
    EXPECT_EQ(differing, 0);
}
