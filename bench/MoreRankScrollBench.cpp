// Scrolling a full wealth ranking of 100 users on a 375 x 667 point window at
// scale 2, logged in: the shadowed header with the viewer's picture, level and
// place over rows with their coloured places on the line, round pictures,
// level labels and coins. The list comes from the stand-in; each frame moves
// it a few points and renders. Each frame is timed on its own: the median
// under 4 ms.
#include "app/Root/VLBaseNavigationController.h"
#include "base/account/LoginManager.h"
#include "bench/PhoneStage.h"
#include "bench/StandInSession.h"
#include "bench/TailTiming.h"
#include "devservice/server/LocalStandIn.h"
#include "devservice/server/ReplyScript.h"
#include "platform/ui/UITableView.h"
#include "ui/square/SquareNeighbours.h"
#include "ui/square/VLMoreRankViewController.h"

#include <benchmark/benchmark.h>

#include <memory>
#include <string>

namespace {

constexpr int kFrames = 3000;
constexpr int kRows = 100;

void scriptList(devservice::DevService& service) {
    nlohmann::json rows = nlohmann::json::array();
    for (int i = 0; i < kRows; ++i)
        rows.push_back(
            {{"pm", i + 1},
             {"USER_ID", 20001 + i},
             {"USER_NAME", "歌友%20" + std::to_string(i)},
             {"HEAD_PIC_PATH", service.baseUrl("image") + "/pic/rank" + std::to_string(i % 9) + ".jpg"},
             {"RANK_NAME", i % 40},
             {"PH_TOTAL", 90000 - 700 * i}});
    nlohmann::json reply = {{"status", 0}, {"msg", {{"ph", rows}, {"myph", {{"ph", 7}}}}}};
    service.scriptNext("pay", "/beltopay/ranking/wealth/lastweek.htm",
                       devservice::ScriptedReply(200, reply.dump()));
}

void BM_MoreRankScrollFrame(benchmark::State& state) {
    devservice::LocalStandIn standIn;
    if (!standIn.started()) {
        state.SkipWithError("the stand-in did not start");
        return;
    }
    routeToStandIn(standIn.service());
    scriptList(standIn.service());
    SquareNeighbours::install();
    signInAtStandIn(standIn.service(), "10001", "Lyra");
    LoginManager::defaultManager().loginDataInfo().richLevel = "12";
    PhoneStage stage;
    auto& loop = platform::RunLoop::main();
    auto list = std::make_shared<VLMoreRankViewController>(3);
    auto nav = std::make_shared<VLBaseNavigationController>(list);
    nav->setNavigationBarHidden(true);
    stage.window->setRootViewController(nav);
    loop.runUntil([&] { return list->rankArray().size() == kRows; }, 20);
    auto& table = *list->tableView();
    // The pictures of the first screens come in before the timing starts.
    for (double y = 0; y < table.maximumOffset().y; y += 400) {
        table.setContentOffset(CGPointMake(0, y));
        PhoneStage::renderFrame();
        loop.runUntil([] { return false; }, 0.05);
    }
    loop.runPending();
    double y = 0;
    PhoneStage::renderFrame();
    TailTiming timing(kFrames);
    for (auto _ : state)
        timing.time([&] {
            PhoneStage::scrollFrame(table, y);
            loop.runPending();
        });
    state.counters["rows"] = static_cast<double>(list->rankArray().size());
    stage.window->setRootViewController(nullptr);
    LoginManager::defaultManager().resetForTesting();
    timing.reportAgainstGoal(state, "ms", 1e3, {0.004, 0, 0});
}
BENCHMARK(BM_MoreRankScrollFrame)->Iterations(kFrames)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
