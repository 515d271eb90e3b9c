// A frame of the sing screen's lyric area: the pitch band (375 x 150) and the
// two-line lyric view (375 x 97) on a 375 x 667 window at scale 2, over a
// 300-sentence KDTX lyric, the play time moving 30 ms a frame as the
// refresh timers see it. Each frame (fire the timers, take the scoring
// answers, render) is timed on its own over 3,000 frames (90 s of the song,
// 30 sentence changes): the 99th percentile under 2 ms and the worst under
// 8 ms.
#include "ui/Common/Lyric/MelnoLyricView.h"
#include "ui/Common/Lyric/VLFrequencyDrawView.h"

#include "base/Core/LyricParser/CLyricInfo.h"
#include "bench/PhoneStage.h"
#include "bench/TailTiming.h"
#include "devservice/content/GB18030Text.h"
#include "devservice/content/KdtxWriter.h"
#include "media/Core/MediaInterface/CMediaInterface.h"
#include "platform/foundation/Clock.h"
#include "platform/foundation/RunLoop.h"
#include "platform/ui/Compositor.h"
#include "platform/ui/UIWindow.h"

#include <benchmark/benchmark.h>

#include <memory>
#include <string>

namespace {

constexpr int kFrames = 3000;

class SteppedPlayer : public CMediaInterface {
public:
    uint32_t GetCurrentTime() override { return time; }
    uint32_t GetSingVolume() override { return 40 + time / 30 % 30; }
    uint32_t time = 0;
};

std::shared_ptr<CLyricInfo> longLyric() {
    const char* const lines[] = {"我们一起唱这首歌", "让歌声飞过山和海", "Lyrano 的夜晚", "再唱一遍给你听"};
    content::KdtxWriter::Body body;
    body.referenceScale = 9;
    for (uint32_t i = 0; i < 300; ++i) {
        content::KdtxWriter::Sentence s;
        s.start = 1000 + i * 3000;
        s.end = s.start + 2800;
        s.text = content::EncodeGB18030(lines[i % 4]);
        s.artistSpecData.assign(20, 0.5);
        s.referenceLevels.assign(28, 0.4);
        s.words = content::KdtxWriter::EvenWords(s, 8, 40 + (i * 7) % 50);
        body.sentences.push_back(s);
    }
    auto bytes = content::KdtxWriter::Write(body);
    auto lyric = std::make_shared<CLyricInfo>(true);
    lyric->LoadFromMemory(bytes.data(), static_cast<uint32_t>(bytes.size()));
    return lyric;
}

void BM_LyricAreaFrame(benchmark::State& state) {
    PhoneStage stage;
    auto& window = stage.window;
    auto& clock = stage.clock;
    window->setBackgroundColor(UIColor::blackColor());

    auto lyric = longLyric();
    auto player = std::make_shared<SteppedPlayer>();
    auto band = std::make_shared<VLFrequencyDrawView>(CGRectMake(0, 64, 375, 150));
    band->setLyric(lyric, true);
    band->setMediaInterface(player);
    window->addSubview(band);
    band->start();
    auto lines = std::make_shared<MelnoLyricView>(CGRectMake(0, 230, 375, 97));
    lines->SetLyricInfo(lyric);
    lines->SetMedia(player);
    window->addSubview(lines);
    platform::Compositor::shared().renderFrameNow();

    const uint32_t songEnd = 1000 + 300 * 3000;
    TailTiming timing(kFrames);
    for (auto _ : state) {
        timing.time([&] {
            player->time = player->time + 30 < songEnd ? player->time + 30 : 0;
            clock->advance(0.03);
            platform::RunLoop::main().runPending();
            platform::Compositor::shared().renderFrameNow();
        });
    }
    band->stop();
    state.counters["worst_frame_at_ms"] = 30.0 * static_cast<double>(timing.worstIndex() + 1);
    timing.reportAgainstGoal(state, "ms", 1e3, {0, 0.002, 0.008});
}
BENCHMARK(BM_LyricAreaFrame)->Iterations(kFrames)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
