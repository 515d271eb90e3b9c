#pragma once

#include "devservice/content/PictureWriter.h"
#include "devservice/server/LocalStandIn.h"
#include "platform/foundation/RunLoop.h"
#include "platform/net/HttpClient.h"
#include "platform/net/WebImageCache.h"
#include "platform/net/WebImageManager.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>

// The stand-in's picture host for web-image loads, with both caches and the
// failed-address list emptied when a test begins and ends.
class WebImageStandIn {
public:
    explicit WebImageStandIn(const std::function<void(devservice::DevService&)>& prepare = {})
        : m_standIn(prepare) {}

    void setUp() {
        // A failed assertion leaves only this function, but SetUp() does nothing after it, so
        // googletest then skips the test body and still runs TearDown().
        ASSERT_TRUE(m_standIn.started()) << m_standIn.error();
        std::map<std::string, std::string> resolve;
        for (const auto& [host, address] : m_standIn.service().effectiveProfile().json()["resolve"].items())
            resolve[host] = address;
        platform::HttpClient::shared().setResolveMap(resolve);
        platform::HttpClient::shared().setCaBundle(m_standIn.service().caPemPath());
        forgetEverything();
    }

    static void forgetEverything() {
        // Memory and disk both have to go: a picture left in either could answer a load without a
        // request and spoil the counts of requestsFor().
        manager().resetForTesting();
        cache().clearMemory();
        cache().clearDisk();
    }

    static platform::WebImageManager& manager() { return platform::WebImageManager::sharedManager(); }
    static platform::WebImageCache& cache() { return platform::WebImageCache::sharedImageCache(); }

    devservice::DevService& service() { return m_standIn.service(); }
    std::string url(const std::string& path) { return m_standIn.baseUrl("image") + path; }

    // How many requests for this target (path and query as sent) reached the stand-in.
    size_t requestsFor(const std::string& target) {
        auto seen = m_standIn.service().requests().all();
        // The whole target must be equal, so a request for "/a.png?x=1" does not count for
        // "/a.png".
        return static_cast<size_t>(std::count_if(
            seen.begin(), seen.end(), [&](const auto& request) { return request.target == target; }));
    }

    devservice::LocalStandIn m_standIn;
};

class WebImageFixture : public ::testing::Test {
protected:
    explicit WebImageFixture(const std::function<void(devservice::DevService&)>& prepare = {})
        : m_web(prepare) {}

    void SetUp() override { m_web.setUp(); }
    void TearDown() override { WebImageStandIn::forgetEverything(); }

    static platform::WebImageManager& manager() { return WebImageStandIn::manager(); }
    static platform::WebImageCache& cache() { return WebImageStandIn::cache(); }
    std::string url(const std::string& path) { return m_web.url(path); }
    size_t requestsFor(const std::string& target) { return m_web.requestsFor(target); }
    bool runUntil(const std::function<bool()>& done, double seconds = 30) {
        return platform::RunLoop::main().runUntil(done, seconds);
    }

    WebImageStandIn m_web;
};
