/*
 * Holds an in-process server and points the app's profile, URL helper and HTTP manager at it.
 * SetUp replaces process-wide state and TearDown resets it, so a subclass that overrides either
 * has to call the base version too.
 */
#pragma once

#include "base/ServiceProfile.h"
#include "devservice/server/LocalStandIn.h"
#include "http/VLHTTPLog.h"
#include "http/VLHTTPManager.h"
#include "http/urlutil/VLBaseUrlUtil.h"
#include "platform/foundation/RunLoop.h"

#include <gtest/gtest.h>

#include <mutex>
#include <string>
#include <vector>

// The request road against the stand-in started in-process: the app reads
// the stand-in's effective profile, and every line the road logs is kept.
class StandInFixture : public ::testing::Test {
protected:
    explicit StandInFixture(const std::function<void(devservice::DevService&)>& prepare = {})
        : m_standIn(prepare) {}

    void SetUp() override {
        ASSERT_TRUE(m_standIn.started()) << m_standIn.error();
        ServiceProfile::setCurrent(ServiceProfile::fromFile(m_standIn.service().effectiveProfilePath()));
        VLBaseUrlUtil::setInTestMode(false);
        auto& manager = VLHTTPManager::defaultManager();
        manager.resetForTesting();
        manager.setDeviceIdentityProvider([] {
            return VLDeviceIdentity{"x86_64", "D1CE-ID", "lyrano_ip_3.3.4"};
        });
        // The sink captures this, so TearDown has to clear it before the fixture is destroyed. The
        // lock lets a line be logged from a thread other than the one that reads logText.
        VLHTTPLog::setSink([this](const char*, int, const std::string& text) {
            std::lock_guard lock(m_logMutex);
            m_log.push_back(text);
        });
    }

    void TearDown() override {
        VLHTTPLog::setSink(nullptr);
        VLHTTPManager::defaultManager().resetForTesting();
        VLBaseUrlUtil::setInTestMode(false);
        ServiceProfile::reload();
    }

    devservice::DevService& service() { return m_standIn.service(); }
    std::vector<devservice::RecordedRequest> seen() { return service().requests().all(); }

    std::string logText() {
        std::lock_guard lock(m_logMutex);
        std::string text;
        for (const auto& line : m_log)
            text += line + "\n";
        return text;
    }

    bool runUntil(const std::function<bool()>& done, double seconds = 30) {
        // Drives the main run loop while waiting, so callbacks delivered on that loop can run.
        // False means the seconds ran out before done() held.
        return platform::RunLoop::main().runUntil(done, seconds);
    }

    devservice::LocalStandIn m_standIn;

private:
    std::mutex m_logMutex;
    std::vector<std::string> m_log;
};
