#pragma once

#include "platform/net/WebImageStandIn.h"
#include "platform/ui/UiTest.h"

#include "base/category/UIImage+Extended.h"
#include "platform/graphics/UIImage.h"
#include "platform/ui/TouchDriver.h"

#include <memory>
#include <string>

// The works lists' views on the offscreen host, with the stand-in's picture
// host for their pictures.
class WorkViewsFixture : public UiTest {
protected:
    void SetUp() override {
        UiTest::SetUp();
        m_web.setUp();
        UIScreen::mainScreen().setProfile({{320, 568}, 2});
    }
    void TearDown() override {
        WebImageStandIn::forgetEverything();
        UiTest::TearDown();
    }

    // Waits in real time, the clock standing, until done holds.
    bool until(const std::function<bool()>& done) { return platform::RunLoop::main().runUntil(done, 20); }
    void show(const std::shared_ptr<UIView>& view) {
        window->addSubview(view);
        frame();
    }
    // The colour of a screen point as 0xRRGGBB.
    unsigned rgbAt(double x, double y) {
        RGBA8 pixel = at(x, y);
        return (unsigned(pixel.r) << 16) | (unsigned(pixel.g) << 8) | pixel.b;
    }

    WebImageStandIn m_web;
    platform::TouchDriver touch;
};
