// Scrolling a family's dividend records: 1,000 dividends loaded from the
// stand-in page by page (20 a page, as a person pulls them up) into the record
// list on a 375 x 667 point window at scale 2. Each frame moves the table by
// seven points, back to the top past the end, and renders; it is timed on its
// own over 2,000 frames: the 99th percentile under 3 ms.
#include "app/Root/VLBaseNavigationController.h"
#include "app/VLAppDelegate.h"
#include "bench/PhoneStage.h"
#include "bench/StandInSession.h"
#include "bench/TailTiming.h"
#include "devservice/server/LocalStandIn.h"
#include "http/VLHTTPManager.h"
#include "platform/foundation/RunLoop.h"
#include "platform/ui/UIApplication.h"
#include "platform/ui/UITableView.h"
#include "ui/family/VLFamilyHomeDividendRecordViewController.h"

#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <memory>
#include <string>

namespace {

constexpr int kFrames = 2000;
constexpr int kRecords = 1000;

// kRecords dividends of family 1, to receivers with short and long names.
void seedRecords(devservice::DevService& service) {
    service.state().withDatabase([](sqlite3* db) {
        std::string sql = "BEGIN;INSERT OR IGNORE INTO users (uid, nickname) VALUES ('20020', "
                          "'一个名字特别特别长的家族歌手');";
        for (int i = 0; i < kRecords; ++i)
            sql += "INSERT INTO family_dividends (fid, giver, receiver, qc, shell, created) VALUES (1, "
                   "'20001', '" +
                   std::string(i % 3 == 0 ? "20020" : "10001") + "', " + std::to_string(i * 7) + ", " +
                   std::to_string(i % 50) + ", strftime('%s', 'now') - " + std::to_string(i * 60) + ");";
        sql += "COMMIT;";
        sqlite3_exec(db, sql.c_str(), nullptr, nullptr, nullptr);
    });
}

void connect(devservice::DevService& service) {
    routeToStandIn(service);
    signInAtStandIn(service, "20001");
}

void BM_DividendRecordScrollFrame(benchmark::State& state) {
    PhoneStage stage;
    devservice::LocalStandIn standIn;
    if (!standIn.started()) {
        state.SkipWithError("the stand-in did not start");
        return;
    }
    seedRecords(standIn.service());
    connect(standIn.service());

    auto delegate = std::make_shared<VLAppDelegate>();
    UIApplication::sharedApplication().setDelegate(delegate);
    auto list = std::make_shared<VLFamilyHomeDividendRecordViewController>(1);
    auto navigation = std::make_shared<VLBaseNavigationController>(list);
    navigation->setNavigationBarHidden(true);
    delegate->setWindow(stage.window);
    delegate->setRootNavController(navigation);
    stage.window->setRootViewController(navigation);
    auto& loop = platform::RunLoop::main();
    loop.runUntil([&] { return list->dataArray().size() >= 20; }, 30);
    while (list->dataArray().size() < static_cast<size_t>(kRecords)) {
        const size_t before = list->dataArray().size();
        list->beginToPullUpRefresh();
        if (!loop.runUntil([&] { return list->dataArray().size() > before; }, 30))
            break;
    }
    if (list->dataArray().size() < static_cast<size_t>(kRecords)) {
        state.SkipWithError("the records did not all load");
        return;
    }
    auto table = list->tableView();
    PhoneStage::renderFrame();

    double y = 0;
    TailTiming timing(kFrames);
    for (auto _ : state)
        timing.time([&] { PhoneStage::scrollFrame(*table, y); });
    state.counters["records"] = static_cast<double>(list->dataArray().size());
    timing.reportAgainstGoal(state, "ms", 1e3, {0, 0.003, 0});

    stage.window->setRootViewController(nullptr);
    UIApplication::sharedApplication().setDelegate({});
    VLHTTPManager::defaultManager().resetForTesting();
}
BENCHMARK(BM_DividendRecordScrollFrame)->Iterations(kFrames)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
