// The play centre's start of a work: from updateWithOpusBaseInfoArray to the
// first sample the sound device takes of it (its lyric already on disk),
// against the same two requests and a bare online video player started on
// the same address, made one after another, taken turn about. Both talk to
// the stand-in started in-process; the first should stay within 1.1 times
// the second (the "ratio" counter).
#include "base/ServiceProfile.h"
#include "base/Tools/CAppInfo.h"
#include "base/category/NSStringExtended.h"
#include "bench/PairedTiming.h"
#include "devservice/server/LocalStandIn.h"
#include "http/VLHTTPFactory.h"
#include "http/VLHTTPManager.h"
#include "media/Core/Video/COnlineVideoPlayer.h"
#include "media/Core/Video/VLOnlineVideoPlayer.h"
#include "platform/audio/AudioOutputEngine.h"
#include "platform/audio/VirtualAudioDevice.h"
#include "platform/foundation/NSNotificationCenter.h"
#include "platform/foundation/RunLoop.h"
#include "platform/media/MoviePlayer.h"
#include "platform/system/NSBundle.h"
#include "ui/works/NowPlayingSongViewController.h"

#include <benchmark/benchmark.h>

#include <cstdlib>

namespace {

constexpr int64_t kWork = 5001;

devservice::LocalStandIn& standIn() {
    static auto* service = new devservice::LocalStandIn();
    static bool configured = [] {
        ServiceProfile::setCurrent(ServiceProfile::fromFile(service->service().effectiveProfilePath()));
        NSBundle::setInfoDictionaryForTesting(nlohmann::json{{"CFBundleShortVersionString", "3.3.4"}});
        CAppInfo::Instance().Init();
        VLHTTPManager::defaultManager().resetForTesting();
        platform::AudioOutputEngine::shared().setDevice(
            std::make_shared<platform::VirtualAudioDevice>(platform::VirtualAudioDevice::Options{}));
        NowPlayingSongViewController::installInNeighbours();
        return true;
    }();
    (void)configured;
    return *service;
}

void waitFor(const std::function<bool()>& done) {
    if (!platform::RunLoop::main().runUntil(done, 30))
        std::abort();
}

// The two requests one after another, then a bare player on the address they gave.
void bareStart() {
    auto& model = VLHTTPFactory::defaultWorkModel();
    bool info = false;
    model.fetchOpusInfoWithId(
        std::to_string(kWork), [&](const std::shared_ptr<OpusInfo>&) { info = true; },
        [](const NSErrorPtr&) { std::abort(); });
    waitFor([&] { return info; });
    std::string url;
    model.fetchOpusDetailInfoWithId(
        kWork,
        [&](const std::optional<nlohmann::json>& reply) {
            url = reply ? VLHTTPBaseModel::stringOf(*reply, "url") : "";
            url = stringDecode(url).value_or(url);
        },
        [](const NSErrorPtr&) { std::abort(); });
    waitFor([&] { return !url.empty(); });
    auto player = std::make_shared<COnlineVideoPlayer>();
    bool durationKnown = false;
    NSNotificationCenter::defaultCenter().addObserver(
        &durationKnown, platform::MoviePlayer::kDurationAvailableNotification,
        [&](const NSNotification& note) {
            durationKnown = note.object.get() == player->videoPlayer().moviePlayer();
        });
    player->Init(url, nullptr);
    waitFor([&] { return durationKnown; });
    NSNotificationCenter::defaultCenter().removeObserver(&durationKnown);
    player->Play();
    waitFor([&] { return player->GetCurrentTime() > 0; });
    player->Stop();
}

void playCentreStart(NowPlayingSongViewController& center) {
    center.updateWithOpusBaseInfoArray({std::to_string(kWork)}, 0);
    waitFor([&] { return center.player() && center.player()->GetCurrentTime() > 0; });
    center.stopPlay();
}

} // namespace

static void BM_PlayCentreStartAgainstBareStart(benchmark::State& state) {
    standIn();
    auto center = NowPlayingSongViewController::defaultPlayCenterViewCtrl();
    // The first start writes the lyric and the work's media; the timed ones find both.
    playCentreStart(*center);
    bareStart();
    PairedTiming timing;
    for (auto _ : state)
        timing.timePair([&] { playCentreStart(*center); }, [] { bareStart(); });
    timing.reportAgainstGoal(state, "playCentre", "bare", 1.1, PairedTiming::Unit::Milliseconds);
    center->closeView();
}
BENCHMARK(BM_PlayCentreStartAgainstBareStart)->Iterations(21)->UseRealTime();
BENCHMARK_MAIN();
