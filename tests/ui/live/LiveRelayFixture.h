#pragma once

#include "base/ServiceProfile.h"
#include "devservice/server/LiveRoomRoutes.h"
#include "devservice/server/LocalStandIn.h"
#include "platform/foundation/RunLoop.h"
#include "ui/live/VLRtmpRoomInfo.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>

// The stand-in in process with its stream relay running, and the app reading
// the stand-in's effective profile.
class LiveRelayFixture : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(m_standIn.started()) << m_standIn.error();
        std::string error;
        ASSERT_TRUE(m_standIn.startRtmpRelay(&error)) << error;
        ServiceProfile::setCurrent(ServiceProfile::fromFile(m_standIn.service().effectiveProfilePath()));
    }
    void TearDown() override { ServiceProfile::reload(); }

    devservice::DevService& service() { return m_standIn.service(); }
    int relayPort() { return service().rtmpRelay().port(); }

    // Makes uid the singer of room rid and gives back what the singer publishes with.
    VLRtmpRoomInfo startTurn(int64_t rid, const std::string& uid, std::vector<std::string> pictures = {}) {
        auto descriptor =
            devservice::LiveRoomRoutes::startTurn(service(), rid, {uid, "7", "歌", "", pictures});
        VLRtmpRoomInfo info;
        info.parseDict(descriptor);
        return info;
    }

    // The address a listener opens, signed by the stand-in for uid.
    std::string listenAddress(int64_t rid, const std::string& uid, const std::string& singer) {
        VLRtmpRoomInfo info;
        info.url = devservice::LiveRoomRoutes::streamUrl(service().effectiveProfile(), rid);
        info.uid = singer;
        info.tm = 100;
        info.md5 = devservice::LiveRoomRoutes::streamSignature(service().effectiveProfile(), "listen", "100",
                                                               uid, singer);
        return info.md5UrlIsPublish(false, uid);
    }

    // Requests of the relay's notifications whose path ends in call.
    size_t relayNotices(const std::string& call) {
        size_t count = 0;
        for (const auto& request : service().requests().all())
            count += request.path == std::string(devservice::LiveRoomRoutes::kRelayNoticePath) + "/" + call;
        return count;
    }

    bool runUntil(const std::function<bool()>& done, double seconds = 30) {
        return platform::RunLoop::main().runUntil(done, seconds);
    }

    devservice::LocalStandIn m_standIn;
};
