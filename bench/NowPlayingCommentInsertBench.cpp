// A comment the listener has just posted, inserted at the top of the play
// centre's comments and drawn in the next frame. The list holds 500 comments
// of mixed lengths with face codes (the stand-in answers the first page with
// all of them), on a 375 x 667 point window at scale 2, scrolled so that the
// comment strip and the first rows are on screen. Each frame inserts one new
// comment of its own text (so its height is measured anew), moves the clock
// a sixtieth of a second and renders, timed on its own over 2,000 frames: the
// 99th percentile under 16.7 ms, one frame at 60 Hz.
#include "base/Tools/CAppInfo.h"
#include "base/category/NSStringExtended.h"
#include "base/db/ConfigDBManager.h"
#include "base/db/DBManagerFactory.h"
#include "bench/PhoneStage.h"
#include "bench/StandInSession.h"
#include "bench/TailTiming.h"
#include "devservice/server/LocalStandIn.h"
#include "media/Core/Video/COnlineVideoPlayer.h"
#include "platform/audio/AudioOutputEngine.h"
#include "platform/audio/VirtualAudioDevice.h"
#include "platform/system/NSBundle.h"
#include "platform/ui/UITableView.h"
#include "ui/works/NowPlayingSongViewController.h"

#include <benchmark/benchmark.h>

#include <memory>
#include <string>

namespace {

constexpr int kFrames = 2000;
constexpr size_t kComments = 500;
constexpr double kFrameSeconds = 1.0 / 60;
constexpr int64_t kWork = 5006;

void route(devservice::LocalStandIn& standIn) {
    NSBundle::setInfoDictionaryForTesting(nlohmann::json{{"CFBundleShortVersionString", "3.3.4"}});
    CAppInfo::Instance().Init();
    routeToStandIn(standIn.service());
    signInAtStandIn(standIn.service(), "10001", "Lyra");
}

// A text of a few words to several lines, faces among the words.
std::string mixedText(size_t index) {
    static const char* faces[] = {"[微笑]", "[大笑]", "[撇嘴]", "[难过]", "[惊讶]"};
    std::string text = "第" + std::to_string(index) + "条 ";
    const size_t words = 1 + index * 7 % 40;
    for (size_t word = 0; word < words; ++word)
        text += word % 6 == 5 ? faces[(index + word) % 5] : (word % 2 ? "好听 " : "sing again ");
    return text;
}

// The first page as the service would send it, escaped, 500 entries long.
std::string commentPage() {
    nlohmann::json list = nlohmann::json::array();
    for (size_t i = 0; i < kComments; ++i)
        list.push_back({{"id", 100000 + i},
                        {"wid", kWork},
                        {"uid", 10002 + i % 5},
                        {"nick", stringEncode(i % 3 ? "Bo" : "小明")},
                        {"avatar", ""},
                        {"content", stringEncode(mixedText(i))},
                        {"tm", 1418400000 + i},
                        {"subcmt", 0},
                        {"touid", i % 4 == 0 ? 10003 : 0},
                        {"touname", i % 4 == 0 ? "Cai" : ""}});
    return nlohmann::json{{"status", 0}, {"list", list}}.dump();
}

void BM_NowPlayingCommentInsert(benchmark::State& state) {
    devservice::LocalStandIn standIn;
    if (!standIn.started()) {
        state.SkipWithError("the stand-in did not start");
        return;
    }
    route(standIn);
    PhoneStage stage;
    auto config = DBManagerFactory::getConfigDBManager();
    config->setPopPlayViewTip(true);
    config->setShowBarrageTip(true);
    platform::VirtualAudioDevice::Options options;
    options.mode = platform::VirtualAudioDevice::Mode::Step;
    platform::AudioOutputEngine::shared().setDevice(std::make_shared<platform::VirtualAudioDevice>(options));
    // The barrage's request and the list's both take the long page.
    const std::string page = commentPage();
    standIn.service().scriptNext("api", "/nvl/mobile/comment", devservice::ScriptedReply(200, page));
    standIn.service().scriptNext("api", "/nvl/mobile/comment", devservice::ScriptedReply(200, page));

    auto& loop = platform::RunLoop::main();
    auto screen = std::make_shared<NowPlayingSongViewController>();
    stage.window->addSubview(screen->view());
    screen->viewWillAppear(false);
    screen->updateWithOpusBaseInfoArray({std::to_string(kWork)}, 0);
    loop.runUntil([&] { return screen->commentArray().size() == kComments; }, 30);
    if (screen->commentArray().size() != kComments) {
        state.SkipWithError("the comments did not load");
        return;
    }
    auto& table = *screen->tableView();
    table.layoutIfNeeded();
    table.setContentOffset(
        CGPointMake(0, table.rectForSection(NowPlayingSongViewController::kCommentTitleSection).origin.y - 100));
    PhoneStage::renderFrame();

    size_t posted = 0;
    TailTiming timing(kFrames);
    for (auto _ : state) {
        const std::string text = "刚刚写的 " + mixedText(kComments + posted);
        const std::string id = std::to_string(900000 + posted++);
        timing.time([&] {
            screen->updateTableViewWithNewComment(text, id, 0, std::nullopt);
            stage.clock->advance(kFrameSeconds);
            loop.runPending();
            PhoneStage::renderFrame();
        });
    }
    screen->closeView();
    platform::AudioOutputEngine::shared().resetForTesting();
    timing.reportAgainstGoal(state, "ms", 1e3, {0, 1.0 / 60, 0});
}
BENCHMARK(BM_NowPlayingCommentInsert)->Iterations(kFrames)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
