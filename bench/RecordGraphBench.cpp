// The recording graph's real-time goals. One 1,024-frame period through the
// whole graph (microphone slice, voice-file ring or, in AAC mode, the mix and
// the encoding thread's ring, scorer with an open sentence, echo type 3, mixer
// with two players, headset route), timed period by period over 10,000
// periods of a 4-minute song with a sentence open in every one of them: the
// median under 2 %, the 99th percentile under 5 % and the worst under 25 % of
// the period's 23.2 ms, in WAV and in AAC mode. Each period starts once every
// unit can take it, as on the stepped device, so the encoding thread drops
// nothing. Also: a 3-minute take over an M4A accompaniment recorded in step
// mode at least 50 times faster than real time.
#include "bench/TailTiming.h"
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
#include <thread>
#include <vector>

namespace {

constexpr int kPeriod = 1024;
constexpr double kPeriodSeconds = kPeriod / 44100.0;
constexpr int kPeriods = 10000;
constexpr double kSongSeconds = 240;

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

// Keeps a sentence open on the scorer: a full one is closed and the next
// opened between periods, outside the timing, as the lyric's next line would.
class BusySentence {
public:
    BusySentence() {
        CScore::GetInstance().Reset();
        CScore::GetInstance().Init(44100, 9.0);
        open();
    }
    ~BusySentence() { CScore::GetInstance().Reset(); }
    void keepOpen() {
        if (CScore::GetInstance().GetSungLevelPosition() < kLevels - 1)
            return;
        CScore::GetInstance().SentenceEnd();
        open();
    }
    int opened() const { return m_opened; }

private:
    static constexpr int kLevels = 200;
    void open() {
        CScore::GetInstance().SentenceStart(m_levels.data(), kLevels, m_levels.data(), kLevels);
        ++m_opened;
    }
    std::vector<double> m_levels = std::vector<double>(kLevels, 0.5);
    int m_opened = 0;
};

void renderPeriods(benchmark::State& state, bool aacMode) {
    static const std::string accompaniment = writeAccompaniment("record-bench-song.m4a", kSongSeconds);
    static const std::string original = writeAccompaniment("record-bench-vocal.mp3", kSongSeconds);
    prepareTake(accompaniment, original);
    VLAudioGraph graph;
    graph.initAudioGraphWithFaacEncodeState(aacMode);
    graph.setEchoType(3);
    BusySentence sentence;
    std::vector<int16_t> input(kPeriod * 2), output(kPeriod * 2);
    for (int i = 0; i < kPeriod; ++i)
        input[2 * i] = input[2 * i + 1] = static_cast<int16_t>(8000 * std::sin(i * 0.06));
    TailTiming timing(kPeriods);
    for (auto _ : state) {
        while (!graph.canRenderForTesting(kPeriod))
            std::this_thread::sleep_for(std::chrono::microseconds(50));
        sentence.keepOpen();
        timing.time([&] { graph.ioUnitForTesting()->renderPeriod(input.data(), output.data(), kPeriod); });
        benchmark::DoNotOptimize(output.data());
    }
    graph.stopAUGraph();
    state.counters["sentences"] = sentence.opened();
    state.counters["aac_blocks_dropped"] = static_cast<double>(graph.aacBlocksDropped());
    timing.reportAgainstGoal(state, "percent", 100 / kPeriodSeconds,
                             {0.02 * kPeriodSeconds, 0.05 * kPeriodSeconds, 0.25 * kPeriodSeconds});
}

void BM_RecordCallbackWavMode(benchmark::State& state) {
    renderPeriods(state, false);
}

void BM_RecordCallbackAacMode(benchmark::State& state) {
    renderPeriods(state, true);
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
            state.SkipWithError(
                ("the 3-minute take took " + std::to_string(seconds) + " s, goal under 3.6 s").c_str());
        platform::AudioOutputEngine::shared().resetForTesting();
    }
}

} // namespace

BENCHMARK(BM_RecordCallbackWavMode)->Iterations(kPeriods)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_RecordCallbackAacMode)->Iterations(kPeriods)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ThreeMinuteTakeInStepMode)->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK_MAIN();
