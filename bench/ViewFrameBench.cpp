// A screen's frame: a 375 x 667 point window at scale 2 holding 60 plain views
// and 20 text labels. The first frame (fonts loaded, every label laid out and
// drawn) is reported on its own. A steady frame is what the clock makes while
// the screen lives: one label shows a new text and one view a new colour, and
// only the damaged region is composited again. A whole-window frame composites
// everything from the cached layer contents, which is what an animation costs.
// Both are timed frame by frame over 3,000 frames: the 99th percentile under
// 3 ms and the worst under 8 ms.
#include "bench/TailTiming.h"
#include "platform/foundation/RunLoop.h"
#include "platform/graphics/UIScreen.h"
#include "platform/ui/Compositor.h"
#include "platform/ui/OffscreenWindowHost.h"
#include "platform/ui/UILabel.h"
#include "platform/ui/UIWindow.h"

#include <benchmark/benchmark.h>

#include <memory>
#include <string>

namespace {

constexpr int kFrames = 3000;
constexpr TailTiming::Goal kGoal{0, 0.003, 0.008};

struct Screen {
    std::shared_ptr<UIWindow> window;
    std::shared_ptr<UILabel> label;
    std::shared_ptr<UIView> view;
    std::shared_ptr<platform::VirtualClock> clock;
};

Screen buildScreen() {
    UIScreen::mainScreen().setProfile({{375, 667}, 2});
    auto clock = platform::RunLoop::main().useVirtualClock();
    platform::Compositor::shared().reset();
    platform::Compositor::shared().setHost(std::make_shared<platform::OffscreenWindowHost>());
    auto window = std::make_shared<UIWindow>();
    window->setBackgroundColor(UIColor::whiteColor());
    Screen screen{window, nullptr, nullptr, clock};
    for (int i = 0; i < 60; ++i) {
        auto view = std::make_shared<UIView>(CGRectMake((i % 6) * 62, (i / 6) * 40, 58, 36));
        view->setBackgroundColor(UIColor::colorWithHue(i / 60.0, 0.5, 0.9, 1));
        if (i % 3 == 0)
            view->layer()->setCornerRadius(6);
        window->addSubview(view);
        screen.view = view;
    }
    for (int i = 0; i < 20; ++i) {
        auto label = std::make_shared<UILabel>(CGRectMake(10, 410 + i * 12.5, 355, 12));
        label->setFont(UIFont::systemFontOfSize(11));
        label->setText("第 " + std::to_string(i + 1) + " 行 歌词 Lyrics line");
        window->addSubview(label);
        screen.label = label;
    }
    window->makeKeyAndVisible();
    return screen;
}

void BM_FirstFrame(benchmark::State& state) {
    for (auto _ : state) {
        auto screen = buildScreen();
        platform::Compositor::shared().renderFrameNow();
    }
}
BENCHMARK(BM_FirstFrame)->Iterations(1)->Unit(benchmark::kMillisecond);

void BM_SteadyFrame(benchmark::State& state) {
    auto screen = buildScreen();
    platform::Compositor::shared().renderFrameNow();
    int n = 0;
    uint64_t before = platform::Compositor::shared().frameCount();
    TailTiming timing(kFrames);
    for (auto _ : state) {
        timing.time([&] {
            ++n;
            screen.label->setText("第 " + std::to_string(n % 100) + " 行 歌词 Lyrics line");
            screen.view->setBackgroundColor(UIColor::colorWithHue((n % 60) / 60.0, 0.5, 0.9, 1));
            // Half a frame more than one interval crosses exactly one tick: one frame per iteration.
            screen.clock->advance(1.5 * platform::Compositor::kFrameInterval);
        });
    }
    state.counters["frames"] = static_cast<double>(platform::Compositor::shared().frameCount() - before);
    timing.reportAgainstGoal(state, "ms", 1e3, kGoal);
}
BENCHMARK(BM_SteadyFrame)->Iterations(kFrames)->Unit(benchmark::kMillisecond);

void BM_WholeWindowFrame(benchmark::State& state) {
    auto screen = buildScreen();
    platform::Compositor::shared().renderFrameNow();
    TailTiming timing(kFrames);
    for (auto _ : state)
        timing.time([] { platform::Compositor::shared().renderFrameNow(); });
    timing.reportAgainstGoal(state, "ms", 1e3, kGoal);
}
BENCHMARK(BM_WholeWindowFrame)->Iterations(kFrames)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
