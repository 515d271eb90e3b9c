// Frames of the sing screen on a 375 x 667 window at scale 2 while a take
// runs: the recorder on the stepped sound device (one period of 735 frames,
// 1/60 s, a frame), the clock advancing 1/60 s a frame. The device's period
// is rendered before each frame and left out of its time; a frame is what
// the clock's step makes happen on the main thread: the screen's timers,
// the engine's answers and the compositor's tick. Each frame is timed on its
// own over 40 s of the take:
//   - the road song (full-screen lyric, pitch band, score labels, progress
//     line): the 99th percentile under 4 ms;
//   - free singing (disc and level meter): under 4 ms;
//   - a video take after its waiting step, the camera making a picture
//     every other frame: under 8 ms.
#include "SingStage.h"

#include "bench/PhoneStage.h"
#include "bench/TailTiming.h"
#include "media/Core/Factory/CMediaModelFactory.h"
#include "media/Core/MediaInterface/CMediaRecord.h"
#include "media/Core/RecordTask/CRecordTask.h"
#include "platform/audio/AudioOutputEngine.h"
#include "platform/audio/VirtualAudioDevice.h"
#include "platform/foundation/RunLoop.h"
#include "platform/foundation/Sandbox.h"
#include "platform/media/SyntheticCameraSource.h"
#include "platform/media/VideoCamera.h"
#include "platform/ui/Compositor.h"
#include "ui/sing/VLSingViewController.h"

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <memory>
#include <string>

namespace {

constexpr int kPeriod = 735; // 44,100 / 60
constexpr int kFrames = 2400;
constexpr double kFrame = 1.0 / 60;

void useScratchHome() {
    static const bool made = [] {
        char folder[] = "/tmp/lyrano-sing-bench-XXXXXX";
        if (mkdtemp(folder))
            setenv("LYRANO_HOME", folder, 1);
        return platform::Sandbox::createDirectories();
    }();
    (void)made;
}

// One screen on its own window, taken down with everything it made.
struct SingBench {
    PhoneStage stage;
    std::shared_ptr<platform::VirtualAudioDevice> device;
    std::shared_ptr<platform::SyntheticCameraSource> camera;
    std::shared_ptr<VLSingViewController> screen;

    explicit SingBench(bool withSong, bool video) {
        useScratchHome();
        device = SingStage::steppedDevice(kPeriod);
        if (video) {
            camera = std::make_shared<platform::SyntheticCameraSource>(
                platform::SyntheticCameraSource::Options{true, std::nullopt});
            auto source = camera;
            platform::VideoCamera::setSourceMaker([source] { return source; });
        }
        screen = SingStage::present(*stage.window, withSong ? SingStage::roadSong(true) : nullptr, video);
    }

    ~SingBench() {
        screen->closeView();
        screen.reset();
        stage.window->setRootViewController(nullptr);
        platform::RunLoop::main().runPending();
        CMediaModelFactory::GetInstance().ReleaseAll();
        platform::VideoCamera::setSourceMaker(nullptr);
        platform::AudioOutputEngine::shared().resetForTesting();
        CRecordTask::GetInstance().m_video = false;
    }

    int status() const {
        auto recorder = CMediaModelFactory::GetInstance().GetRecord().lock();
        return recorder ? recorder->GetStatus() : -1;
    }

    // Sings untimed until the take is well under way.
    void warmUp(double seconds) { SingStage::sing(*device, seconds, camera.get()); }

    void timeFrames(benchmark::State& state, double goal) {
        const uint64_t before = platform::Compositor::shared().frameCount();
        TailTiming timing(kFrames);
        int n = 0;
        for (auto _ : state) {
            if (device->isRunning())
                device->step(kPeriod);
            if (camera && n++ % 2 == 0)
                camera->step(1);
            timing.time([&] {
                stage.clock->advance(kFrame);
                platform::RunLoop::main().runPending();
            });
        }
        state.counters["frames"] = static_cast<double>(platform::Compositor::shared().frameCount() - before);
        state.counters["recorder_status"] = status();
        timing.reportAgainstGoal(state, "ms", 1e3, {0, goal, 0});
    }
};

void BM_RoadSongFrame(benchmark::State& state) {
    SingBench bench(true, false);
    bench.warmUp(5);
    bench.timeFrames(state, 0.004);
}
BENCHMARK(BM_RoadSongFrame)->Iterations(kFrames)->Unit(benchmark::kMillisecond);

void BM_FreeSingingFrame(benchmark::State& state) {
    SingBench bench(false, false);
    bench.warmUp(5);
    bench.timeFrames(state, 0.004);
}
BENCHMARK(BM_FreeSingingFrame)->Iterations(kFrames)->Unit(benchmark::kMillisecond);

void BM_VideoTakeFrame(benchmark::State& state) {
    SingBench bench(true, true);
    // The waiting step comes a second in; the finish button's start brings
    // the camera back and records.
    bench.warmUp(1.2);
    bench.screen->startRecord();
    platform::RunLoop::main().runUntil([&] { return bench.camera->isRunning() && bench.status() == 1; }, 10);
    bench.warmUp(2);
    bench.timeFrames(state, 0.008);
}
BENCHMARK(BM_VideoTakeFrame)->Iterations(kFrames)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
