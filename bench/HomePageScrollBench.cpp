// Scrolling another user's home page on its works segment, 60 works loaded
// from the stand-in, the avatar blurred behind the header and the segment
// bar pinned at the top: each frame moves the list a few points below the
// header and renders. Each frame is timed on its own over 3,000 frames: the
// 99th percentile under 4 ms.
#include "app/Root/VLBaseNavigationController.h"
#include "bench/PhoneStage.h"
#include "bench/StandInSession.h"
#include "bench/TailTiming.h"
#include "devservice/server/LocalStandIn.h"
#include "devservice/server/community/CommunityStore.h"
#include "ui/square/PersonHomePageViewController.h"
#include "ui/square/SquareNeighbours.h"

#include <benchmark/benchmark.h>

#include <memory>
#include <string>

namespace {

constexpr int kFrames = 3000;
constexpr int kWorks = 60;
constexpr double kPinnedTop = 230;

void seed(devservice::DevService& service) {
    devservice::CommunityStore store(service.state());
    store.execute("UPDATE profiles SET headpic = ? WHERE uid = '10002'",
                  {service.baseUrl("image") + "/pic/u10002s.jpg"});
    for (int i = 0; i < kWorks; ++i)
        store.execute(
            "INSERT INTO community_works (id, uid, title, intro, url, pic, created, deleted, region, "
            "type, family, lat, lon) VALUES (?, '10002', ?, ?, '', '', ?, 0, 11, 5, 0, 0, 0)",
            {std::to_string(80000 + i), "Work%20" + std::to_string(i),
             i % 3 ? "a%20few%20words%20about%20this%20take" : "", std::to_string(1418400000 - i)});
}

void BM_HomePageWorksScrollFrame(benchmark::State& state) {
    devservice::LocalStandIn standIn;
    if (!standIn.started()) {
        state.SkipWithError("the stand-in did not start");
        return;
    }
    seed(standIn.service());
    routeToStandIn(standIn.service());
    SquareNeighbours::install();
    PhoneStage stage;
    auto& loop = platform::RunLoop::main();
    auto page = std::make_shared<PersonHomePageViewController>();
    page->loadDataWithUID("10002", "Bo");
    auto nav = std::make_shared<VLBaseNavigationController>(page);
    nav->setNavigationBarHidden(true);
    stage.window->setRootViewController(nav);
    // Six pages of works and the blurred avatar, as a person scrolling down would have them.
    for (int pageNumber = 1; pageNumber <= kWorks / 10; ++pageNumber) {
        loop.runUntil([&] { return page->currentPage(PersonHomePageViewController::kWorks) > pageNumber; },
                      20);
        if (pageNumber < kWorks / 10)
            page->fetchMyOpusInfoList("10002", pageNumber + 1);
    }
    loop.runUntil([&] { return page->blurredBackgroundView() != nullptr; }, 20);
    stage.clock->advance(1.5);
    loop.runPending();
    auto table = page->tableView();
    const double bottom = table->contentSize().height - table->bounds().size.height;
    double y = kPinnedTop;
    table->setContentOffset(CGPointMake(0, y));
    PhoneStage::renderFrame();
    TailTiming timing(kFrames);
    for (auto _ : state) {
        timing.time([&] {
            y += 7;
            if (y > bottom)
                y = kPinnedTop;
            table->setContentOffset(CGPointMake(0, y));
            loop.runPending();
            PhoneStage::renderFrame();
        });
    }
    state.counters["rows"] = static_cast<double>(page->numberOfRowsInSection(*table, 1));
    stage.window->setRootViewController(nullptr);
    timing.reportAgainstGoal(state, "ms", 1e3, {0, 0.004, 0});
}
BENCHMARK(BM_HomePageWorksScrollFrame)->Iterations(kFrames)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
