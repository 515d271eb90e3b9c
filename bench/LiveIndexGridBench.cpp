// Scrolling the live tab's grid of 300 popular rooms on a 375 x 667 point
// window at scale 2, every room picture already in the web-image cache. Each
// frame moves the table by a few points and renders; each frame is timed on
// its own over 3,000 frames: the 99th percentile under 4 ms.
#include "app/Root/VLBaseNavigationController.h"
#include "base/model/VLRoomInfo.h"
#include "bench/TailTiming.h"
#include "devservice/content/PictureWriter.h"
#include "platform/foundation/RunLoop.h"
#include "platform/graphics/UIScreen.h"
#include "platform/net/WebImageCache.h"
#include "platform/net/WebImageCoder.h"
#include "platform/ui/Compositor.h"
#include "platform/ui/OffscreenWindowHost.h"
#include "platform/ui/UITableView.h"
#include "platform/ui/UIWindow.h"
#include "ui/live/VLLiveIndexViewController.h"

#include <benchmark/benchmark.h>

#include <memory>
#include <string>

namespace {

constexpr int kFrames = 3000;
constexpr int kRooms = 300;

// A live tab whose rooms are the cached ones instead of the service's answer.
class CachedRooms : public VLLiveIndexViewController {
public:
    void fetchRecommondRoomList() override {
        VLHTTPLiveRoomModel::TopRooms rooms;
        for (int i = 0; i < kRooms; ++i) {
            std::string address = "http://image.lyrano.test/room/" + std::to_string(i) + ".jpg";
            std::string bytes = content::PictureWriter::jpeg(180, 180, static_cast<uint32_t>(i % 40));
            platform::WebImageCache::sharedImageCache().storeImage(platform::WebImageCoder::decode(bytes),
                                                                   bytes, address, true, false);
            rooms.top.push_back(VLRoomInfo::initWithTopDict({{"rid", 8000 + i},
                                                             {"rname", "星河包厢 " + std::to_string(i)},
                                                             {"logo", address},
                                                             {"onlinecnt", 12 + i}}));
        }
        showRoomList(rooms);
    }
};

void BM_LiveIndexGridScrollFrame(benchmark::State& state) {
    UIScreen::mainScreen().setProfile({{375, 667}, 2});
    auto& loop = platform::RunLoop::main();
    loop.useVirtualClock();
    platform::Compositor::shared().reset();
    platform::Compositor::shared().setHost(std::make_shared<platform::OffscreenWindowHost>());
    auto window = std::make_shared<UIWindow>();
    window->makeKeyAndVisible();
    auto index = std::make_shared<CachedRooms>();
    auto nav = std::make_shared<VLBaseNavigationController>(index);
    nav->setNavigationBarHidden(true);
    window->setRootViewController(nav);
    loop.runPending();
    platform::Compositor::shared().renderFrameNow();
    auto table = index->tableView();
    const double bottom = table->contentSize().height - table->bounds().size.height;
    // One pass over the whole grid first, so every row the scroll needs exists.
    double y = 0;
    while (y < bottom) {
        y += 9;
        table->setContentOffset(CGPointMake(0, y));
        loop.runPending();
        platform::Compositor::shared().renderFrameNow();
    }
    y = 0;
    TailTiming timing(kFrames);
    for (auto _ : state) {
        timing.time([&] {
            y += 9;
            if (y > bottom)
                y = 0;
            table->setContentOffset(CGPointMake(0, y));
            loop.runPending();
            platform::Compositor::shared().renderFrameNow();
        });
    }
    state.counters["rooms"] = static_cast<double>(index->displayRoomList().size());
    state.counters["grid_height"] = table->contentSize().height;
    window->setRootViewController(nullptr);
    platform::Compositor::shared().reset();
    timing.reportAgainstGoal(state, "ms", 1e3, {0, 0.004, 0});
}
BENCHMARK(BM_LiveIndexGridScrollFrame)->Iterations(kFrames)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
