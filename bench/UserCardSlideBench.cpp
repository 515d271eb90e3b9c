// A member's card sliding up over the live room on a 375 x 667 point screen
// at scale 2: each frame of the 0.35-s slide (the dimmed layer, the panel, the
// photo loaded and its blurred copy fading in) is timed on its own, every one
// under 4 ms, the first slide's included. A frame is the one the compositor
// makes on the clock's tick, as a display shows it. The blur itself is made on
// the global pool, outside the frames. The room's heartbeat goes to an
// in-process stand-in that has the member in the room, as the service would:
// unanswered, it would put the network alert up over the room once its retries
// ran out.
#include "base/VLChatMsgInfo.h"
#include "bench/BenchLiveRoom.h"
#include "bench/PhoneStage.h"
#include "bench/StandInSession.h"
#include "bench/TailTiming.h"
#include "devservice/content/PictureWriter.h"
#include "devservice/server/LocalStandIn.h"
#include "platform/net/WebImageCache.h"
#include "platform/net/WebImageCoder.h"
#include "platform/ui/Compositor.h"
#include "platform/ui/UINavigationController.h"
#include "ui/live/VLChatToUserView.h"

#include <benchmark/benchmark.h>
#include <nlohmann/json.hpp>
#include <sqlite3.h>

#include <cmath>
#include <memory>
#include <string>

namespace {

// Enough slides for a tail of 2,000 frames and more: 21 frames each.
constexpr int kSlides = 100;
constexpr double kFrameSeconds = 1.0 / 60;
// A slide that still moves after a second is timed no further.
constexpr int kMostFramesPerSlide = 60;
constexpr const char* kPhoto = "http://image.lyrano.test/head/bench-card.jpg";
constexpr const char* kViewer = "10001";

std::shared_ptr<VLChatMsgInfo> member() {
    return VLChatMsgInfo::initWithUserDict({{"uid", 20002},
                                            {"nickname", stringEncode("晚风吹过的海港 Harbor")},
                                            {"photo", stringEncode(kPhoto)},
                                            {"hotlevel", 7},
                                            {"richlevel", 4},
                                            {"chatid", "20002"},
                                            {"role", 0}});
}

// The viewer signed in and present in the bench room, so that its heartbeats are answered.
void enterAtStandIn(devservice::LocalStandIn& standIn) {
    routeToStandIn(standIn.service());
    signInAtStandIn(standIn.service(), kViewer);
    standIn.service().state().withDatabase([](sqlite3* db) {
        const std::string presence = std::string("INSERT OR REPLACE INTO live_presence (rid, uid, last) VALUES (") +
                                     BenchRoom::kRoomId + ", '" + kViewer + "', strftime('%s', 'now'))";
        sqlite3_exec(db, presence.c_str(), nullptr, nullptr, nullptr);
    });
}

void BM_UserCardSlideFrame(benchmark::State& state) {
    devservice::LocalStandIn standIn;
    if (!standIn.started()) {
        state.SkipWithError("the stand-in did not start");
        return;
    }
    enterAtStandIn(standIn);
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

    const int framesPerSlide = static_cast<int>(std::ceil(VLChatToUserView::kSlideSeconds / kFrameSeconds));
    TailTiming timing(kSlides * framesPerSlide);
    auto& compositor = platform::Compositor::shared();
    auto info = member();
    for (auto _ : state) {
        room->showUserCard(info);
        // Every frame the slide and the fade make, and no other: once nothing
        // moves, no frame falls due.
        for (int frame = 0; frame < kMostFramesPerSlide && compositor.frameScheduled(); ++frame)
            timing.time([] { PhoneStage::nextFrame(); });
        if (auto card = room->chatToUserView())
            card->dismiss();
        stage.clock->advance(1);
        platform::RunLoop::main().runUntil([] { return false; }, 0);
        PhoneStage::renderFrame();
    }
    room->destroy();
    stage.window->setRootViewController(nullptr);
    timing.reportAgainstGoal(state, "ms", 1e3, {0, 0.004, 0.004});
}
BENCHMARK(BM_UserCardSlideFrame)->Iterations(kSlides)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
