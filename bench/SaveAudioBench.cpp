// The saver's speed goal: saving a 4-minute take over its accompaniment (the
// mix, then AAC in an M4A file at 48,000 bit/s) takes at most 1.2 times as
// long as the ffmpeg command-line tool mixing the same accompaniment M4A and
// voice WAV and encoding them with its native AAC encoder at 48 kbit/s. Both
// do the same work: the take's echo is off, so neither side adds a reverb.
// The two are timed turn about, five pairs; the verdict is the median of the
// pairs' ratios. The main loop runs during the save, which delivers the
// save's progress messages.
//
// The echo's own cost is reported apart, as milliseconds of processing per
// second of audio through the echo of type 3 in the mixer's block size.
#include "bench/PairedTiming.h"
#include "devservice/content/AccompanimentWriter.h"
#include "media/Core/Echo/EchoPresets.h"
#include "media/Core/Echo/freeverb.h"
#include "media/Core/RecordTask/CRecordTask.h"
#include "media/Core/RecordTask/VLRecordTempPath.h"
#include "media/Core/Save/CSaveAudio.h"
#include "media/Core/Save/VLAudioMixer.h"
#include "platform/foundation/RunLoop.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

namespace {

constexpr double kTakeSeconds = 240;
constexpr int kPairs = 5;

std::string writeSignal(const std::string& path, double hz) {
    content::AccompanimentWriter::Spec spec;
    spec.seconds = kTakeSeconds;
    spec.frequency = hz;
    spec.amplitude = 0.3;
    std::string error;
    content::AccompanimentWriter::write(path, *content::AccompanimentWriter::formatForPath(path), spec,
                                        error);
    return path;
}

bool runFfmpeg(const std::string& accompaniment, const std::string& voice, const std::string& output) {
    const std::string command = "ffmpeg -nostdin -v error -y -i '" + accompaniment + "' -i '" + voice +
                                "' -filter_complex amix=inputs=2 -c:a aac -b:a 48k '" + output + "'";
    return std::system(command.c_str()) == 0;
}

bool save() {
    uint64_t finished = CSaveAudio::savesFinishedForTesting();
    CSaveAudio saver;
    saver.Save();
    return platform::RunLoop::main().runUntil(
        [&] { return CSaveAudio::savesFinishedForTesting() > finished; }, 600);
}

void BM_SaveFourMinuteTakeAgainstFfmpeg(benchmark::State& state) {
    const std::string directory = VLRecordTempPath::getRecordTempPath();
    const std::string accompaniment = writeSignal(directory + "/bench.m4a", 1000);
    const std::string voice = writeSignal(VLRecordTempPath::voiceFilePath(accompaniment, false), 440);
    CRecordTask& take = CRecordTask::GetInstance();
    take.SetSongPaths(accompaniment, "");
    take.SetAccompanyVolume(0.8f);
    take.SetSingVolume(0.9f);
    take.SetEchoType(0);
    take.m_outputPath = directory + "/work.m4a";
    PairedTiming timing;
    bool failed = false;
    for (auto _ : state) {
        timing.timePair([&] { failed |= !save(); },
                        [&] { failed |= !runFfmpeg(accompaniment, voice, directory + "/reference.m4a"); });
        if (failed) {
            state.SkipWithError("the save or the ffmpeg command failed");
            return;
        }
    }
    timing.reportAgainstGoal(state, "save", "ffmpeg", 1.2, PairedTiming::Unit::Seconds);
}

void BM_EchoType3PerSecondOfAudio(benchmark::State& state) {
    constexpr int kBlockFrames = VLAudioMixer::kMixBlockBytes / 4;
    constexpr int kSeconds = 60;
    std::vector<int16_t> block(kBlockFrames * 2);
    for (size_t i = 0; i < block.size(); ++i)
        block[i] = static_cast<int16_t>(9000 * std::sin(static_cast<double>(i / 2) * 0.05));
    freeverb echo(EchoPresets::ForType(3));
    echo.SetSettings(EchoPresets::ForType(3), true);
    const int blocks = kSeconds * 44100 / kBlockFrames;
    double seconds = 0;
    for (auto _ : state) {
        auto start = std::chrono::steady_clock::now();
        for (int b = 0; b < blocks; ++b) {
            echo.Process(block.data(), static_cast<int>(block.size()), 2);
            benchmark::DoNotOptimize(block.data());
        }
        seconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    }
    const double audioSeconds = static_cast<double>(state.iterations()) * blocks * kBlockFrames / 44100.0;
    state.counters["echo_ms_per_audio_second"] = seconds * 1000 / audioSeconds;
}

} // namespace

BENCHMARK(BM_SaveFourMinuteTakeAgainstFfmpeg)->Iterations(kPairs)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_EchoType3PerSecondOfAudio)->Iterations(5)->Unit(benchmark::kMillisecond);

int main(int argc, char** argv) {
    // The take's files and the settings database go into a folder of their own.
    const std::filesystem::path home = std::filesystem::temp_directory_path() / "lyrano-save-bench";
    std::filesystem::create_directories(home);
    setenv("LYRANO_HOME", home.c_str(), 1);
    platform::RunLoop::main();
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    std::filesystem::remove_all(home);
    return 0;
}
