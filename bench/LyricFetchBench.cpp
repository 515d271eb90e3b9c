// The five-minute word-by-word lyric from the song server, through the lyric
// model from the call on the main thread to its success block (reply
// checked, lyric loaded, file written), against a bare libcurl transfer of
// the same final address into memory with the same options, taken turn
// about. Both talk to the stand-in started in-process; the first should stay
// within 1.2 times the second (the "ratio" counter).
#include "base/ServiceProfile.h"
#include "base/Tools/CAppInfo.h"
#include "bench/BareCurlGet.h"
#include "bench/PairedTiming.h"
#include "devservice/server/LocalStandIn.h"
#include "devservice/server/SongCatalog.h"
#include "http/VLHTTPFactory.h"
#include "platform/foundation/RunLoop.h"
#include "platform/foundation/Sandbox.h"
#include "platform/system/NSBundle.h"

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>

namespace {

devservice::LocalStandIn& standIn() {
    static auto* service = new devservice::LocalStandIn();
    static bool configured = [] {
        ServiceProfile::setCurrent(ServiceProfile::fromFile(service->service().effectiveProfilePath()));
        NSBundle::setInfoDictionaryForTesting(nlohmann::json{{"CFBundleShortVersionString", "3.3.4"}});
        CAppInfo::Instance().Init();
        return true;
    }();
    (void)configured;
    return *service;
}

SongInfo fiveMinuteSong() {
    const auto* seeded = devservice::SongCatalog::song(devservice::SongCatalog::kFiveMinuteRid);
    SongInfo song;
    song.rid = seeded->rid;
    song.name = seeded->name;
    song.artist = seeded->artist;
    return song;
}

} // namespace

// One fetch through the model and one bare transfer per iteration; the
// "ratio" counter is the goal's figure.
static void BM_LyricModelAgainstBareCurl(benchmark::State& state) {
    standIn();
    SongInfo song = fiveMinuteSong();
    BareCurlGet bare(VLHTTPManager::defaultManager().finalUrl(
                         VLHTTPLyricModel::lyricURLString(song, true, false), "GET", {}),
                     "song_server");
    std::string path = std::filesystem::temp_directory_path().string() + "/lyrano-bench-lyric.lrc";
    auto& loop = platform::RunLoop::main();
    PairedTiming timing;
    for (auto _ : state) {
        timing.timePair(
            [&] {
                bool done = false;
                VLHTTPFactory::defaultLyricModel().fetchLyricWithSongInfo(
                    song, true, false, path, {}, [&](const std::string& reply) { done = reply.size() > 60; },
                    [&](const NSErrorPtr&) { std::abort(); });
                loop.runUntil([&] { return done; }, 30);
            },
            [&] {
                if (bare.fetch().size() < 60)
                    std::abort();
            });
    }
    timing.reportAgainstGoal(state, "model", "bare", 1.2);
    std::filesystem::remove(path);
}
BENCHMARK(BM_LyricModelAgainstBareCurl)->Iterations(101)->UseRealTime();
BENCHMARK_MAIN();
