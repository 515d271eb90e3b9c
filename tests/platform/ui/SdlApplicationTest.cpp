/*
 * Feeds window and key events into SDL's queue and checks what the shared application object makes
 * of them: state changes, notifications, remote control events and shakes. It also checks the way
 * back, from application settings to SDL's screensaver and window title. Pushed events only take
 * effect when the host pumps the queue, so each test pushes, pumps and then looks. The application
 * and the notification centre are shared objects that outlive a test, so what a test registers
 * there has to be removed again.
 */
#include "ControllerTest.h"

#include "platform/foundation/NSNotificationCenter.h"
#include "platform/ui/SdlWindowHost.h"
#include "platform/ui/UIApplication.h"
#include "platform/ui/UITouch.h"

#include <SDL2/SDL.h>

#include <cstdlib>

namespace {

// The application's life cycle and idle timer through a real SDL window on
// SDL's offscreen driver: events are pushed into SDL's own queue.
class SdlApplicationTest : public ControllerTest {
protected:
    void SetUp() override {
        // SDL reads the driver name when its video starts, so this must be set before the host is
        // created.
        setenv("SDL_VIDEODRIVER", "offscreen", 1);
        ControllerTest::SetUp();
        std::string error;
        sdl = platform::SdlWindowHost::create(1, &error);
        // A fatal failure here keeps the test body from running, so the tests can use sdl without
        // checking it.
        ASSERT_TRUE(sdl) << error;
        platform::Compositor::shared().setHost(sdl);
    }
    void TearDown() override {
        // The observers hold references to a local of the test body, which is gone by now. They
        // are removed before the rest of the teardown can post anything.
        NSNotificationCenter::defaultCenter().removeObserver(this);
        ControllerTest::TearDown();
        sdl.reset();
        unsetenv("SDL_VIDEODRIVER");
    }
    void pushWindowEvent(Uint8 what) {
        SDL_Event event;
        SDL_zero(event);
        event.type = SDL_WINDOWEVENT;
        event.window.event = what;
        // The event carries the id of this window, as a real one would.
        event.window.windowID = SDL_GetWindowID(sdl->window());
        SDL_PushEvent(&event);
    }

    std::shared_ptr<platform::SdlWindowHost> sdl;
};

TEST_F(SdlApplicationTest, minimiseAndRestoreGiveTheNotificationsInOrder) {
    std::vector<std::string> heard;
    for (const char* name :
         {UIApplicationWillResignActiveNotification, UIApplicationDidEnterBackgroundNotification,
          UIApplicationWillEnterForegroundNotification, UIApplicationDidBecomeActiveNotification})
        NSNotificationCenter::defaultCenter().addObserver(
            this, name, [&heard, name](const NSNotification&) { heard.push_back(name); });
    pushWindowEvent(SDL_WINDOWEVENT_FOCUS_LOST); // focus alone changes nothing
    pushWindowEvent(SDL_WINDOWEVENT_MINIMIZED);
    sdl->pumpEvents();
    EXPECT_EQ(UIApplication::sharedApplication().applicationState(), UIApplicationState::Background);
    pushWindowEvent(SDL_WINDOWEVENT_RESTORED);
    sdl->pumpEvents();
    // The whole list is compared, so a missing, repeated or misplaced notification fails.
    EXPECT_EQ(heard, (std::vector<std::string>{UIApplicationWillResignActiveNotification,
                                               UIApplicationDidEnterBackgroundNotification,
                                               UIApplicationWillEnterForegroundNotification,
                                               UIApplicationDidBecomeActiveNotification}));
    EXPECT_EQ(UIApplication::sharedApplication().applicationState(), UIApplicationState::Active);
}

TEST_F(SdlApplicationTest, idleTimerHoldsOffTheScreensaverAndTheBadgeShowsInTheTitle) {
    UIApplication::sharedApplication().setIdleTimerDisabled(true);
    // The screensaver is checked only after a pump, while the title below is checked straight
    // after the badge is set.
    sdl->pumpEvents();
    EXPECT_FALSE(SDL_IsScreenSaverEnabled());
    UIApplication::sharedApplication().setIdleTimerDisabled(false);
    sdl->pumpEvents();
    EXPECT_TRUE(SDL_IsScreenSaverEnabled());

    UIApplication::sharedApplication().setApplicationIconBadgeNumber(3);
    EXPECT_STREQ(SDL_GetWindowTitle(sdl->window()), "Lyrano (3)");
    // A badge of 0 removes the bracketed number altogether and does not show "(0)".
    UIApplication::sharedApplication().setApplicationIconBadgeNumber(0);
    EXPECT_STREQ(SDL_GetWindowTitle(sdl->window()), "Lyrano");
}

// Writes down the media keys and shakes that reach the end of the chain.
class KeyAppDelegate : public UIApplicationDelegate, public UIResponder {
public:
    // Both handlers append to the same list, so the order between media keys and shakes can be
    // checked too.
    void remoteControlReceivedWithEvent(UIEvent* event) override {
        heard.push_back(static_cast<int>(event->subtype()));
    }
    void motionEnded(UIEventSubtype motion, UIEvent*) override { heard.push_back(static_cast<int>(motion)); }
    std::vector<int> heard;
};

TEST_F(SdlApplicationTest, mediaKeysAreRemoteControlEventsAndTheShakeKeyIsAShake) {
    auto appDelegate = std::make_shared<KeyAppDelegate>();
    UIApplication::sharedApplication().setDelegate(appDelegate);
    UIApplication::sharedApplication().beginReceivingRemoteControlEvents();
    auto press = [](SDL_Keycode key, Uint16 mod) {
        // Each press is a key down and a key up, yet it must be heard once: four matching presses
        // give four entries.
        for (Uint32 type : {SDL_KEYDOWN, SDL_KEYUP}) {
            SDL_Event event;
            SDL_zero(event);
            event.type = type;
            event.key.type = type;
            event.key.keysym.sym = key;
            event.key.keysym.mod = mod;
            SDL_PushEvent(&event);
        }
    };
    press(SDLK_AUDIOPLAY, KMOD_NONE);
    press(SDLK_AUDIONEXT, KMOD_NONE);
    press(SDLK_AUDIOPREV, KMOD_NONE);
    press(SDLK_s, KMOD_LCTRL | KMOD_LSHIFT);
    press(SDLK_s, KMOD_LCTRL); // not the binding: an ordinary key
    sdl->pumpEvents();
    // The first three numbers come from the media keys, in the order pressed, and the 1 from the
    // shake key. The press without Shift adds nothing.
    EXPECT_EQ(appDelegate->heard, (std::vector<int>{103, 104, 105, 1}));
    // The application object outlives this test, so the delegate and the remote control
    // registration are not left behind in it.
    UIApplication::sharedApplication().resetForTesting();
}

} // namespace
