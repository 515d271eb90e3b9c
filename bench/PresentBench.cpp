// A frame put on a real window: the desktop host's SDL window on an X server
// of its own (Xvfb, started here on a free display), at the window's default
// zoom. Each frame is composited and presented, the copy into the window's
// surface and its upload to the X server included, and timed on its own over
// 2,000 frames, for a full-window damage (everything composited again, as an
// animation does) and for a small damaged region (one view changes colour).
// The presentation alone is reported beside the frame. Goal: the full-window
// frame under 4 ms at the 99th percentile.
#include "bench/TailTiming.h"
#include "platform/foundation/RunLoop.h"
#include "platform/graphics/UIScreen.h"
#include "platform/ui/Compositor.h"
#include "platform/ui/SdlWindowHost.h"
#include "platform/ui/UILabel.h"
#include "platform/ui/UIWindow.h"

#include <benchmark/benchmark.h>

#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <memory>
#include <string>

extern char** environ;

namespace {

constexpr int kFrames = 2000;

// An X server for this run alone; -displayfd lets it pick a free display.
class VirtualDisplay {
public:
    VirtualDisplay() {
        int fds[2];
        if (pipe(fds) != 0)
            return;
        std::string fd = std::to_string(fds[1]);
        const char* argv[] = {"Xvfb",         "-displayfd", fd.c_str(), "-screen", "0",
                              "1280x1440x24", "-nolisten",  "tcp",      nullptr};
        if (posix_spawnp(&m_pid, "Xvfb", nullptr, nullptr, const_cast<char**>(argv), environ) != 0)
            m_pid = -1;
        close(fds[1]);
        std::string number;
        pollfd wait{fds[0], POLLIN, 0};
        char c = 0;
        while (m_pid > 0 && poll(&wait, 1, 10000) > 0 && read(fds[0], &c, 1) == 1 && c != '\n')
            number += c;
        close(fds[0]);
        if (!number.empty())
            m_display = ":" + number;
    }
    ~VirtualDisplay() {
        if (m_pid <= 0)
            return;
        kill(m_pid, SIGTERM);
        waitpid(m_pid, nullptr, 0);
    }
    const std::string& display() const { return m_display; }

private:
    pid_t m_pid = -1;
    std::string m_display;
};

// Passes frames on to the window and times each presentation.
class TimedHost : public platform::WindowHost {
public:
    explicit TimedHost(std::shared_ptr<platform::SdlWindowHost> window) : m_window(std::move(window)) {}
    void present(cairo_surface_t* frame) override {
        presents.time([&] { m_window->present(frame); });
    }
    bool isOffscreen() const override { return false; }
    void pump() { m_window->pumpEvents(); }

    TailTiming presents{kFrames};

private:
    std::shared_ptr<platform::SdlWindowHost> m_window;
};

struct Screen {
    std::shared_ptr<UIWindow> window;
    std::shared_ptr<UIView> changing;
    std::shared_ptr<TimedHost> host;
    std::shared_ptr<platform::VirtualClock> clock;
};

// 60 views and 20 labels on a 375 x 667 point window at scale 2.
Screen buildScreen(benchmark::State& state) {
    UIScreen::mainScreen().setProfile({{375, 667}, 2});
    auto clock = platform::RunLoop::main().useVirtualClock();
    platform::Compositor::shared().reset();
    std::string error;
    auto window = platform::SdlWindowHost::create(0, &error);
    if (!window) {
        state.SkipWithError(("no window: " + error).c_str());
        return {};
    }
    auto host = std::make_shared<TimedHost>(window);
    platform::Compositor::shared().setHost(host);
    Screen screen{std::make_shared<UIWindow>(), nullptr, host, clock};
    screen.window->setBackgroundColor(UIColor::whiteColor());
    for (int i = 0; i < 60; ++i) {
        auto view = std::make_shared<UIView>(CGRectMake((i % 6) * 62, (i / 6) * 40, 58, 36));
        view->setBackgroundColor(UIColor::colorWithHue(i / 60.0, 0.5, 0.9, 1));
        if (i % 3 == 0)
            view->layer()->setCornerRadius(6);
        screen.window->addSubview(view);
        screen.changing = view;
    }
    for (int i = 0; i < 20; ++i) {
        auto label = std::make_shared<UILabel>(CGRectMake(10, 410 + i * 12.5, 355, 12));
        label->setFont(UIFont::systemFontOfSize(11));
        label->setText("第 " + std::to_string(i + 1) + " 行 歌词 Lyrics line");
        screen.window->addSubview(label);
    }
    screen.window->makeKeyAndVisible();
    platform::Compositor::shared().renderFrameNow();
    screen.host->presents = TailTiming(kFrames);
    return screen;
}

void reportPresents(benchmark::State& state, const TimedHost& host) {
    TailTiming::Tails present = host.presents.wall();
    state.counters["present_median_ms"] = present.median * 1e3;
    state.counters["present_p99_ms"] = present.p99 * 1e3;
    state.counters["present_worst_ms"] = present.worst * 1e3;
}

void BM_PresentFullWindowDamage(benchmark::State& state) {
    Screen screen = buildScreen(state);
    if (!screen.host)
        return;
    TailTiming frames(kFrames);
    for (auto _ : state) {
        frames.time([] { platform::Compositor::shared().renderFrameNow(); });
        screen.host->pump();
    }
    reportPresents(state, *screen.host);
    frames.reportAgainstGoal(state, "ms", 1e3, {0, 0.004, 0});
    platform::Compositor::shared().reset();
}
BENCHMARK(BM_PresentFullWindowDamage)->Iterations(kFrames)->Unit(benchmark::kMillisecond);

void BM_PresentSmallDamagedRegion(benchmark::State& state) {
    Screen screen = buildScreen(state);
    if (!screen.host)
        return;
    TailTiming frames(kFrames);
    int n = 0;
    for (auto _ : state) {
        frames.time([&] {
            screen.changing->setBackgroundColor(UIColor::colorWithHue((++n % 60) / 60.0, 0.5, 0.9, 1));
            // Half a frame more than one interval crosses exactly one tick: one frame per iteration.
            screen.clock->advance(1.5 * platform::Compositor::kFrameInterval);
        });
        screen.host->pump();
    }
    reportPresents(state, *screen.host);
    frames.report(state, "ms", 1e3);
    platform::Compositor::shared().reset();
}
BENCHMARK(BM_PresentSmallDamagedRegion)->Iterations(kFrames)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv) {
    // Never the desktop the run was started from: without Xvfb the window fails and says so.
    VirtualDisplay display;
    if (display.display().empty())
        unsetenv("DISPLAY");
    else
        setenv("DISPLAY", display.display().c_str(), 1);
    setenv("SDL_VIDEODRIVER", "x11", 1);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
