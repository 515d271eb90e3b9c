// A GET through the request manager, from the call on the main thread to its
// success block running there, against a bare libcurl GET of the same final
// URL with the same options (a new connection each time, the same host map),
// taken turn about. Both talk to the stand-in started in-process; the first
// should stay within 1.5 times the second (the "ratio" counter).
#include "base/ServiceProfile.h"
#include "bench/BareCurlGet.h"
#include "bench/PairedTiming.h"
#include "devservice/server/LocalStandIn.h"
#include "http/VLHTTPManager.h"
#include "platform/foundation/RunLoop.h"

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <memory>

namespace {

constexpr const char* kReply = R"({"status":0,"msg":{"id":1,"name":"lyra"}})";

devservice::LocalStandIn& standIn() {
    static auto* service = new devservice::LocalStandIn([](devservice::DevService& service) {
        service.addRoute({"space", "/bench", [](const httplib::Request&, httplib::Response& response) {
                              response.set_content(kReply, "application/json");
                          }});
    });
    static bool configured = [] {
        ServiceProfile::setCurrent(ServiceProfile::fromFile(service->service().effectiveProfilePath()));
        return true;
    }();
    (void)configured;
    return *service;
}

std::string benchUrl() {
    return ServiceProfile::current()->baseUrl("space") + "/bench?a=1";
}

} // namespace

// One GET through the manager and one bare GET per iteration; the "ratio"
// counter is the goal's figure.
static void BM_ManagerGetAgainstBareCurl(benchmark::State& state) {
    standIn();
    std::string url = benchUrl();
    BareCurlGet bare(VLHTTPManager::defaultManager().finalUrl(url, "GET", {}), "space");
    auto& loop = platform::RunLoop::main();
    PairedTiming timing;
    for (auto _ : state) {
        timing.timePair(
            [&] {
                bool done = false;
                VLHTTPManager::defaultManager().GetRequest(
                    url, [&](const std::string& reply) { done = reply.size() > 2; },
                    [&](const NSErrorPtr&) { std::abort(); });
                loop.runUntil([&] { return done; }, 30);
            },
            [&] {
                if (bare.fetch().size() < 2)
                    std::abort();
            });
    }
    timing.reportAgainstGoal(state, "manager", "bare", 1.5);
}
BENCHMARK(BM_ManagerGetAgainstBareCurl)->Iterations(201)->UseRealTime();
BENCHMARK_MAIN();
