// Scrolling the public works grid (two large tiles, then rows of three) of
// 200 works on a 375 x 667 point window at scale 2, every picture already in
// the web-image cache's memory. Each frame moves the grid by 7 points, so a
// new row of three tiles keeps scrolling in; each is timed on its own over
// 3,000 frames: the 99th percentile under 4 ms.
#include "app/Root/VLBaseNavigationController.h"
#include "base/model/OpusBaseInfo.h"
#include "bench/PhoneStage.h"
#include "bench/TailTiming.h"
#include "devservice/content/PictureWriter.h"
#include "platform/net/WebImageCache.h"
#include "platform/net/WebImageCoder.h"
#include "ui/works/VLWorkPublicViewController.h"

#include <benchmark/benchmark.h>

#include <memory>
#include <string>
#include <vector>

namespace {

constexpr int kFrames = 3000;
constexpr int kWorks = 200;
constexpr int kPictures = 24;

// The grid with its list from memory instead of the service.
class CachedGrid : public VLWorkPublicViewController {
public:
    CachedGrid() : VLWorkPublicViewController(6, 13, "霸主区") {}
    void fetchWorkList() override {
        for (int i = 0; i < kPictures; ++i) {
            std::string bytes = content::PictureWriter::jpeg(200, 200, static_cast<uint32_t>(i));
            platform::WebImageCache::sharedImageCache().storeImage(platform::WebImageCoder::decode(bytes),
                                                                   bytes, address(i), true, false);
        }
        std::vector<std::shared_ptr<OpusBaseInfo>> list;
        for (int i = 0; i < kWorks; ++i) {
            auto work = std::make_shared<OpusBaseInfo>();
            work->wid = 6000 + i;
            work->title = "作品 " + std::to_string(i);
            work->username = "Singer";
            work->badge = i % 5 == 0 ? "精选" : "";
            work->isVideo = i % 7 == 0;
            work->workImageUrl = address(i % kPictures);
            list.push_back(work);
        }
        showWorkList(list);
    }
    static std::string address(int i) {
        return "http://image.lyrano.test/pic/grid-" + std::to_string(i) + ".jpg";
    }
};

void BM_WorkPublicGridScrollFrame(benchmark::State& state) {
    PhoneStage stage;
    auto grid = std::make_shared<CachedGrid>();
    stage.show(grid);
    PhoneStage::timeScroll(state, *grid->tableView(), {0, 0.004, 0});
    stage.window->setRootViewController(nullptr);
}
BENCHMARK(BM_WorkPublicGridScrollFrame)->Iterations(kFrames)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
