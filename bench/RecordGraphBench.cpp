// The recording graph's speed goals: one 1,024-frame period through the whole
// graph (microphone slice, voice-file ring, scorer with an open sentence, echo
// type 3, mixer with two players, headset route) in under 2 % of its 23.2-ms
// duration (464 µs), AAC mode under 5 %, and a 3-minute take over an M4A
// accompaniment recorded in step mode at least 50 times faster than real time.
#include "devservice/content/AccompanimentWriter.h"
#include "media/Core/Audio/AudioHelper.h"
#include "media/Core/Audio/VLAudioGraph.h"
#include "media/Core/AudioScoreCalculate/Score/CScore.h"
#include "media/Core/RecordTask/CRecordTask.h"
#include "platform/audio/AudioOutputEngine.h"
#include "platform/audio/AudioSession.h"
#include "platform/audio/RemoteIOUnit.h"
#include "platform/audio/VirtualAudioDevice.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <cmath>
#include <filesystem>
#include <vector>

namespace {

constexpr int kPeriod = 1024;
constexpr double kPeriodSeconds = kPeriod / 44100.0;

std::string writeAccompaniment(const std::string& name, double seconds) {
    std::string path = (std::filesystem::temp_directory_path() / name).string();
    content::AccompanimentWriter::Spec spec;
    spec.seconds = seconds;
    std::string error;
    content::AccompanimentWriter::write(path, *content::AccompanimentWriter::formatForPath(path), spec,
                                        error);
    return path;
}

void prepareTake(const std::string& accompaniment, const std::string& original) {
    platform::AudioSession::sharedInstance().setRoute("Headphones", true);
    AudioHelper::getInstance().resetForTesting();
    CRecordTask::GetInstance().SetSongPaths(accompaniment, original);
    CRecordTask::GetInstance().SetAccompanyVolume(0.8f);
    CRecordTask::GetInstance().SetSingVolume(0.8f);
}

void openSentence() {
    static std::vector<double> levels(200, 0.5);
    CScore::GetInstance().Reset();
    CScore::GetInstance().Init(44100, 9.0);
    CScore::GetInstance().SentenceStart(levels.data(), int(levels.size()), levels.data(), int(levels.size()));
}

void renderPeriods(benchmark::State& state, bool aacMode, double goal) {
    std::string accompaniment = writeAccompaniment("record-bench-song.m4a", 60);
    std::string original = writeAccompaniment("record-bench-vocal.mp3", 60);
    prepareTake(accompaniment, original);
    VLAudioGraph graph;
    graph.initAudioGraphWithFaacEncodeState(aacMode);
    graph.setEchoType(3);
    openSentence();
    std::vector<int16_t> input(kPeriod * 2), output(kPeriod * 2);
    for (int i = 0; i < kPeriod; ++i)
        input[2 * i] = input[2 * i + 1] = static_cast<int16_t>(8000 * std::sin(i * 0.06));
    double total = 0;
    int64_t periods = 0;
    for (auto _ : state) {
        auto start = std::chrono::steady_clock::now();
        graph.ioUnitForTesting()->renderPeriod(input.data(), output.data(), kPeriod);
        total += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        ++periods;
        benchmark::DoNotOptimize(output.data());
    }
    double share = total / double(periods) / kPeriodSeconds;
    state.counters["share_of_period_percent"] = share * 100;
    if (share >= goal)
        state.SkipWithError("a period costs more than its goal");
    graph.stopAUGraph();
    CScore::GetInstance().Reset();
}

void BM_RecordPeriodWholeGraph(benchmark::State& state) {
    renderPeriods(state, false, 0.02);
}

void BM_RecordPeriodAacMode(benchmark::State& state) {
    renderPeriods(state, true, 0.05);
}

void BM_ThreeMinuteTakeInStepMode(benchmark::State& state) {
    std::string accompaniment = writeAccompaniment("record-bench-take.m4a", 180);
    prepareTake(accompaniment, "");
    for (auto _ : state) {
        platform::VirtualAudioDevice::Options options;
        options.mode = platform::VirtualAudioDevice::Mode::Step;
        auto device = std::make_shared<platform::VirtualAudioDevice>(options);
        platform::AudioOutputEngine::shared().setDevice(device);
        auto start = std::chrono::steady_clock::now();
        VLAudioGraph graph;
        graph.initAudioGraphWithFaacEncodeState(false);
        graph.startAUGraph();
        device->step(int64_t(180) * 44100);
        graph.stopAUGraph();
        double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        state.counters["seconds"] = seconds;
        if (seconds >= 3.6)
            state.SkipWithError("the 3-minute take took 3.6 s or more");
        platform::AudioOutputEngine::shared().resetForTesting();
    }
}

} // namespace

BENCHMARK(BM_RecordPeriodWholeGraph)->Iterations(2000);
BENCHMARK(BM_RecordPeriodAacMode)->Iterations(2000);
BENCHMARK(BM_ThreeMinuteTakeInStepMode)->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK_MAIN();
