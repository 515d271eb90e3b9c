// One frame of the play centre during a swipe: the whole screen turned about
// its centre far below, the picture row with nine barrage bubbles in flight,
// both menu bars and the lyric strip of a playing work, the singer card under
// it, on a 375 x 667 point window at scale 2, the whole window damaged (the
// turn moves every pixel). Each frame turns the screen a little further,
// damages the whole window and moves the clock a sixtieth of a second, whose
// tick renders, timed on its own over 3,000 frames: the 99th percentile under
// 8 ms.
//
// One frame a step, as on the device: the clock's own frame is the
// whole-window frame. What the timers of that moment change after it shows
// in the next frame. A step whose sum of sixtieths falls a hair short of the
// tick renders its frame at once instead.
#include "base/Tools/CAppInfo.h"
#include "base/VLConfig.h"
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
#include "ui/Common/Lyric/VLLyricView.h"
#include "ui/Common/VLAnimation/VLRandomSource.h"
#include "ui/Common/Views/VLBarrageView.h"
#include "ui/Common/Views/VLImagePlayerView.h"
#include "ui/works/NowPlayingSongViewController.h"

#include <benchmark/benchmark.h>

#include <cstdint>
#include <memory>
#include <string>

namespace {

constexpr int kFrames = 3000;
constexpr double kFrameSeconds = 1.0 / 60;
constexpr int64_t kWork = 5001;
constexpr size_t kBubbles = 9;

void route(devservice::LocalStandIn& standIn) {
    NSBundle::setInfoDictionaryForTesting(nlohmann::json{{"CFBundleShortVersionString", "3.3.4"}});
    CAppInfo::Instance().Init();
    routeToStandIn(standIn.service());
    signInAtStandIn(standIn.service(), "10001");
}

size_t bubblesInFlight(const VLBarrageView& barrage) {
    return barrage.subviews().size();
}

// Keeps nine bubbles flying: a tick posts whenever fewer fly.
void keepNineFlying(VLBarrageView& barrage) {
    for (int attempt = 0; attempt < 50 && bubblesInFlight(barrage) < kBubbles; ++attempt)
        barrage.postView();
}

void BM_PlayCentreSwipeFrame(benchmark::State& state) {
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
    VLConfig::parseConfigWithString("kConfigOpenBarrage=YES");
    VLRandomSource::shared().seed(7);
    platform::VirtualAudioDevice::Options options;
    options.mode = platform::VirtualAudioDevice::Mode::Step;
    auto device = std::make_shared<platform::VirtualAudioDevice>(options);
    platform::AudioOutputEngine::shared().setDevice(device);

    auto& loop = platform::RunLoop::main();
    auto screen = std::make_shared<NowPlayingSongViewController>();
    stage.window->addSubview(screen->view());
    screen->viewWillAppear(false);
    screen->updateWithOpusBaseInfoArray({std::to_string(kWork)}, 0);
    loop.runUntil([&] { return screen->player() && screen->player()->GetPlayStatus() == 1; }, 30);
    if (!screen->lyricView()) {
        state.SkipWithError("the work did not start with its lyric");
        return;
    }
    auto barrage = screen->imgPlayerView()->barrageView();
    // The screen's own request for the work's barrage lands a moment after the
    // work starts; landing later, it would replace the comments set here.
    if (!loop.runUntil([&] { return !barrage->dataArray().empty(); }, 30)) {
        state.SkipWithError("the work's barrage did not arrive");
        return;
    }
    barrage->setDataArray(nlohmann::json::array());
    barrage->stop();
    nlohmann::json comments = nlohmann::json::array();
    for (int i = 0; i < 20; ++i)
        comments.push_back({{"content", "%E5%A5%BD%E5%90%AC%20" + std::to_string(i)}, {"avatar", ""}});
    barrage->setDataArray(comments);
    screen->showPlayerMenuAuto();
    // A swipe starts on a screen already shown: a second of it upright first,
    // so that the timed frames find its pictures, texts and lyric drawn at
    // their sizes once, as they are on the device when the finger moves.
    for (int frame = 0; frame < 60; ++frame) {
        keepNineFlying(*barrage);
        screen->showPlayerMenuAuto();
        stage.clock->advance(kFrameSeconds);
        loop.runPending();
    }
    PhoneStage::renderFrame();

    double angle = 0;
    TailTiming timing(kFrames);
    for (auto _ : state) {
        timing.time([&] {
            keepNineFlying(*barrage);
            screen->showPlayerMenuAuto();
            angle = angle > 0.4 ? 0 : angle + 0.002;
            screen->transformRotate(angle);
            auto& compositor = platform::Compositor::shared();
            const uint64_t framesBefore = compositor.frameCount();
            compositor.damageAll();
            stage.clock->advance(kFrameSeconds);
            loop.runPending();
            if (compositor.frameCount() == framesBefore)
                PhoneStage::renderFrame();
        });
    }
    screen->closeView();
    platform::AudioOutputEngine::shared().resetForTesting();
    timing.reportAgainstGoal(state, "ms", 1e3, {0, 0.008, 0});
}
BENCHMARK(BM_PlayCentreSwipeFrame)->Iterations(kFrames)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
