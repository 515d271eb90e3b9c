// Ten collected works started together through the collection store, from
// the first startDownloadCollection to the last work's success notice (each
// file written under the work's name, its row stored), against ten bare
// libcurl transfers of the same files run at the same time on threads of
// their own, taken turn about. Both talk to the stand-in started in-process;
// the store should stay within 1.25 times the bare transfers (the "ratio"
// counter).
#include "base/ServiceProfile.h"
#include "base/Tools/CAppInfo.h"
#include "bench/BareCurlGet.h"
#include "bench/PairedTiming.h"
#include "devservice/server/LocalStandIn.h"
#include "platform/foundation/NSNotificationCenter.h"
#include "platform/foundation/RunLoop.h"
#include "platform/system/NSBundle.h"
#include "ui/works/VLCollectionManager.h"

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <set>
#include <string>
#include <thread>
#include <vector>

namespace {

// Ten of the seeded works, audio and video.
constexpr int64_t kWorks[] = {5001, 5002, 5003, 5004, 5006, 5007, 5011, 5012, 5013, 5015};
constexpr int64_t kVideoWorks[] = {5003, 5012, 5015};

devservice::LocalStandIn& standIn() {
    static auto* service = [] {
        // The collection and its files go to a home of the benchmark's own.
        static std::string home =
            std::filesystem::temp_directory_path().string() + "/lyrano-bench-collections";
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

bool isVideo(int64_t wid) {
    for (int64_t video : kVideoWorks)
        if (video == wid)
            return true;
    return false;
}

std::string mediaUrl(int64_t wid) {
    return standIn().service().baseUrl("media") + "/works/" + std::to_string(wid) +
           (isVideo(wid) ? ".mp4" : ".m4a");
}

std::shared_ptr<VLCollectionInfo> collected(int64_t wid) {
    auto info = std::make_shared<VLCollectionInfo>();
    info->wid = std::to_string(wid);
    info->title = "Work " + *info->wid;
    info->artist = "Bo";
    info->sourceUrl = mediaUrl(wid);
    info->isVideo = isVideo(wid);
    return info;
}

} // namespace

static void BM_TenCollectedWorksAgainstBareCurl(benchmark::State& state) {
    standIn();
    std::vector<std::unique_ptr<BareCurlGet>> bare;
    for (int64_t wid : kWorks)
        bare.push_back(std::make_unique<BareCurlGet>(mediaUrl(wid), "media"));
    // The stand-in makes the works' files on first use; that is not timed.
    for (auto& transfer : bare)
        if (transfer->fetch().empty())
            std::abort();

    auto store = VLCollectionManager::defaultManager();
    auto& loop = platform::RunLoop::main();
    std::set<std::string> arrived;
    int observer = 0;
    auto& center = NSNotificationCenter::defaultCenter();
    center.addObserver(&observer, VLCollectionManager::kSuccessNotification, [&](const NSNotification& note) {
        arrived.insert(VLCollectionManager::notificationWid(note).value_or(""));
    });
    center.addObserver(&observer, VLCollectionManager::kFailedNotification,
                       [](const NSNotification&) { std::abort(); });
    PairedTiming timing;
    for (auto _ : state) {
        // Each round collects the works anew: no rows and no files left from the last.
        for (int64_t wid : kWorks)
            store->deleteCollectionItemWithWid(std::to_string(wid));
        std::vector<std::shared_ptr<VLCollectionInfo>> works;
        for (int64_t wid : kWorks)
            works.push_back(collected(wid));
        timing.timePair(
            [&] {
                arrived.clear();
                for (const auto& work : works)
                    store->addCollectionItem(work);
                if (!loop.runUntil([&] { return arrived.size() == std::size(kWorks); }, 120))
                    std::abort();
            },
            [&] {
                std::vector<std::thread> transfers;
                for (auto& transfer : bare)
                    transfers.emplace_back([&transfer] {
                        if (transfer->fetch().empty())
                            std::abort();
                    });
                for (auto& thread : transfers)
                    thread.join();
            });
    }
    timing.reportAgainstGoal(state, "store", "bare", 1.25, PairedTiming::Unit::Milliseconds);
    center.removeObserver(&observer);
}
BENCHMARK(BM_TenCollectedWorksAgainstBareCurl)->Iterations(PairedTiming::kMinimumPairs)->UseRealTime();
BENCHMARK_MAIN();
