// The saver's speed goal: saving a 4-minute take (the mix with echo type 3,
// then AAC in an M4A file at 48,000 bit/s) takes at most 1.2 times as long as
// the ffmpeg command-line tool mixing the same accompaniment M4A and voice WAV
// and encoding them with its native AAC encoder at 48 kbit/s, both measured
// in the same run. The main loop runs during the save, which delivers the
// save's progress messages.
#include "devservice/content/AccompanimentWriter.h"
#include "media/Core/RecordTask/CRecordTask.h"
#include "media/Core/RecordTask/VLRecordTempPath.h"
#include "media/Core/Save/CSaveAudio.h"
#include "platform/foundation/RunLoop.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <string>

namespace {

constexpr double kTakeSeconds = 240;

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

double secondsSince(std::chrono::steady_clock::time_point start) {
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

double ffmpegSeconds(const std::string& accompaniment, const std::string& voice, const std::string& output) {
    const std::string command = "ffmpeg -nostdin -v error -y -i '" + accompaniment + "' -i '" + voice +
                                "' -filter_complex amix=inputs=2 -c:a aac -b:a 48k '" + output + "'";
    auto start = std::chrono::steady_clock::now();
    int status = std::system(command.c_str());
    double seconds = secondsSince(start);
    return status == 0 ? seconds : -1;
}

double saveSeconds() {
    uint64_t finished = CSaveAudio::savesFinishedForTesting();
    auto start = std::chrono::steady_clock::now();
    CSaveAudio saver;
    saver.Save();
    platform::RunLoop::main().runUntil([&] { return CSaveAudio::savesFinishedForTesting() > finished; }, 600);
    return secondsSince(start);
}

void BM_SaveFourMinuteTakeAgainstFfmpeg(benchmark::State& state) {
    const std::string directory = VLRecordTempPath::getRecordTempPath();
    const std::string accompaniment = writeSignal(directory + "/bench.m4a", 1000);
    const std::string voice = writeSignal(VLRecordTempPath::voiceFilePath(accompaniment, false), 440);
    CRecordTask& take = CRecordTask::GetInstance();
    take.SetSongPaths(accompaniment, "");
    take.SetAccompanyVolume(0.8f);
    take.SetSingVolume(0.9f);
    take.SetEchoType(3);
    take.m_outputPath = directory + "/work.m4a";
    for (auto _ : state) {
        double reference = ffmpegSeconds(accompaniment, voice, directory + "/reference.m4a");
        if (reference <= 0) {
            state.SkipWithError("the ffmpeg command failed");
            break;
        }
        double ours = saveSeconds();
        state.counters["ffmpeg_seconds"] = reference;
        state.counters["save_seconds"] = ours;
        state.counters["ratio"] = ours / reference;
        if (ours > 1.2 * reference) {
            static std::string why;
            why = "the save took " + std::to_string(ours) + " s, more than 1.2 times the ffmpeg tool's " +
                  std::to_string(reference) + " s";
            state.SkipWithError(why.c_str());
        }
    }
}

} // namespace

BENCHMARK(BM_SaveFourMinuteTakeAgainstFfmpeg)->Iterations(1)->Unit(benchmark::kMillisecond);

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
