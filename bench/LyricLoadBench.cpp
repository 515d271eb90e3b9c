// A screen opening a song's lyric: LoadFromFile plus the first query (which
// parses and builds the time index) of a five-minute KDTX lyric, as a
// container and as a bare body. The goal is under 1 ms each.
#include "base/Core/LyricParser/CLyricInfo.h"
#include "devservice/content/FixtureLyrics.h"
#include "devservice/content/FixtureSet.h"
#include "devservice/content/LyricContainerWriter.h"

#include <benchmark/benchmark.h>

#include <filesystem>
#include <string>
#include <unistd.h>

namespace {

using namespace content;

// The two files, written once into a private folder that goes away at exit.
class LyricFiles {
public:
    LyricFiles() {
        std::string pattern = (std::filesystem::temp_directory_path() / "lyrano-bench-XXXXXX").string();
        m_folder = mkdtemp(pattern.data()) ? pattern : std::string();
        const std::vector<uint8_t> body = KdtxWriter::Write(FixtureLyrics::FiveMinuteKdtx());
        std::string error;
        FixtureSet::WriteFile(container(), LyricContainerWriter::Write(LyricContainerWriter::kKdtx, body),
                              error);
        FixtureSet::WriteFile(bare(), body, error);
    }
    ~LyricFiles() {
        std::error_code ignored;
        std::filesystem::remove_all(m_folder, ignored);
    }
    std::string container() const { return m_folder + "/song5min.lrc"; }
    std::string bare() const { return m_folder + "/song5min.kdtx"; }

private:
    std::string m_folder;
};

const LyricFiles& files() {
    static LyricFiles made;
    return made;
}

void loadAndQuery(benchmark::State& state, const std::string& path, bool raw) {
    for (auto _ : state) {
        CLyricInfo lyric(raw);
        lyric.LoadFromFile(path);
        LyricPositionInfo position;
        if (!lyric.GetPositionInfo(150000, &position))
            state.SkipWithError("the lyric did not parse");
        benchmark::DoNotOptimize(position);
    }
}

void BM_LoadFirstQueryContainer(benchmark::State& state) {
    loadAndQuery(state, files().container(), false);
}

void BM_LoadFirstQueryBare(benchmark::State& state) {
    loadAndQuery(state, files().bare(), true);
}

} // namespace

BENCHMARK(BM_LoadFirstQueryContainer)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_LoadFirstQueryBare)->Unit(benchmark::kMicrosecond);

BENCHMARK_MAIN();
