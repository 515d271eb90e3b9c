// The scorer's share of the real-time audio thread: CScore::AddPcm of one
// 1024-frame buffer into an open sentence must stay under 1 % of the
// buffer's duration (232 µs at 44.1 kHz).
#include "media/Core/AudioScoreCalculate/Score/CScore.h"

#include <benchmark/benchmark.h>

#include <vector>

namespace {

constexpr int kFrames = 1024;
constexpr int kLevels = 100000;

void BM_ScoreAddPcm1024Frames(benchmark::State& state) {
    CScore& score = CScore::GetInstance();
    score.Reset();
    score.Init(44100, 9.0);
    const std::vector<double> levels(kLevels, 0.8);
    std::vector<int16_t> buffer(2 * kFrames);
    for (int i = 0; i < 2 * kFrames; ++i)
        buffer[i] = static_cast<int16_t>((i / 100) % 2 ? -9000 : 9000);
    score.SentenceStart(levels.data(), kLevels, levels.data(), kLevels);
    for (auto _ : state) {
        score.AddPcm(buffer.data(), 2 * kFrames);
        if (score.GetSungLevelPosition() >= kLevels - 1) {
            // A very long sentence is full: open the next one outside the measurement.
            state.PauseTiming();
            score.SentenceEnd();
            score.SentenceStart(levels.data(), kLevels, levels.data(), kLevels);
            state.ResumeTiming();
        }
    }
    score.Reset();
}

} // namespace

BENCHMARK(BM_ScoreAddPcm1024Frames)->Unit(benchmark::kMicrosecond);

BENCHMARK_MAIN();
