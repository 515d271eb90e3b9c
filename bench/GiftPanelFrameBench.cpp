// One frame of the gift panel of a work while a gift flies: 24 catalogue
// tiles with their pictures from the gift folder, the host's dimming layer
// under the panel, and the flying 60-point picture growing to five times its
// size over the screen, on a 375 x 667 point window at scale 2. The flight
// starts again whenever it ends; each frame moves the clock a sixtieth of a
// second and renders, timed on its own over 3,000 frames: the 99th
// percentile under 4 ms.
#include "app/Base/BaseViewController.h"
#include "app/Root/VLBaseNavigationController.h"
#include "app/neighbours/VLGiftNeighbours.h"
#include "app/neighbours/VLNeighbours.h"
#include "bench/PhoneStage.h"
#include "bench/StandInSession.h"
#include "bench/TailTiming.h"
#include "devservice/server/LocalStandIn.h"
#include "ui/Common/Alert/VLModelessView.h"
#include "ui/gifts/GiftsNeighbours.h"
#include "ui/gifts/VLGiftManager.h"
#include "ui/gifts/VLSendGiftViewController.h"

#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <memory>
#include <string>

namespace {

constexpr int kFrames = 3000;
constexpr int kGifts = 24;
constexpr double kFrameSeconds = 1.0 / 60;
constexpr double kFlightSeconds = 2;

// The work catalogue made 24 gifts long.
void seed(devservice::DevService& service) {
    service.state().withDatabase([](sqlite3* db) {
        for (int i = 0; i < kGifts; ++i) {
            const std::string id = std::to_string(100 + i);
            const std::string row = "INSERT OR REPLACE INTO gift_catalogue VALUES (1, " + id + ", '礼物" +
                                    id + "', 10, 10, 10, 4, 2, 0)";
            sqlite3_exec(db, row.c_str(), nullptr, nullptr, nullptr);
        }
    });
}

void route(devservice::LocalStandIn& standIn) {
    routeToStandIn(standIn.service());
    signInAtStandIn(standIn.service(), "10001");
}

void BM_GiftPanelFlyingGiftFrame(benchmark::State& state) {
    devservice::LocalStandIn standIn;
    if (!standIn.started()) {
        state.SkipWithError("the stand-in did not start");
        return;
    }
    seed(standIn.service());
    route(standIn);
    GiftsNeighbours::install();
    PhoneStage stage;
    auto& loop = platform::RunLoop::main();
    auto host = std::make_shared<BaseViewController>();
    auto nav = std::make_shared<VLBaseNavigationController>(host);
    nav->setNavigationBarHidden(true);
    stage.window->setRootViewController(nav);
    auto dimming = std::make_shared<VLModelessView>(host->view()->bounds());
    dimming->setAlpha(0.3);
    host->view()->addSubview(dimming);
    auto panel = std::dynamic_pointer_cast<VLSendGiftViewController>(
        VLGiftNeighbours::makeSendGiftViewController(VLSendGiftTypeWork));
    panel->setUserID("10002");
    panel->setWorkID("5001");
    host->view()->addSubview(panel->view());
    loop.runUntil([&] { return panel->giftInfoList().size() == kGifts; }, 20);
    // Every tile on screen stores its picture; the rest come as the table scrolls them in.
    auto table = panel->tableView();
    for (double y = 0; y <= table->maximumOffset().y + 1; y += 40) {
        table->setContentOffset(CGPointMake(0, y));
        PhoneStage::renderFrame();
        loop.runUntil([&] { return false; }, 0.3);
    }
    table->setContentOffset(CGPointZero);
    loop.runUntil(
        [&] {
            for (int i = 0; i < kGifts; ++i)
                if (!VLGiftManager::isGiftExist(100 + i))
                    return false;
            return true;
        },
        20);
    const auto gift = panel->giftInfoList().front();
    double flown = kFlightSeconds;
    TailTiming timing(kFrames);
    for (auto _ : state) {
        timing.time([&] {
            if (flown >= kFlightSeconds + kFrameSeconds) {
                panel->showGiftAnimationWithGiftInfo(gift);
                flown = 0;
            }
            stage.clock->advance(kFrameSeconds);
            flown += kFrameSeconds;
            loop.runPending();
            PhoneStage::renderFrame();
        });
    }
    stage.window->setRootViewController(nullptr);
    timing.reportAgainstGoal(state, "ms", 1e3, {0, 0.004, 0});
}
BENCHMARK(BM_GiftPanelFlyingGiftFrame)->Iterations(kFrames)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
