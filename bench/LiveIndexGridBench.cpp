// Scrolling the live tab's grid of 300 popular rooms on a 375 x 667 point
// window at scale 2, every room picture already in the web-image cache. Each
// frame moves the table by a few points and renders; each frame is timed on
// its own over 3,000 frames: the 99th percentile under 4 ms.
#include "base/model/VLRoomInfo.h"
#include "bench/PhoneStage.h"
#include "devservice/content/PictureWriter.h"
#include "platform/net/WebImageCache.h"
#include "platform/net/WebImageCoder.h"
#include "platform/ui/UITableView.h"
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
    PhoneStage stage;
    auto index = std::make_shared<CachedRooms>();
    stage.show(index);
    PhoneStage::timeScroll(state, *index->tableView(), {0, 0.004, 0});
    state.counters["rooms"] = static_cast<double>(index->displayRoomList().size());
    stage.window->setRootViewController(nullptr);
}
BENCHMARK(BM_LiveIndexGridScrollFrame)->Iterations(kFrames)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
