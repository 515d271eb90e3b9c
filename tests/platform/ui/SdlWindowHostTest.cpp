/*
 * Runs the SDL window host on SDL's offscreen driver and checks it in both directions. On the way
 * out, a rendered frame must match the one from the fixture's own host. On the way in, mouse,
 * finger, wheel, text and quit events are pushed into SDL's queue and must reach the right view or
 * end the run loop. A test opens a host, makes it the compositor's host, pushes events and pumps
 * them before it checks. Views are laid out in points and SDL's mouse positions are in window
 * units, so the tests multiply by the zoom.
 */
#include "UiTest.h"

#include "platform/ui/SdlWindowHost.h"
#include "platform/ui/UILabel.h"
#include "platform/ui/UIScrollView.h"
#include "platform/ui/UITapGestureRecognizer.h"
#include "platform/ui/UITextField.h"

#include <SDL2/SDL.h>
#include <cairo.h>

#include <cstdlib>
#include <cstring>
#include <thread>

namespace {

// SDL otherwise picks a driver by itself and may quietly fall back.
class SdlWindowHostTest : public UiTest {
protected:
    void SetUp() override {
        // Must be set before a host is opened, since SDL chooses its driver when video starts.
        setenv("SDL_VIDEODRIVER", "offscreen", 1);
        UiTest::SetUp();
    }
    void TearDown() override {
        UiTest::TearDown();
        unsetenv("SDL_VIDEODRIVER");
    }
    // Returns null after recording a failure. Fatal assertions need a function that returns void,
    // so callers assert on the result themselves before using it.
    std::shared_ptr<platform::SdlWindowHost> openHost(double zoom) {
        std::string error;
        auto sdl = platform::SdlWindowHost::create(zoom, &error);
        EXPECT_TRUE(sdl) << error;
        return sdl;
    }
    // Rounded corners, a border and text in two scripts are included because their smoothed edges
    // would show small differences in drawing.
    void buildScene() {
        auto box = coloredView(CGRectMake(40, 60, 120, 80), UIColor::redColor());
        box->layer()->setCornerRadius(12);
        box->layer()->setBorderWidth(3);
        box->layer()->setBorderColor(UIColor::blueColor());
        window->addSubview(box);
        auto label = std::make_shared<UILabel>(CGRectMake(20, 200, 300, 40));
        label->setText("歌词 Lyrics");
        window->addSubview(label);
    }
};

TEST_F(SdlWindowHostTest, showsTheSamePixelsAsTheOffscreenHost) {
    buildScene();
    // Taken before the SDL host is set, so this frame comes from the host the fixture installed.
    auto offscreen = frame();
    auto sdl = openHost(2); // two pixels a point, as the screen's scale
    ASSERT_TRUE(sdl);
    platform::Compositor::shared().setHost(sdl);
    platform::Compositor::shared().renderFrameNow();
    cairo_surface_t* shown = sdl->copyWindowPixels();
    ASSERT_TRUE(shown);
    auto sdlFrame = UIImage::imageWithSurface(shown, 2);
    // The sizes are compared first, so a wrong scale is reported as such and not as differing
    // image data.
    ASSERT_EQ(sdlFrame->pixelWidth(), offscreen->pixelWidth());
    ASSERT_EQ(sdlFrame->pixelHeight(), offscreen->pixelHeight());
    // Both images go through the same encoder, so equal pixels give equal bytes.
    EXPECT_EQ(*UIImagePNGRepresentation(sdlFrame), *UIImagePNGRepresentation(offscreen));
}

TEST_F(SdlWindowHostTest, pushedClickAndFingerAreATapOnTheViewUnderItAtEveryZoom) {
    auto target = coloredView(CGRectMake(100, 100, 50, 50), UIColor::redColor());
    window->addSubview(target);
    int taps = 0;
    target->addGestureRecognizer(
        std::make_shared<UITapGestureRecognizer>([&](UIGestureRecognizer&) { ++taps; }));
    for (double zoom : {1.0, 2.0}) {
        SCOPED_TRACE(zoom);
        auto sdl = openHost(zoom);
        ASSERT_TRUE(sdl);
        platform::Compositor::shared().setHost(sdl);
        // The count carries on from one zoom to the next, so each round measures from its own
        // start.
        int before = taps;
        for (Uint32 type : {SDL_MOUSEBUTTONDOWN, SDL_MOUSEBUTTONUP}) {
            SDL_Event event;
            SDL_zero(event);
            event.type = type;
            event.button.button = SDL_BUTTON_LEFT;
            event.button.state = type == SDL_MOUSEBUTTONDOWN ? SDL_PRESSED : SDL_RELEASED;
            // 125 is the middle of the view, which spans 100 to 150. At zoom 2 the click is at 250
            // in the window.
            event.button.x = static_cast<int>(125 * zoom);
            event.button.y = static_cast<int>(125 * zoom);
            SDL_PushEvent(&event);
        }
        sdl->pumpEvents();
        EXPECT_EQ(taps, before + 1);
        // A finger gives its place as a fraction of the window.
        int w = 0, h = 0;
        SDL_GetWindowSize(sdl->window(), &w, &h);
        EXPECT_EQ(w, static_cast<int>(375 * zoom));
        for (Uint32 type : {SDL_FINGERDOWN, SDL_FINGERUP}) {
            SDL_Event event;
            SDL_zero(event);
            event.type = type;
            event.tfinger.fingerId = 7;
            // At zoom 2 the window is 750 wide, so point 140 becomes 280 / 750, about 0.373. The
            // host has to turn this back into 140, which is still inside the view.
            event.tfinger.x = static_cast<float>(140 * zoom / w);
            event.tfinger.y = static_cast<float>(140 * zoom / h);
            SDL_PushEvent(&event);
        }
        sdl->pumpEvents();
        EXPECT_EQ(taps, before + 2);
        // Moves the base past the click, so before + 1 is now the count after both taps. In the
        // first round before becomes 1 and taps must stay at 2.
        before += 1;
        // Outside the view nothing happens.
        SDL_Event event;
        SDL_zero(event);
        event.type = SDL_MOUSEBUTTONDOWN;
        event.button.button = SDL_BUTTON_LEFT;
        event.button.x = static_cast<int>(20 * zoom);
        event.button.y = static_cast<int>(20 * zoom);
        SDL_PushEvent(&event);
        // SDL copies an event when it is pushed, so the same variable can be changed and pushed
        // again.
        event.type = SDL_MOUSEBUTTONUP;
        SDL_PushEvent(&event);
        sdl->pumpEvents();
        EXPECT_EQ(taps, before + 1);
    }
}

TEST_F(SdlWindowHostTest, theFittingZoomIsTheLargestWholeOneThatLeavesRoomForTheTitleBar) {
    struct Case {
        int width;
        int height;
        int zoom;
    };
    // At 375 by 667 points, zoom 2 needs 750 by 1334. Height 1374 allows it and 1373 does not, so
    // 40 is kept for the title bar. A width of 700 holds the zoom at 1 although the height would
    // allow 3. A display too small even for zoom 1, or of size 0, still gives 1.
    const Case cases[] = {
        {1920, 1050, 1}, {1920, 1374, 2}, {1920, 1373, 1}, {3840, 2120, 3}, {3840, 2160, 3},
        {1080, 1880, 2}, {700, 2160, 1},  {300, 500, 1},   {0, 0, 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.width) + "x" + std::to_string(c.height));
        EXPECT_EQ(platform::SdlWindowHost::fittingZoom({375, 667}, c.width, c.height), c.zoom);
    }
}

TEST_F(SdlWindowHostTest, pushedWheelScrollsTheScrollViewUnderThePointer) {
    auto outer = std::make_shared<UIScrollView>(CGRectMake(0, 0, 375, 667));
    outer->setContentSize(CGSizeMake(375, 2000));
    window->addSubview(outer);
    auto inner = std::make_shared<UIScrollView>(CGRectMake(0, 100, 375, 200));
    // Content of 260 in a view of 200 leaves the inner view just 60 points to scroll, or two
    // notches of 30.
    inner->setContentSize(CGSizeMake(375, 260));
    outer->addSubview(inner);
    auto sdl = openHost(2);
    ASSERT_TRUE(sdl);
    platform::Compositor::shared().setHost(sdl);
    auto wheel = [&](double x, double y, int notches) {
        SDL_Event event;
        SDL_zero(event);
        event.type = SDL_MOUSEWHEEL;
        event.wheel.y = -notches; // toward the user: content moves up
        // The host is opened at zoom 2, so points are doubled into window units.
        event.wheel.mouseX = static_cast<int>(x * 2);
        event.wheel.mouseY = static_cast<int>(y * 2);
        SDL_PushEvent(&event);
        sdl->pumpEvents();
    };
    wheel(100, 150, 1);
    EXPECT_DOUBLE_EQ(inner->contentOffset().y, 30);
    EXPECT_DOUBLE_EQ(outer->contentOffset().y, 0);
    // The inner view stops at its end; what it cannot take goes to the outer one.
    wheel(100, 150, 3);
    EXPECT_DOUBLE_EQ(inner->contentOffset().y, 60);
    wheel(100, 150, 1);
    // The outer view is at exactly 30, from this one notch. The part of the previous three-notch
    // turn that the inner view could not use was not passed on.
    EXPECT_DOUBLE_EQ(outer->contentOffset().y, 30);
    // The pointer is now below the inner view, so the outer one takes the wheel. Two notches back
    // from 30 would give -30, and the offset stops at 0.
    wheel(100, 500, -2);
    EXPECT_DOUBLE_EQ(outer->contentOffset().y, 0);
}

TEST_F(SdlWindowHostTest, pushedTextAndCompositionReachTheFocusedField) {
    auto field = std::make_shared<UITextField>(CGRectMake(20, 100, 300, 32));
    window->addSubview(field);
    auto sdl = openHost(1);
    ASSERT_TRUE(sdl);
    platform::Compositor::shared().setHost(sdl);
    ASSERT_TRUE(field->becomeFirstResponder());
    EXPECT_TRUE(SDL_IsTextInputActive());
    SDL_Event event;
    SDL_zero(event);
    event.type = SDL_TEXTEDITING;
    std::strcpy(event.edit.text, "ni");
    event.edit.start = 2;
    SDL_PushEvent(&event);
    sdl->pumpEvents();
    EXPECT_EQ(field->text(), "ni");
    EXPECT_TRUE(field->markedTextRange());
    SDL_zero(event);
    event.type = SDL_TEXTINPUT;
    // The committed character must replace the marked "ni", not follow it. The single backspace
    // then has to remove the whole character, three bytes in UTF-8, to leave the field empty.
    std::strcpy(event.text.text, "你");
    SDL_PushEvent(&event);
    SDL_zero(event);
    event.type = SDL_KEYDOWN;
    event.key.keysym.sym = SDLK_BACKSPACE;
    SDL_PushEvent(&event);
    sdl->pumpEvents();
    EXPECT_EQ(field->text(), "");
    EXPECT_FALSE(field->markedTextRange());
    field->resignFirstResponder();
    EXPECT_FALSE(SDL_IsTextInputActive());
}

TEST_F(SdlWindowHostTest, quitEventEndsTheRunLoopAndPostsWakeIt) {
    auto sdl = openHost(1);
    ASSERT_TRUE(sdl);
    platform::Compositor::shared().setHost(sdl);
    platform::RunLoop::main().setEventSource(sdl);
    // A block posted from another thread wakes the loop out of SDL's wait.
    bool ran = false;
    std::thread poster([&] { platform::RunLoop::main().post([&] { ran = true; }); });
    poster.join();
    // The limit of 5 makes a lost post fail the test instead of hanging it.
    EXPECT_TRUE(platform::RunLoop::main().runUntil([&] { return ran; }, 5));
    SDL_Event quit;
    SDL_zero(quit);
    quit.type = SDL_QUIT;
    SDL_PushEvent(&quit);
    // This call has no limit of its own, so returning from it is the result being tested.
    platform::RunLoop::main().run(); // returns once the quit event is handled
    // The main run loop outlives the test, so it must not keep this host as its event source.
    platform::RunLoop::main().setEventSource(nullptr);
    SUCCEED();
}

} // namespace
