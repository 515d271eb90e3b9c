// The stand-in's event page (16 KB of HTML, most of it Chinese text, with a
// linked stylesheet, a script and sixty ranked rows with their six singers'
// pictures; nine pictures in all) as the web view shows it on a 375 x 667
// point screen at scale 2. The layout's time follows the number of boxes,
// and every Chinese character is a box of its own:
// - building the page, its stylesheet fetched over loopback, with the
//   pictures already decoded in the app's picture memory cache, and laying it
//   out at 375 points: the median under 15 ms. A page is built once when it
//   loads, like the app's start, so its typical time is the goal; its 99th
//   percentile is reported beside it;
// - one frame of scrolling the loaded page by a few points: the 99th
//   percentile under 4 ms, as for every frame.
// Each is timed on its own over 2,000 samples.
#include "bench/PhoneStage.h"
#include "bench/TailTiming.h"
#include "devservice/content/PictureWriter.h"
#include "devservice/server/LocalStandIn.h"
#include "devservice/server/SharePageRoutes.h"
#include "platform/foundation/RunLoop.h"
#include "platform/net/HttpClient.h"
#include "platform/net/HttpRequest.h"
#include "platform/net/NSURLRequest.h"
#include "platform/net/UIWebView.h"
#include "platform/net/WebImageCache.h"
#include "platform/net/WebImageCoder.h"
#include "platform/net/WebPage.h"
#include "platform/ui/UIScrollView.h"

#include <benchmark/benchmark.h>

#include <map>
#include <memory>
#include <string>
#include <vector>

namespace {

constexpr int kSamples = 2000;
constexpr int kWidth = 375;

bool connect(devservice::LocalStandIn& standIn) {
    if (!standIn.started())
        return false;
    std::map<std::string, std::string> resolve;
    for (const auto& [host, address] : standIn.service().effectiveProfile().json()["resolve"].items())
        resolve[host] = address;
    platform::HttpClient::shared().setResolveMap(resolve);
    platform::HttpClient::shared().setCaBundle(standIn.service().caPemPath());
    return true;
}

std::string matchPage(devservice::LocalStandIn& standIn) {
    return devservice::SharePageRoutes::eventPage("match", "1", "Spring Voices", standIn.baseUrl("image"),
                                                  standIn.baseUrl("share"));
}

void BM_EventPageLayout(benchmark::State& state) {
    devservice::LocalStandIn standIn;
    if (!connect(standIn)) {
        state.SkipWithError("the stand-in did not start");
        return;
    }
    const std::string url = standIn.baseUrl("share") + "/match/1";
    const std::string html = matchPage(standIn);
    // The pictures the page asks for, decoded once into the image cache's memory.
    std::vector<std::string> pictures;
    {
        platform::HttpRequest cancel;
        auto page = platform::WebPage::build(url, html, "text/html; charset=utf-8", kWidth, cancel);
        pictures = page->container->requestedImages();
        uint32_t seed = 1;
        for (const std::string& picture : pictures)
            platform::WebImageCache::sharedImageCache().storeImage(
                platform::WebImageCoder::decode(content::PictureWriter::jpeg(80, 80, seed++)), {}, picture, true,
                false);
    }

    TailTiming timing(kSamples);
    bool laidOutWithPictures = true;
    platform::HttpRequest cancel;
    std::shared_ptr<platform::WebPage> page;
    for (auto _ : state) {
        // Taking the last page down is not part of making the next one.
        page.reset();
        timing.time([&] {
            page = platform::WebPage::build(url, html, "text/html; charset=utf-8", kWidth, cancel);
            for (const std::string& picture : pictures)
                laidOutWithPictures = laidOutWithPictures && page->container->hasImage(picture);
            benchmark::DoNotOptimize(page->contentHeight);
        });
    }
    if (pictures.empty() || !laidOutWithPictures) {
        state.SkipWithError("the page was laid out without its cached pictures");
        return;
    }
    state.counters["html_kb"] = static_cast<double>(html.size()) / 1024;
    state.counters["pictures"] = static_cast<double>(pictures.size());
    timing.reportAgainstGoal(state, "ms", 1e3, {0.015, 0, 0});
}
BENCHMARK(BM_EventPageLayout)->Iterations(kSamples)->Unit(benchmark::kMillisecond);

void BM_EventPageScrollFrame(benchmark::State& state) {
    PhoneStage stage;
    devservice::LocalStandIn standIn;
    if (!connect(standIn)) {
        state.SkipWithError("the stand-in did not start");
        return;
    }
    auto web = std::make_shared<UIWebView>(CGRectMake(0, 0, kWidth, 667));
    stage.window->addSubview(web);
    web->loadRequest(NSURLRequest::requestWithURL(standIn.baseUrl("share") + "/match/1"));
    platform::RunLoop::main().runUntil([&] { return !web->isLoading(); }, 30);
    // The pictures arrive after the finish; give them time to land.
    platform::RunLoop::main().runUntil([] { return false; }, 2);
    PhoneStage::renderFrame();
    if (web->scrollView().contentSize().height <= 667) {
        state.SkipWithError("the event page did not load");
        return;
    }

    double y = 0;
    TailTiming timing(kSamples);
    for (auto _ : state)
        timing.time([&] { PhoneStage::scrollFrame(web->scrollView(), y); });
    state.counters["page_height"] = web->scrollView().contentSize().height;
    timing.reportAgainstGoal(state, "ms", 1e3, {0, 0.004, 0});
    web->removeFromSuperview();
}
BENCHMARK(BM_EventPageScrollFrame)->Iterations(kSamples)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
