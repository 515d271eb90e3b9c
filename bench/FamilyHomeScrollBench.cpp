// Scrolling a family's home: the card, the segment bar and 40 posts with one
// to nine pictures each, loaded from the stand-in into the home screen on a
// 375 x 667 point window at scale 2, every picture already in the web-image
// cache. Each frame moves the table by a few points, from a pull of 80 points
// (the background grows) down past the pinned bar, and renders; it is timed
// on its own over 2,000 frames: the 99th percentile under 4 ms.
#include "app/Root/VLBaseNavigationController.h"
#include "app/VLAppDelegate.h"
#include "app/neighbours/VLNeighbours.h"
#include "bench/PhoneStage.h"
#include "bench/StandInSession.h"
#include "bench/TailTiming.h"
#include "devservice/content/PictureWriter.h"
#include "devservice/server/LocalStandIn.h"
#include "http/VLHTTPManager.h"
#include "platform/foundation/RunLoop.h"
#include "platform/net/WebImageCache.h"
#include "platform/net/WebImageCoder.h"
#include "platform/ui/UIApplication.h"
#include "platform/ui/UITableView.h"
#include "ui/family/FamilyNeighbours.h"
#include "ui/family/VLFamilyHomeViewController.h"
#include "ui/works/WorksNeighbours.h"

#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <memory>
#include <string>

namespace {

constexpr int kFrames = 2000;
constexpr int kPosts = 40;
constexpr int kPictures = 24;
constexpr double kPull = -80;

std::string pictureAddress(int index) {
    return "http://image.lyrano.test/bench-home/" + std::to_string(index % kPictures) + ".jpg";
}

// The thumbnails the rows ask for, in the cache before the first frame.
void cachePictures() {
    for (int i = 0; i < kPictures; ++i) {
        std::string bytes = content::PictureWriter::jpeg(160, 120 + 10 * (i % 5), static_cast<uint32_t>(i));
        platform::WebImageCache::sharedImageCache().storeImage(
            platform::WebImageCoder::decode(bytes), bytes,
            "http://image.lyrano.test/bench-home/" + std::to_string(i) + "_s.jpg", true, false);
    }
}

// kPosts text posts of family 1 with their pictures, by its member 10001.
void seedPosts(devservice::DevService& service) {
    service.state().withDatabase([](sqlite3* db) {
        for (int i = 0; i < kPosts; ++i) {
            const std::string post = std::to_string(1000 + i);
            std::string sql =
                "INSERT INTO family_posts (id, fid, uid, msg, created) VALUES (" + post +
                ", 1, '10001', '周末的家族聚会合影[微笑]，大家唱得太开心了！', strftime('%s', 'now') - " +
                std::to_string(60 * i) + ");";
            for (int p = 0; p < 1 + (i * 5) % 9; ++p)
                sql += "INSERT INTO family_post_pictures (post, name, bytes) VALUES (" + post + ", '" +
                       pictureAddress(i + p) + "', x'00');";
            sqlite3_exec(db, sql.c_str(), nullptr, nullptr, nullptr);
        }
    });
}

void connect(devservice::DevService& service) {
    routeToStandIn(service);
    signInAtStandIn(service, "20001");
}

void BM_FamilyHomeScrollFrame(benchmark::State& state) {
    PhoneStage stage;
    devservice::LocalStandIn standIn;
    if (!standIn.started()) {
        state.SkipWithError("the stand-in did not start");
        return;
    }
    seedPosts(standIn.service());
    connect(standIn.service());
    VLNeighbours::shared().resetForTesting();
    FamilyNeighbours::install();
    WorksNeighbours::install();
    cachePictures();

    auto delegate = std::make_shared<VLAppDelegate>();
    UIApplication::sharedApplication().setDelegate(delegate);
    auto home = std::make_shared<VLFamilyHomeViewController>(1);
    auto navigation = std::make_shared<VLBaseNavigationController>(home);
    navigation->setNavigationBarHidden(true);
    delegate->setWindow(stage.window);
    delegate->setRootNavController(navigation);
    stage.window->setRootViewController(navigation);
    // Two pages of 20, the second by the footer as a person pulls it.
    auto loaded = [&](size_t count) {
        return home->familyInfo() && home->posts().status == VLFamilyHomeViewController::Loaded &&
               home->posts().items.size() >= count;
    };
    platform::RunLoop::main().runUntil([&] { return loaded(20); }, 30);
    home->beginToPullUpRefresh();
    platform::RunLoop::main().runUntil([&] { return loaded(kPosts); }, 30);
    auto table = home->tableView();
    PhoneStage::renderFrame();

    double y = kPull;
    TailTiming timing(kFrames);
    for (auto _ : state)
        timing.time([&] {
            y += 7;
            if (y > table->maximumOffset().y)
                y = kPull;
            table->setContentOffset(CGPointMake(0, y));
            PhoneStage::renderFrame();
        });
    state.counters["posts"] = static_cast<double>(home->posts().items.size());
    timing.reportAgainstGoal(state, "ms", 1e3, {0, 0.004, 0});

    stage.window->setRootViewController(nullptr);
    UIApplication::sharedApplication().setDelegate({});
    VLHTTPManager::defaultManager().resetForTesting();
}
BENCHMARK(BM_FamilyHomeScrollFrame)->Iterations(kFrames)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
