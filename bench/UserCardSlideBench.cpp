// A member's card sliding up over the live room on a 375 x 667 point screen
// at scale 2: each frame of the 0.35-s slide (the dimmed layer, the panel, the
// photo loaded and its blurred copy fading in) is timed on its own, p99 under
// 4 ms. The blur itself is made on the global pool, outside the frames.
#include "base/VLChatMsgInfo.h"
#include "bench/BenchLiveRoom.h"
#include "bench/PhoneStage.h"
#include "bench/TailTiming.h"
#include "devservice/content/PictureWriter.h"
#include "platform/net/WebImageCache.h"
#include "platform/net/WebImageCoder.h"
#include "platform/ui/UINavigationController.h"
#include "ui/live/VLChatToUserView.h"

#include <benchmark/benchmark.h>
#include <nlohmann/json.hpp>

#include <cmath>
#include <memory>
#include <string>

namespace {

// Enough slides for a tail of 2,000 frames and more: 22 frames each.
constexpr int kSlides = 100;
constexpr double kFrameSeconds = 1.0 / 60;
constexpr const char* kPhoto = "http://image.lyrano.test/head/bench-card.jpg";

std::shared_ptr<VLChatMsgInfo> member() {
    return VLChatMsgInfo::initWithUserDict({{"uid", 20002},
                                            {"nickname", stringEncode("晚风吹过的海港 Harbor")},
                                            {"photo", stringEncode(kPhoto)},
                                            {"hotlevel", 7},
                                            {"richlevel", 4},
                                            {"chatid", "20002"},
                                            {"role", 0}});
}

void BM_UserCardSlideFrame(benchmark::State& state) {
    PhoneStage stage;
    const std::string bytes = content::PictureWriter::jpeg(160, 160, 7);
    platform::WebImageCache::sharedImageCache().storeImage(platform::WebImageCoder::decode(bytes), bytes, kPhoto,
                                                           true, false);
    auto room = std::make_shared<BenchRoom>();
    auto nav = std::make_shared<UINavigationController>(room);
    nav->setNavigationBarHidden(true);
    stage.window->setRootViewController(nav);
    room->view();
    stage.clock->advance(1);
    PhoneStage::renderFrame();

    const int framesPerSlide = static_cast<int>(std::ceil(VLChatToUserView::kSlideSeconds / kFrameSeconds)) + 1;
    TailTiming timing(kSlides * framesPerSlide);
    auto info = member();
    for (auto _ : state) {
        room->showUserCard(info);
        for (int frame = 0; frame < framesPerSlide; ++frame)
            timing.time([&] {
                stage.clock->advance(kFrameSeconds);
                platform::RunLoop::main().runUntil([] { return false; }, 0);
                PhoneStage::renderFrame();
            });
        if (auto card = room->chatToUserView())
            card->dismiss();
        stage.clock->advance(1);
        platform::RunLoop::main().runUntil([] { return false; }, 0);
        PhoneStage::renderFrame();
    }
    room->destroy();
    stage.window->setRootViewController(nullptr);
    timing.reportAgainstGoal(state, "ms", 1e3, {0, 0.004, 0});
}
BENCHMARK(BM_UserCardSlideFrame)->Iterations(kSlides)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
