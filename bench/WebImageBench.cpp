// Web pictures on the way to the screen. A memory hit on a web image view is
// set before the call returns and should cost well under 20 µs. A disk hit of
// a 200 × 200 JPEG goes from the call, through the cache's I/O queue and the
// main queue, to the picture being set; it is timed turn about with a bare
// decode of the same file, and should cost at most 1.5 times as much. The
// sing screen's sparks (emitter type 0, about 110 particles once steady) step
// and draw one frame of a 375 × 667 point window at scale 2 in under 1.5 ms.
#include "PairedTiming.h"

#include "devservice/content/PictureWriter.h"
#include "platform/foundation/RunLoop.h"
#include "platform/graphics/ImageDecoder.h"
#include "platform/graphics/UIImage.h"
#include "platform/graphics/UIScreen.h"
#include "platform/net/UIImageView+WebCache.h"
#include "platform/net/WebImageCache.h"
#include "platform/net/WebImageCoder.h"
#include "platform/ui/CALayer.h"
#include "platform/ui/Compositor.h"
#include "platform/ui/OffscreenWindowHost.h"
#include "platform/ui/UIImageView.h"
#include "platform/ui/UIWindow.h"
#include "ui/Common/VLAnimation/VLEmitterLayer.h"
#include "ui/Common/VLAnimation/VLRandomSource.h"
#include "ui/Common/Views/VLWebImageView.h"

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <unistd.h>

namespace {

platform::WebImageCache& cache() {
    return platform::WebImageCache::sharedImageCache();
}

// The caches live in a folder of the benchmark's own.
void useOwnHome() {
    static const std::string home = [] {
        auto folder =
            std::filesystem::temp_directory_path() / ("lyrano-bench-webimage-" + std::to_string(getpid()));
        std::filesystem::create_directories(folder);
        return folder.string();
    }();
    setenv("LYRANO_HOME", home.c_str(), 1);
}

void BM_MemoryHitOnWebImageView(benchmark::State& state) {
    useOwnHome();
    const std::string address = "http://image.lyrano.test/cover/bench.jpg";
    std::string bytes = content::PictureWriter::jpeg(200, 200, 1);
    cache().storeImage(platform::WebImageCoder::decode(bytes), bytes, address, true, false);
    auto view = std::make_shared<VLWebImageView>(CGRectMake(0, 0, 100, 100));
    for (auto _ : state) {
        sd_setImageWithURL(view, address, std::shared_ptr<UIImage>());
        benchmark::DoNotOptimize(view->imageView()->image());
    }
    if (!view->imageView()->image())
        state.SkipWithError("the memory hit set no picture");
    cache().clearMemory();
}
BENCHMARK(BM_MemoryHitOnWebImageView);

void BM_DiskHitAgainstDecode(benchmark::State& state) {
    useOwnHome();
    const std::string address = "http://image.lyrano.test/cover/disk.jpg";
    std::string bytes = content::PictureWriter::jpeg(200, 200, 2);
    cache().storeImage(platform::WebImageCoder::decode(bytes), bytes, address, false, true);
    auto view = std::make_shared<UIImageView>(CGRectMake(0, 0, 100, 100));
    PairedTiming timing;
    for (auto _ : state) {
        cache().clearMemory();
        timing.timePair(
            [&] {
                bool done = false;
                sd_setImageWithURL(view, address, nullptr, 0,
                                   [&](const auto&, const auto&, auto, const auto&) { done = true; });
                platform::RunLoop::main().runUntil([&] { return done; }, 10);
            },
            [&] {
                auto decoded =
                    platform::ImageDecoder::decode(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size());
                benchmark::DoNotOptimize(decoded.frames.size());
            });
    }
    if (!view->image())
        state.SkipWithError("the disk hit set no picture");
    timing.report(state, "disk_hit", "decode");
    cache().clearDisk();
}
BENCHMARK(BM_DiskHitAgainstDecode)->Iterations(300);

void BM_SparksFrame(benchmark::State& state) {
    UIScreen::mainScreen().setProfile({{375, 667}, 2});
    auto clock = platform::RunLoop::main().useVirtualClock();
    platform::Compositor::shared().reset();
    platform::Compositor::shared().setHost(std::make_shared<platform::OffscreenWindowHost>());
    auto window = std::make_shared<UIWindow>();
    window->setBackgroundColor(UIColor::blackColor());
    window->makeKeyAndVisible();
    VLRandomSource::shared().seed(7);
    auto sparks = std::make_shared<VLEmitterLayer>(0);
    sparks->setFrame(window->bounds());
    window->layer()->addSublayer(sparks);
    sparks->showEmitterCells(true, 400);
    // Past one lifetime the number of living particles stays about level.
    for (int i = 0; i < 240; ++i)
        clock->advance(1.0 / 60);
    platform::Compositor::shared().renderFrameNow();
    for (auto _ : state) {
        clock->advance(1.0 / 60);
        platform::Compositor::shared().renderFrameNow();
    }
    state.counters["particles"] = static_cast<double>(sparks->particleCount());
    window.reset();
    platform::Compositor::shared().reset();
    UIScreen::mainScreen().resetProfile();
}
BENCHMARK(BM_SparksFrame)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
