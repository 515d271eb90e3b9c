// Scrolling the families tab's rank page: the search row, the week's top
// three, the day's five, the rest of the week's six, the new families' five
// and the buttons, every tile with its picture already in the web-image
// cache, the lists read from the family-list table as the page opens them.
// On a 375 x 667 point window at scale 2 each frame moves the table by a few
// points, from a pull of 80 points (the refresh header shows) to the end, and
// renders; it is timed on its own over 2,000 frames: the 99th percentile
// under 4 ms.
#include "app/Root/VLBaseNavigationController.h"
#include "app/VLAppDelegate.h"
#include "app/neighbours/VLNeighbours.h"
#include "base/db/DBManagerFactory.h"
#include "base/db/VLFamilyListDBManager.h"
#include "base/model/VLFamilyInfo.h"
#include "bench/PhoneStage.h"
#include "bench/TailTiming.h"
#include "devservice/content/PictureWriter.h"
#include "platform/foundation/RunLoop.h"
#include "platform/net/WebImageCache.h"
#include "platform/net/WebImageCoder.h"
#include "platform/ui/UIApplication.h"
#include "platform/ui/UITableView.h"
#include "ui/family/FamilyNeighbours.h"
#include "ui/family/VLFamilyRankViewController.h"

#include <benchmark/benchmark.h>

#include <memory>
#include <string>
#include <vector>

namespace {

constexpr int kFrames = 2000;
constexpr double kPull = -80;

std::string pictureAddress(int index) {
    return "http://image.lyrano.test/bench-rank/" + std::to_string(index) + ".jpg";
}

// The four lists in the cache, each family with a picture in the image cache.
void cacheLists() {
    const int counts[] = {3, 5, 6, 5};
    int next = 0;
    for (int32_t type = 0; type < 4; ++type) {
        std::vector<std::shared_ptr<VLFamilyInfo>> list;
        for (int i = 0; i < counts[type]; ++i, ++next) {
            auto family = std::make_shared<VLFamilyInfo>();
            family->fid = 100 + next;
            family->fname = "家族" + std::to_string(next);
            family->fpic = pictureAddress(next);
            family->flevel = 1 + next % 8;
            list.push_back(family);
            std::string bytes = content::PictureWriter::jpeg(240, 240, static_cast<uint32_t>(next));
            platform::WebImageCache::sharedImageCache().storeImage(platform::WebImageCoder::decode(bytes),
                                                                   bytes, pictureAddress(next), true, false);
        }
        DBManagerFactory::getFamilyListDBManager()->setFamilyList(list, type);
    }
}

void BM_FamilyRankScrollFrame(benchmark::State& state) {
    PhoneStage stage;
    VLNeighbours::shared().resetForTesting();
    FamilyNeighbours::install();
    cacheLists();

    auto delegate = std::make_shared<VLAppDelegate>();
    UIApplication::sharedApplication().setDelegate(delegate);
    auto page = std::make_shared<VLFamilyRankViewController>();
    auto navigation = std::make_shared<VLBaseNavigationController>(page);
    navigation->setNavigationBarHidden(true);
    delegate->setWindow(stage.window);
    delegate->setRootNavController(navigation);
    stage.window->setRootViewController(navigation);
    // The page's own fetch finds no service and leaves the cached lists.
    platform::RunLoop::main().runUntil([&] { return !page->isFetching(); }, 30);
    auto table = page->tableView();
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
    state.counters["families"] = static_cast<double>(page->topThree().size() + page->lastDayList().size() +
                                                     page->weekList().size() + page->newList().size());
    timing.reportAgainstGoal(state, "ms", 1e3, {0, 0.004, 0});

    stage.window->setRootViewController(nullptr);
    UIApplication::sharedApplication().setDelegate({});
}
BENCHMARK(BM_FamilyRankScrollFrame)->Iterations(kFrames)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
