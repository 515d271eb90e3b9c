#include "PlayCentreScenes.h"

#include "SceneRenderer.h"
#include "ShellScenes.h"

#include "app/Main/VLMainViewController.h"
#include "app/VLAppDelegate.h"
#include "base/ServiceProfile.h"
#include "base/model/OpusInfo.h"
#include "devservice/server/LocalStandIn.h"
#include "http/VLHTTPManager.h"
#include "media/Core/Video/COnlineVideoPlayer.h"
#include "platform/audio/AudioOutputEngine.h"
#include "platform/audio/VirtualAudioDevice.h"
#include "platform/foundation/Clock.h"
#include "platform/foundation/NSNumber.h"
#include "platform/foundation/RunLoop.h"
#include "platform/ui/UIWindow.h"
#include "ui/works/NowPlayingSongViewController.h"
#include "ui/works/VLPlayingControlBarView.h"

namespace {

constexpr int kPeriod = 1024;
constexpr int64_t kVideoWork = 5003;

// One stand-in for the scenes of a run, on ports the system picks.
devservice::LocalStandIn& standIn() {
    static auto* local = new devservice::LocalStandIn();
    return *local;
}

// The app's services against the stand-in, and the play centre installed.
bool prepareService() {
    if (!standIn().started())
        return false;
    ServiceProfile::setCurrent(ServiceProfile::fromFile(standIn().service().effectiveProfilePath()));
    VLHTTPManager::defaultManager().resetForTesting();
    return true;
}

// The clock and a stepped sound device together, one period at a time.
void play(platform::VirtualAudioDevice& device, double seconds) {
    auto& clock = static_cast<platform::VirtualClock&>(platform::RunLoop::main().clock());
    const int periods = static_cast<int>(seconds * 44100 / kPeriod);
    for (int i = 0; i < periods; ++i) {
        clock.advance(double(kPeriod) / 44100);
        if (device.isRunning())
            device.step(kPeriod);
        platform::RunLoop::main().runPending();
    }
}

void buildPlayCentreVideo(UIWindow& window) {
    if (!prepareService())
        return;
    platform::VirtualAudioDevice::Options options;
    options.mode = platform::VirtualAudioDevice::Mode::Step;
    options.periodFrames = kPeriod;
    auto device = std::make_shared<platform::VirtualAudioDevice>(options);
    platform::AudioOutputEngine::shared().setDevice(device);
    auto main = buildSceneShell(window, NowPlayingSongViewController::installInNeighbours);
    main->showPlayCenterViewControllerWithWidArray({std::to_string(kVideoWork)}, 0);
    auto center = NowPlayingSongViewController::defaultPlayCenterViewCtrl();
    platform::RunLoop::main().runUntil(
        [&] { return center && center->player() && center->player()->GetPlayStatus() == 1; }, 30);
    play(*device, 2.5);
}

std::shared_ptr<OpusInfo> sceneWork() {
    auto opus = std::make_shared<OpusInfo>();
    opus->kid = 5001;
    opus->title = "Moon%20River%20%E6%9C%88%E5%85%89%E6%B2%B3";
    opus->uname = "Bo%20%E6%B3%A2";
    return opus;
}

// The tab screen with its floating bar open over it.
void buildBar(UIWindow& window, const std::function<void(VLPlayingControlBarView&)>& fill) {
    auto main = buildSceneShell(window, NowPlayingSongViewController::installInNeighbours);
    main->view();
    auto bar = std::dynamic_pointer_cast<VLPlayingControlBarView>(main->playingCtrlBar());
    if (!bar)
        return;
    fill(*bar);
    main->showPlayControlBar();
    SceneRenderer::runFor(0.5);
}

} // namespace

std::vector<ScreenshotScenes::Scene> playCentreScenes() {
    return {
        {"play-centre-video",
         "the play centre playing the video work: its picture, the lyric strip, the progress bar and the "
         "duration",
         buildPlayCentreVideo},
        {"playing-bar-nothing", "the floating bar opened before anything played",
         [](UIWindow& window) { buildBar(window, [](VLPlayingControlBarView&) {}); }},
        {"playing-bar-loading", "the floating bar while a list loads",
         [](UIWindow& window) {
             buildBar(window, [](VLPlayingControlBarView& bar) { bar.updateWithPlayerLoading(); });
         }},
        {"playing-bar-work", "the floating bar showing the work playing with its pause button",
         [](UIWindow& window) {
             buildBar(window, [](VLPlayingControlBarView& bar) { bar.updateWithOpusInfo(sceneWork()); });
         }},
        {"playing-bar-paused", "the floating bar on a paused work with its play button",
         [](UIWindow& window) {
             buildBar(window, [](VLPlayingControlBarView& bar) {
                 bar.updateWithOpusInfo(sceneWork());
                 bar.playStateDidChanged(NSNumber::numberWithBool(false));
             });
         }},
    };
}
