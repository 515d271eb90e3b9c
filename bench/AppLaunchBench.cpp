// From the application's call of the delegate's launch method to the first
// presented frame of the root screens, on a fresh app state (first start of
// an installation) with the stand-in in process, at 375 x 667 points, scale 2.
// Goal: median under 150 ms with fonts and the named-image cache warm. The
// cold first launch of the process (fonts, pictures and the tab screens'
// first use) is reported on its own.
#include "app/Introduction/VLIntroductionPage.h"
#include "app/VLAppDelegate.h"
#include "app/neighbours/VLNeighbours.h"
#include "app/program/LyranoProgram.h"
#include "base/ServiceProfile.h"
#include "base/VLConfig.h"
#include "base/account/LoginManager.h"
#include "base/db/ConfigDBManager.h"
#include "devservice/server/LocalStandIn.h"
#include "platform/foundation/RunLoop.h"
#include "platform/foundation/Sandbox.h"
#include "platform/graphics/UIScreen.h"
#include "platform/net/WebImageCache.h"
#include "platform/ui/Compositor.h"
#include "platform/ui/OffscreenWindowHost.h"
#include "platform/ui/UIApplication.h"
#include "platform/ui/UIWindow.h"

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <memory>
#include <string>

namespace {

struct Environment {
    std::unique_ptr<devservice::LocalStandIn> standIn;

    Environment() {
        char folder[] = "/tmp/lyrano-launch-bench-XXXXXX";
        if (mkdtemp(folder))
            setenv("LYRANO_HOME", folder, 1);
        std::string error;
        platform::Sandbox::createDirectories(&error);
        standIn = std::make_unique<devservice::LocalStandIn>();
        ServiceProfile::setCurrent(ServiceProfile::fromFile(standIn->service().effectiveProfilePath()));
        UIScreen::mainScreen().setProfile({{375, 667}, 2});
        platform::RunLoop::main().useVirtualClock();
        platform::Compositor::shared().setHost(std::make_shared<platform::OffscreenWindowHost>());
        LyranoProgram::installServices();
    }
};

Environment& environment() {
    static auto* shared = new Environment();
    return *shared;
}

// The state of an installation that never started, and no app running.
void freshApp() {
    if (auto window = UIWindow::keyWindow())
        window->setHidden(true);
    UIApplication::sharedApplication().resetForTesting();
    VLIntroductionPage::resetForTesting();
    VLConfig::resetForTesting();
    LoginManager::defaultManager().resetForTesting();
    ConfigDBManager::sharedManager()->clearTables();
    platform::WebImageCache::sharedImageCache().clearMemory();
    platform::RunLoop::main().runPending();
}

// One launch up to its first presented frame.
void launchToFirstFrame() {
    LyranoProgram::launch({});
    platform::Compositor::shared().renderFrameNow();
}

void BM_LaunchCold(benchmark::State& state) {
    environment();
    for (auto _ : state) {
        state.PauseTiming();
        freshApp();
        state.ResumeTiming();
        launchToFirstFrame();
    }
    state.SetLabel("first launch of the process");
}
BENCHMARK(BM_LaunchCold)->Iterations(1)->Unit(benchmark::kMillisecond);

void BM_LaunchWarm(benchmark::State& state) {
    environment();
    for (auto _ : state) {
        state.PauseTiming();
        freshApp();
        state.ResumeTiming();
        launchToFirstFrame();
    }
    state.SetLabel("goal: median under 150 ms");
}
BENCHMARK(BM_LaunchWarm)
    ->Iterations(10)
    ->Repetitions(5)
    ->ReportAggregatesOnly(true)
    ->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
