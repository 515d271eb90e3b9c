// The video speed goals: a 20-s take of the synthetic camera at 30 frames
// per second, recorded in real time while the recording graph runs on a
// paced virtual device, keeps all 600 frames, fills every frame's slot (the
// look applied and the frame handed to the movie writer) no more than one
// frame time after the slot's moment, and is in the file, finished, within
// 20.5 s of the camera's start; the movie writer spends under 33 ms on a
// frame on average. The camera numbers its frames by count and catches up
// after a stall, so only the slots' moments tell whether the pipeline kept
// real time. The square-crop merge of a 4-minute 480 x 640 camera movie with
// its M4A takes under 80 s (at least 3 times faster than real time).
#include "media/Core/Audio/AudioHelper.h"
#include "media/Core/Audio/VLAudioGraph.h"
#include "media/Core/RecordTask/CRecordTask.h"
#include "media/Core/Video/VLVideoMerge.h"
#include "platform/audio/AudioOutputEngine.h"
#include "platform/audio/AudioSession.h"
#include "platform/audio/VirtualAudioDevice.h"
#include "platform/foundation/RunLoop.h"
#include "platform/media/M4aFileWriter.h"
#include "platform/media/MovieFrameReader.h"
#include "platform/media/MovieWriter.h"
#include "platform/media/SyntheticCameraSource.h"
#include "platform/media/VideoCamera.h"
#include "platform/media/VideoLook.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <thread>
#include <vector>

namespace {

constexpr int kFrames = 600;

constexpr double kFrameSeconds = 1.0 / 30;
constexpr double kLongestTakeSeconds = 20.5;

double secondsSince(std::chrono::steady_clock::time_point start) {
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

int64_t countFrames(const std::string& path) {
    std::string error;
    auto reader = platform::MovieFrameReader::open(path, error);
    int64_t n = 0;
    platform::VideoFrame frame;
    while (reader && reader->readFrame(frame))
        ++n;
    return n;
}

void BM_TwentySecondCameraTakeInRealTime(benchmark::State& state) {
    std::string movie = (std::filesystem::temp_directory_path() / "video-take-bench.mp4").string();
    CRecordTask::GetInstance().Init(nullptr);
    CRecordTask::GetInstance().m_video = true;
    AudioHelper::getInstance().resetForTesting();
    auto source = std::make_shared<platform::SyntheticCameraSource>();
    platform::VideoCamera::setSourceMaker([source] { return source; });
    for (auto _ : state) {
        platform::VirtualAudioDevice::Options options;
        options.mode = platform::VirtualAudioDevice::Mode::Paced;
        platform::AudioOutputEngine::shared().setDevice(
            std::make_shared<platform::VirtualAudioDevice>(options));
        VLAudioGraph graph;
        graph.initAudioGraphWithFaacEncodeState(false);

        platform::MovieWriter writer;
        std::string error;
        if (!writer.open(movie, 480, 640, error)) {
            state.SkipWithError(error.c_str());
            break;
        }
        auto look = platform::VideoLook::make(0);
        std::atomic<int> taken{0};
        // How late each frame's slot was filled, from the camera thread.
        std::vector<double> lateness(kFrames, 0);
        auto start = std::chrono::steady_clock::now();
        platform::VideoCamera camera;
        camera.setTarget([&](platform::VideoFrame&& frame) {
            int slot = taken;
            if (slot >= kFrames)
                return;
            look->apply(frame);
            writer.appendFrame(std::make_shared<const platform::VideoFrame>(std::move(frame)));
            lateness[static_cast<size_t>(slot)] = secondsSince(start) - slot * kFrameSeconds;
            taken = slot + 1;
        });
        graph.startAUGraph();
        start = std::chrono::steady_clock::now();
        camera.start();
        while (taken < kFrames)
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        camera.stop();
        writer.finish();
        double wall = secondsSince(start);
        graph.stopAUGraph();
        platform::AudioOutputEngine::shared().resetForTesting();

        int64_t inMovie = countFrames(movie);
        double worstLateness = *std::max_element(lateness.begin(), lateness.end());
        int64_t lateSlots =
            std::count_if(lateness.begin(), lateness.end(), [](double l) { return l > kFrameSeconds; });
        state.counters["frames_in_movie"] = static_cast<double>(inMovie);
        state.counters["frames_dropped"] = static_cast<double>(writer.framesDropped());
        state.counters["writer_ms_per_frame"] = writer.meanSecondsPerFrame() * 1000;
        state.counters["wall_seconds"] = wall;
        state.counters["worst_slot_late_ms"] = worstLateness * 1000;
        state.counters["slots_late"] = static_cast<double>(lateSlots);
        char figures[200];
        std::snprintf(
            figures, sizeof figures,
            "%lld frames in the movie, %lld slots late (worst %.1f ms), %.2f s wall, writer %.1f ms a "
            "frame",
            static_cast<long long>(inMovie), static_cast<long long>(lateSlots), worstLateness * 1000, wall,
            writer.meanSecondsPerFrame() * 1000);
        bool met = inMovie == kFrames && lateSlots == 0 && wall <= kLongestTakeSeconds &&
                   writer.meanSecondsPerFrame() < 0.033;
        if (!met)
            state.SkipWithError((std::string("real time missed: ") + figures).c_str());
    }
    platform::VideoCamera::setSourceMaker(nullptr);
    std::filesystem::remove(movie);
}

// A camera movie of the synthetic pattern and a sound of the same length.
void writeTake(const std::string& movie, const std::string& sound, int seconds) {
    platform::MovieWriter writer;
    std::string error;
    writer.open(movie, 480, 640, error);
    for (int n = 0; n < seconds * 30; ++n) {
        writer.appendFrame(std::make_shared<const platform::VideoFrame>(
            platform::SyntheticCameraSource::drawPattern(n, std::nullopt)));
        if (n % 16 == 15)
            writer.waitUntilIdle();
    }
    writer.finish();
    auto m4a = platform::M4aFileWriter::create(sound, 44100, 2, 48000, error);
    std::vector<int16_t> second(44100 * 2);
    for (size_t i = 0; i < second.size(); ++i)
        second[i] = static_cast<int16_t>(i % 200 * 50);
    for (int s = 0; s < seconds; ++s)
        m4a->write(second.data(), 44100);
    m4a->close();
}

void BM_FourMinuteSquareMerge(benchmark::State& state) {
    auto dir = std::filesystem::temp_directory_path();
    std::string movie = (dir / "video-merge-bench.mp4").string();
    std::string sound = (dir / "video-merge-bench.m4a").string();
    std::string work = (dir / "video-merge-bench-work.mp4").string();
    writeTake(movie, sound, 240);
    for (auto _ : state) {
        std::atomic<int> result{-1};
        auto start = std::chrono::steady_clock::now();
        VLVideoMerge::mergeAVFile(sound, movie, work, 0, [&](bool saved) { result = saved; });
        platform::RunLoop::main().runUntil([&] { return result >= 0; }, 600);
        double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        state.counters["seconds"] = seconds;
        if (result != 1)
            state.SkipWithError("the merge failed");
        else if (seconds >= 80)
            state.SkipWithError("the merge took 80 s or more");
    }
    for (const auto& path : {movie, sound, work})
        std::filesystem::remove(path);
}

} // namespace

BENCHMARK(BM_TwentySecondCameraTakeInRealTime)->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FourMinuteSquareMerge)->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK_MAIN();
