#pragma once

// The stage the frame benchmarks draw on: a 375 x 667 point screen at scale 2,
// the offscreen window host, the virtual clock and one key window filling the
// screen. Leaving the stage drops the compositor's state so that the next
// benchmark of the program starts from nothing.
#include "app/Root/VLBaseNavigationController.h"
#include "bench/TailTiming.h"
#include "platform/foundation/Clock.h"
#include "platform/foundation/RunLoop.h"
#include "platform/graphics/UIScreen.h"
#include "platform/ui/Compositor.h"
#include "platform/ui/OffscreenWindowHost.h"
#include "platform/ui/UIScrollView.h"
#include "platform/ui/UIWindow.h"

#include <benchmark/benchmark.h>

#include <memory>

struct PhoneStage {
    PhoneStage() {
        UIScreen::mainScreen().setProfile({{375, 667}, 2});
        clock = platform::RunLoop::main().useVirtualClock();
        platform::Compositor::shared().reset();
        platform::Compositor::shared().setHost(std::make_shared<platform::OffscreenWindowHost>());
        window = std::make_shared<UIWindow>();
        window->makeKeyAndVisible();
    }
    ~PhoneStage() { platform::Compositor::shared().reset(); }
    PhoneStage(const PhoneStage&) = delete;
    PhoneStage& operator=(const PhoneStage&) = delete;

    static void renderFrame() { platform::Compositor::shared().renderFrameNow(); }

    // One frame as a display makes it: the clock moves on to the compositor's
    // next tick, whose frame draws what changed, and the blocks posted by then
    // run (what they change is the next frame's). False when no frame fell
    // due. (A clock advanced by sums of frame times can stop a hair short of
    // the tick, and a frame taken at once after it draws the whole screen,
    // or a second frame at the same moment: neither is what a display shows.)
    static bool nextFrame() {
        auto& loop = platform::RunLoop::main();
        auto& compositor = platform::Compositor::shared();
        const uint64_t before = compositor.frameCount();
        loop.advanceVirtualTime(platform::Compositor::nextFrameAt(loop.clock().now()));
        loop.runPending();
        return compositor.frameCount() != before;
    }

    // One frame of a steady scroll: y moves 7 points, back to the top once past
    // the end, and the frame is drawn.
    static void scrollFrame(UIScrollView& view, double& y) {
        y += 7;
        if (y > view.maximumOffset().y)
            y = 0;
        view.setContentOffset(CGPointMake(0, y));
        renderFrame();
    }

    // The screen at the root of a navigation without its bar, as a tab shows
    // it, laid out and drawn once.
    void show(const std::shared_ptr<UIViewController>& screen) {
        auto navigation = std::make_shared<VLBaseNavigationController>(screen);
        navigation->setNavigationBarHidden(true);
        window->setRootViewController(navigation);
        platform::RunLoop::main().runPending();
        renderFrame();
    }

    // One steady scroll over the whole list first, so that every row the
    // timed scroll needs exists; then each of the state's frames timed on its
    // own against the goal in seconds.
    static void timeScroll(benchmark::State& state, UIScrollView& view, TailTiming::Goal goal) {
        double y = 0;
        while (y + 7 <= view.maximumOffset().y)
            scrollFrame(view, y);
        y = 0;
        TailTiming timing(static_cast<size_t>(state.max_iterations));
        for (auto _ : state)
            timing.time([&] { scrollFrame(view, y); });
        timing.reportAgainstGoal(state, "ms", 1e3, goal);
    }

    std::shared_ptr<platform::VirtualClock> clock;
    std::shared_ptr<UIWindow> window;
};
