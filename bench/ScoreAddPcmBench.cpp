// The scorer's share of the real-time audio thread: CScore::AddPcm of one
// 1024-frame buffer into an open sentence, each buffer timed on its own over
// 10,000 buffers. Goals, as shares of the buffer's 23.2 ms: the median under
// 1 % (232 µs), and half the whole callback's tail limits, the 99th
// percentile under 2.5 % and the worst under 12.5 %. The worst buffer is the
// one that completes a 200-ms window and computes a level.
#include "bench/TailTiming.h"
#include "media/Core/AudioScoreCalculate/Score/CScore.h"

#include <benchmark/benchmark.h>

#include <vector>

namespace {

constexpr int kFrames = 1024;
constexpr double kBufferSeconds = kFrames / 44100.0;
constexpr int kBuffers = 10000;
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
    TailTiming timing(kBuffers);
    for (auto _ : state) {
        timing.time([&] { score.AddPcm(buffer.data(), 2 * kFrames); });
        if (score.GetSungLevelPosition() >= kLevels - 1) {
            // A very long sentence is full: the next one opens outside the timing.
            score.SentenceEnd();
            score.SentenceStart(levels.data(), kLevels, levels.data(), kLevels);
        }
    }
    score.Reset();
    timing.reportAgainstGoal(state, "percent", 100 / kBufferSeconds,
                             {0.01 * kBufferSeconds, 0.025 * kBufferSeconds, 0.125 * kBufferSeconds});
}

} // namespace

BENCHMARK(BM_ScoreAddPcm1024Frames)->Iterations(kBuffers)->Unit(benchmark::kMicrosecond);

BENCHMARK_MAIN();
