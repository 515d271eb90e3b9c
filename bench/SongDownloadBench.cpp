// The whole road of the seeded five-minute song through the download queue,
// from createOneDownloadTask to the original vocal's Success notice (the
// accompaniment's address, the lyric, the accompaniment, the original's
// address and the original vocal, each checked and stored), against the
// same five transfers made one after another by bare libcurl with the same
// options, taken turn about. Both talk to the stand-in started in-process;
// the road should stay within 1.25 times the transfers (the "ratio" counter).
#include "base/ServiceProfile.h"
#include "base/Tools/CAppInfo.h"
#include "base/Tools/VLFileManager.h"
#include "bench/BareCurlGet.h"
#include "bench/PairedTiming.h"
#include "devservice/server/LocalStandIn.h"
#include "devservice/server/SongCatalog.h"
#include "http/VLHTTPFactory.h"
#include "http/urlutil/VLMusicUrlUtil.h"
#include "platform/foundation/NSNotificationCenter.h"
#include "platform/foundation/RunLoop.h"
#include "platform/system/NSBundle.h"
#include "ui/songs/DownloadRequestManager.h"
#include "ui/songs/MySongManager.h"

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <vector>

namespace {

constexpr int64_t kRid = devservice::SongCatalog::kFiveMinuteRid;

devservice::LocalStandIn& standIn() {
    static auto* service = [] {
        // My songs and the downloaded files go to a home of the benchmark's own.
        static std::string home = std::filesystem::temp_directory_path().string() + "/lyrano-bench-songs";
        std::filesystem::remove_all(home);
        std::filesystem::create_directories(home);
        setenv("LYRANO_HOME", home.c_str(), 1);
        auto* started = new devservice::LocalStandIn();
        ServiceProfile::setCurrent(ServiceProfile::fromFile(started->service().effectiveProfilePath()));
        NSBundle::setInfoDictionaryForTesting(nlohmann::json{{"CFBundleShortVersionString", "3.3.4"}});
        CAppInfo::Instance().Init();
        return started;
    }();
    return *service;
}

// The value of one "key=value" line of a song address reply.
std::string field(const std::string& reply, const std::string& key) {
    auto at = reply.find(key + "=");
    if (at == std::string::npos)
        std::abort();
    at += key.size() + 1;
    return reply.substr(at, reply.find_first_of("\r\n", at) - at);
}

std::string finalUrl(const std::string& url) {
    return VLHTTPManager::defaultManager().finalUrl(url, "GET", {});
}

} // namespace

static void BM_SongRoadAgainstBareCurl(benchmark::State& state) {
    standIn();
    auto song = std::make_shared<SongInfo>();
    song->rid = kRid;
    song->name = devservice::SongCatalog::song(kRid)->name;
    song->artist = devservice::SongCatalog::song(kRid)->artist;

    // The five addresses the road asks, as the client sends them.
    auto& urls = VLMusicUrlUtil::defaultManager();
    BareCurlGet accompanyAddress(finalUrl(urls.buildSongAccompanimentURLString(kRid, true)), "song_server");
    BareCurlGet originalAddress(finalUrl(urls.buildSongAccompanimentURLString(kRid, false)), "song_server");
    BareCurlGet lyric(finalUrl(VLHTTPLyricModel::lyricURLString(*song, true, true)), "lyric_server");
    BareCurlGet accompaniment(finalUrl(field(accompanyAddress.fetch(), "url")), "song_server");
    BareCurlGet original(finalUrl(field(originalAddress.fetch(), "url")), "song_server");
    std::vector<BareCurlGet*> road = {&accompanyAddress, &lyric, &accompaniment, &originalAddress, &original};
    // The stand-in makes the song's files on first use; that is not timed.
    for (auto* transfer : road)
        transfer->fetch();

    auto downloads = DownloadRequestManager::defaultManager();
    auto& loop = platform::RunLoop::main();
    bool done = false;
    int observer = 0;
    NSNotificationCenter::defaultCenter().addObserver(&observer, DownloadRequestManager::kOriginalSongSuccess,
                                                      [&](const NSNotification&) { done = true; });
    NSNotificationCenter::defaultCenter().addObserver(&observer, DownloadRequestManager::kAccompanySongFailed,
                                                      [](const NSNotification&) { std::abort(); });
    NSNotificationCenter::defaultCenter().addObserver(&observer, DownloadRequestManager::kOriginalSongFailed,
                                                      [](const NSNotification&) { std::abort(); });
    PairedTiming timing;
    for (auto _ : state) {
        // Each road starts from nothing: no stored song and no files to resume.
        MySongManager::defaultManager()->deleteMySongById(kRid);
        std::filesystem::remove_all(VLFileManager::getPathWithType(6));
        std::filesystem::remove_all(VLFileManager::getPathWithType(7));
        timing.timePair(
            [&] {
                done = false;
                downloads->createOneDownloadTask(song);
                loop.runUntil([&] { return done; }, 120);
            },
            [&] {
                for (auto* transfer : road)
                    if (transfer->fetch().empty())
                        std::abort();
            });
    }
    timing.reportAgainstGoal(state, "road", "bare", 1.25, PairedTiming::Unit::Milliseconds);
    NSNotificationCenter::defaultCenter().removeObserver(&observer);
}
BENCHMARK(BM_SongRoadAgainstBareCurl)->Iterations(PairedTiming::kMinimumPairs)->UseRealTime();
BENCHMARK_MAIN();
