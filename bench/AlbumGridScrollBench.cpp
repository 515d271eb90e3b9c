// Scrolling an album of 300 thumbnails on a 375 x 667 point window at scale 2,
// every thumbnail already in the web-image cache, as an album looks once its
// pictures were seen. Each frame moves the grid by a few points and renders;
// the cells made are reported so a run shows that reuse holds. Each frame is
// timed on its own over 3,000 frames: the 99th percentile under 4 ms.
#include "app/Root/VLBaseNavigationController.h"
#include "base/model/UserInfo.h"
#include "bench/TailTiming.h"
#include "devservice/content/PictureWriter.h"
#include "platform/foundation/RunLoop.h"
#include "platform/graphics/UIScreen.h"
#include "platform/net/WebImageCache.h"
#include "platform/net/WebImageCoder.h"
#include "platform/ui/Compositor.h"
#include "platform/ui/OffscreenWindowHost.h"
#include "platform/ui/UIWindow.h"
#include "ui/square/AlbumViewController.h"

#include <benchmark/benchmark.h>

#include <memory>
#include <string>
#include <vector>

namespace {

constexpr int kFrames = 3000;
constexpr int kPictures = 300;

// An album whose list is the cached pictures instead of the service's answer.
class CachedAlbum : public AlbumViewController {
public:
    CachedAlbum() : AlbumViewController(std::make_shared<UserInfo>()) {}
    void fetchUserPhotoList() override {
        std::vector<nlohmann::json> photos;
        for (int i = 0; i < kPictures; ++i) {
            std::string address = "http://image.lyrano.test/album/" + std::to_string(i) + "_s.jpg";
            std::string bytes = content::PictureWriter::jpeg(136, 136, static_cast<uint32_t>(i % 40));
            platform::WebImageCache::sharedImageCache().storeImage(platform::WebImageCoder::decode(bytes),
                                                                   bytes, address, true, false);
            photos.push_back({{"id", i + 1}, {"url", address}});
        }
        showUserPhotoList(photos);
    }
};

void BM_AlbumGridScrollFrame(benchmark::State& state) {
    UIScreen::mainScreen().setProfile({{375, 667}, 2});
    auto& loop = platform::RunLoop::main();
    loop.useVirtualClock();
    platform::Compositor::shared().reset();
    platform::Compositor::shared().setHost(std::make_shared<platform::OffscreenWindowHost>());
    auto window = std::make_shared<UIWindow>();
    window->makeKeyAndVisible();
    auto album = std::make_shared<CachedAlbum>();
    auto nav = std::make_shared<VLBaseNavigationController>(album);
    nav->setNavigationBarHidden(true);
    window->setRootViewController(nav);
    loop.runPending();
    platform::Compositor::shared().renderFrameNow();
    auto grid = album->collectionView();
    const double bottom = grid->contentSize().height - grid->bounds().size.height;
    // One pass over the whole grid first, so every cell the scroll needs exists.
    double y = 0;
    while (y < bottom) {
        y += 9;
        grid->setContentOffset(CGPointMake(0, y));
        loop.runPending();
        platform::Compositor::shared().renderFrameNow();
    }
    const int made = grid->cellsMade();
    y = 0;
    TailTiming timing(kFrames);
    for (auto _ : state) {
        timing.time([&] {
            y += 9;
            if (y > bottom)
                y = 0;
            grid->setContentOffset(CGPointMake(0, y));
            loop.runPending();
            platform::Compositor::shared().renderFrameNow();
        });
    }
    state.counters["cells_first_pass"] = made;
    state.counters["cells_after"] = grid->cellsMade() - made;
    window->setRootViewController(nullptr);
    platform::Compositor::shared().reset();
    timing.reportAgainstGoal(state, "ms", 1e3, {0, 0.004, 0});
}
BENCHMARK(BM_AlbumGridScrollFrame)->Iterations(kFrames)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
