// The audio path's speed goals: the paced virtual device keeps real time
// (441,000 frames ± one period in 10 s, mean wake-up lateness under 1 ms),
// and AudioFileReader decodes a 4-minute 128-kbit/s M4A to the stream format
// at least 200 times faster than real time.
#include "platform/audio/AudioFileReader.h"
#include "platform/audio/AudioOutputEngine.h"
#include "platform/audio/VirtualAudioDevice.h"
#include "platform/media/M4aFileWriter.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <cmath>
#include <filesystem>
#include <thread>
#include <vector>

static void BM_PacedVirtualDeviceTenSeconds(benchmark::State& state) {
    const int period = 1024;
    for (auto _ : state) {
        platform::VirtualAudioDevice::Options options;
        options.mode = platform::VirtualAudioDevice::Mode::Paced;
        options.periodFrames = period;
        auto device = std::make_shared<platform::VirtualAudioDevice>(options);
        auto& engine = platform::AudioOutputEngine::shared();
        engine.setDevice(device);
        // A single store per call keeps the source's own cost out of the lateness figure.
        auto source = engine.addSource([](const int16_t*, int16_t* out, int frames) { out[frames - 1] = 1; });
        std::this_thread::sleep_for(std::chrono::seconds(10));
        // Frames and lateness are read before the source is removed, so they describe the ten
        // seconds just slept and not the teardown.
        uint64_t frames = device->framesRendered();
        double lateness = device->meanLatenessSeconds();
        engine.removeSource(source);
        state.counters["frames"] = static_cast<double>(frames);
        state.counters["mean_lateness_ms"] = lateness * 1000;
        state.counters["late_periods"] = static_cast<double>(device->latePeriods());
        // 10 s at 44,100 frames per second is 441,000; with a period of 1024, counts from 439,976
        // to 442,024 pass.
        if (std::abs(static_cast<double>(frames) - 441000) > period)
            state.SkipWithError("the paced device drifted by more than one period in 10 s");
        else if (lateness >= 0.001)
            state.SkipWithError("mean wake-up lateness is 1 ms or more");
        // The engine is shared across the process, so the device is detached before the iteration
        // ends.
        engine.setDevice(nullptr);
    }
}
BENCHMARK(BM_PacedVirtualDeviceTenSeconds)->Iterations(1)->UseRealTime()->Unit(benchmark::kSecond);

static void BM_DecodeFourMinuteM4a(benchmark::State& state) {
    auto path = (std::filesystem::temp_directory_path() / "lyrano-bench-4min.m4a").string();
    std::string error;
    {
        auto writer = platform::M4aFileWriter::create(path, 44100, 2, 128000, error);
        // One second of interleaved stereo, 88,200 samples. i / 2 is the frame index, so both
        // channels of a frame get the same value, and 440 whole cycles fit, so repeated blocks
        // join without a jump.
        std::vector<int16_t> second(2 * 44100);
        for (size_t i = 0; i < second.size(); ++i)
            second[i] =
                static_cast<int16_t>(12000 * std::sin(2 * M_PI * 440.0 * static_cast<double>(i / 2) / 44100));
        // 240 blocks of 44,100 frames make the four minutes; a writer that could not be created
        // skips the loop and is reported below.
        for (int s = 0; writer && s < 240; ++s)
            writer->write(second.data(), 44100);
        if (!writer || !writer->close()) {
            state.SkipWithError(error.c_str());
            return;
        }
    }
    // Room for 4096 frames of two samples each; read is asked for frames, not samples.
    std::vector<int16_t> buffer(2 * 4096);
    int64_t frames = 0;
    for (auto _ : state) {
        auto reader = platform::AudioFileReader::open(path, error);
        // Reset on each pass, so after the loop it holds the length of one decode, which the
        // counter multiplies by the iterations.
        frames = 0;
        int64_t n;
        while ((n = reader->read(buffer.data(), 4096)) > 0)
            frames += n;
    }
    double seconds = static_cast<double>(frames) / 44100;
    // A rate counter divides by elapsed time: 240 s of audio decoded in 1.2 s gives a factor of
    // 200.
    state.counters["realtime_factor"] =
        benchmark::Counter(seconds * static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
    std::filesystem::remove(path);
}
BENCHMARK(BM_DecodeFourMinuteM4a)->Unit(benchmark::kMillisecond)->UseRealTime();

BENCHMARK_MAIN();
