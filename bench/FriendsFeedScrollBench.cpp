// Scrolling the friends' feed of 200 rows, publications and shares in turn,
// each with a rich-text name line and, for shares, the "by" and "to" lines,
// on a 375 x 667 point window at scale 2 with every picture already in the
// web-image cache's memory. Each frame moves the feed by 7 points; each is
// timed on its own over 3,000 frames: the 99th percentile under 4 ms.
#include "app/Root/VLBaseNavigationController.h"
#include "base/model/FriendsDynamicInfo.h"
#include "bench/PhoneStage.h"
#include "bench/TailTiming.h"
#include "devservice/content/PictureWriter.h"
#include "platform/net/WebImageCache.h"
#include "platform/net/WebImageCoder.h"
#include "ui/square/VLFriendsViewController.h"
#include "ui/works/WorksNeighbours.h"

#include <benchmark/benchmark.h>

#include <memory>
#include <string>
#include <vector>

namespace {

constexpr int kFrames = 3000;
constexpr int kItems = 200;
constexpr int kPictures = 24;

std::string address(int i) {
    return "http://image.lyrano.test/pic/feed-" + std::to_string(i) + ".jpg";
}

// The feed from memory instead of the service.
class CachedFeed : public VLFriendsViewController {
protected:
    void fetchFeed() override {
        for (int i = 0; i < kPictures; ++i) {
            std::string bytes = content::PictureWriter::jpeg(120, 120, static_cast<uint32_t>(i));
            platform::WebImageCache::sharedImageCache().storeImage(platform::WebImageCoder::decode(bytes),
                                                                   bytes, address(i), true, false);
        }
        std::vector<std::shared_ptr<FriendsDynamicInfo>> feed;
        for (int i = 0; i < kItems; ++i) {
            auto item = std::make_shared<FriendsDynamicInfo>();
            item->type = i % 2 + 1;
            item->uid = 10000 + i;
            item->wid = 6000 + i;
            item->nick = i % 3 == 0 ? "夏夜 <Summer> & 朋友" : "歌友 " + std::to_string(i);
            item->onick = "Lyra";
            item->oType = i % 6;
            item->name = "作品 " + std::to_string(i);
            (item->type == 1 ? item->intro : item->comment) =
                i % 4 == 0 ? "这首歌唱得真好，第一次听就喜欢上了，推荐给大家一起来听听吧！" : "好听";
            item->avatar = address(i % kPictures);
            item->pic = address((i + 7) % kPictures);
            item->playCnt = 12345 + i;
            item->ismv = i % 5 == 0;
            item->tm = 1418000000 + i;
            feed.push_back(item);
        }
        showFeed(feed);
    }
};

void BM_FriendsFeedScrollFrame(benchmark::State& state) {
    PhoneStage stage;
    WorksNeighbours::install();
    auto feed = std::make_shared<CachedFeed>();
    stage.show(feed);
    PhoneStage::timeScroll(state, *feed->tableView(), {0, 0.004, 0});
    stage.window->setRootViewController(nullptr);
}
BENCHMARK(BM_FriendsFeedScrollFrame)->Iterations(kFrames)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
