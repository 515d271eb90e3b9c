// The five-minute word-by-word lyric from the song server, through the lyric
// model from the call on the main thread to its success block (reply
// checked, lyric loaded, file written), against a bare libcurl transfer of
// the same final address into memory with the same options. Both talk to the
// stand-in started in-process; the first should stay within 1.2 times the
// second.
#include "base/ServiceProfile.h"
#include "base/Tools/CAppInfo.h"
#include "devservice/server/LocalStandIn.h"
#include "devservice/server/SongCatalog.h"
#include "http/VLHTTPFactory.h"
#include "platform/foundation/RunLoop.h"
#include "platform/foundation/Sandbox.h"
#include "platform/system/NSBundle.h"

#include <benchmark/benchmark.h>
#include <curl/curl.h>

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

size_t keep(char* data, size_t size, size_t count, void* body) {
    static_cast<std::string*>(body)->append(data, size * count);
    return size * count;
}

} // namespace

static void BM_LyricModelFetchToMainThread(benchmark::State& state) {
    standIn();
    SongInfo song = fiveMinuteSong();
    std::string path = std::filesystem::temp_directory_path().string() + "/lyrano-bench-lyric.lrc";
    auto& loop = platform::RunLoop::main();
    for (auto _ : state) {
        bool done = false;
        VLHTTPFactory::defaultLyricModel().fetchLyricWithSongInfo(
            song, true, false, path, {}, [&](const std::string& reply) { done = reply.size() > 60; },
            [&](const NSErrorPtr&) { std::abort(); });
        loop.runUntil([&] { return done; }, 30);
    }
    std::filesystem::remove(path);
}
BENCHMARK(BM_LyricModelFetchToMainThread)->Repetitions(5)->ReportAggregatesOnly(true)->UseRealTime();

static void BM_BareCurlLyric(benchmark::State& state) {
    standIn();
    std::string url = VLHTTPManager::defaultManager().finalUrl(
        VLHTTPLyricModel::lyricURLString(fiveMinuteSong(), true, false), "GET", {});
    auto host = ServiceProfile::current()->host("song_server");
    std::string entry = host.host + ":" + std::to_string(host.port) + ":127.0.0.1";
    curl_slist* resolve = curl_slist_append(nullptr, entry.c_str());
    for (auto _ : state) {
        std::string body;
        CURL* curl = curl_easy_init();
        curl_easy_setopt(curl, CURLOPT_URL, url.c_str());
        curl_easy_setopt(curl, CURLOPT_NOSIGNAL, 1L);
        curl_easy_setopt(curl, CURLOPT_FORBID_REUSE, 1L);
        curl_easy_setopt(curl, CURLOPT_FRESH_CONNECT, 1L);
        curl_easy_setopt(curl, CURLOPT_ACCEPT_ENCODING, "");
        curl_easy_setopt(curl, CURLOPT_CONNECTTIMEOUT, 30L);
        curl_easy_setopt(curl, CURLOPT_LOW_SPEED_LIMIT, 1L);
        curl_easy_setopt(curl, CURLOPT_LOW_SPEED_TIME, 30L);
        curl_easy_setopt(curl, CURLOPT_RESOLVE, resolve);
        curl_easy_setopt(curl, CURLOPT_WRITEFUNCTION, keep);
        curl_easy_setopt(curl, CURLOPT_WRITEDATA, &body);
        if (curl_easy_perform(curl) != CURLE_OK || body.size() < 60)
            std::abort();
        curl_easy_cleanup(curl);
    }
    curl_slist_free_all(resolve);
}
BENCHMARK(BM_BareCurlLyric)->Repetitions(5)->ReportAggregatesOnly(true)->UseRealTime();
BENCHMARK_MAIN();
