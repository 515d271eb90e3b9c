// The live room's public chat on a 375 x 667 point screen at scale 2: 2,000
// lines of every kind (events, chat to all and to one, gifts), then one more
// line per frame as the chat socket hands it on, the list following it to its
// newest line. Each frame (the line taken in, the table reloaded, the next
// frame drawn) is timed on its own: the median under 8 ms. Rows already
// measured are not measured again: the counter gives the rows measured per
// line taken in, which must stay at one.
#include "bench/BenchLiveRoom.h"
#include "bench/PhoneStage.h"
#include "bench/TailTiming.h"
#include "platform/ui/UINavigationController.h"
#include "ui/live/VLLiveRoomChatCell.h"

#include <benchmark/benchmark.h>
#include <nlohmann/json.hpp>

#include <memory>
#include <string>

namespace {

constexpr int kLines = 2000;
constexpr int kFrames = TailTiming::kMinimumSamples;

struct Room {
    Room() {
        screen = std::make_shared<BenchRoom>();
        auto nav = std::make_shared<UINavigationController>(screen);
        nav->setNavigationBarHidden(true);
        stage.window->setRootViewController(nav);
        screen->view();
        for (int n = 0; n < kLines; ++n)
            screen->parseResponse(lineNumber(n), 0);
        stage.clock->advance(1);
        PhoneStage::renderFrame();
    }
    ~Room() {
        screen->destroy();
        stage.window->setRootViewController(nullptr);
    }
    PhoneStage stage;
    std::shared_ptr<BenchRoom> screen;
};

void BM_LiveRoomChatLineFrame(benchmark::State& state) {
    Room room;
    int n = kLines;
    const uint64_t measuredBefore = VLLiveRoomChatCell::measuredCount();
    TailTiming timing(kFrames);
    for (auto _ : state) {
        timing.time([&] {
            room.screen->parseResponse(chatElement("20001", "新的一句 #" + std::to_string(n++)), 0);
            room.stage.clock->advance(1.0 / 60);
            PhoneStage::renderFrame();
        });
    }
    state.counters["rows_measured_per_line"] =
        static_cast<double>(VLLiveRoomChatCell::measuredCount() - measuredBefore) / (n - kLines);
    state.counters["public_lines"] = static_cast<double>(room.screen->publicMsgList().size());
    timing.reportAgainstGoal(state, "ms", 1e3, {0.008, 0, 0});
}
BENCHMARK(BM_LiveRoomChatLineFrame)->Iterations(kFrames)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
