// A GET through the request manager, from the call on the main thread to its
// success block running there, against a bare libcurl GET of the same final
// URL with the same options (a new connection each time, the same host map).
// Both talk to the stand-in started in-process; the first should stay
// within 1.5 times the second.
#include "base/ServiceProfile.h"
#include "devservice/server/LocalStandIn.h"
#include "http/VLHTTPManager.h"
#include "platform/foundation/RunLoop.h"

#include <benchmark/benchmark.h>
#include <curl/curl.h>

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

size_t keep(char* data, size_t size, size_t count, void* body) {
    static_cast<std::string*>(body)->append(data, size * count);
    return size * count;
}

} // namespace

static void BM_ManagerGetToMainThread(benchmark::State& state) {
    standIn();
    std::string url = benchUrl();
    auto& loop = platform::RunLoop::main();
    for (auto _ : state) {
        bool done = false;
        VLHTTPManager::defaultManager().GetRequest(
            url, [&](const std::string& reply) { done = reply.size() > 2; },
            [&](const NSErrorPtr&) { std::abort(); });
        loop.runUntil([&] { return done; }, 30);
    }
}
BENCHMARK(BM_ManagerGetToMainThread)->Repetitions(5)->ReportAggregatesOnly(true)->UseRealTime();

static void BM_BareCurlGet(benchmark::State& state) {
    standIn();
    std::string url = VLHTTPManager::defaultManager().finalUrl(benchUrl(), "GET", {});
    curl_slist* resolve = nullptr;
    auto host = ServiceProfile::current()->host("space");
    std::string entry = host.host + ":" + std::to_string(host.port) + ":127.0.0.1";
    resolve = curl_slist_append(resolve, entry.c_str());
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
        if (curl_easy_perform(curl) != CURLE_OK || body.size() < 2)
            std::abort();
        curl_easy_cleanup(curl);
    }
    curl_slist_free_all(resolve);
}
BENCHMARK(BM_BareCurlGet)->Repetitions(5)->ReportAggregatesOnly(true)->UseRealTime();
BENCHMARK_MAIN();
