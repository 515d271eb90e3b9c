#pragma once

#include "base/ServiceProfile.h"
#include "base/account/LoginManager.h"
#include "http/urlutil/VLBaseUrlUtil.h"

#include <gtest/gtest.h>

#include <string>

// The builders read the identity from the login manager and the hosts from
// the bundled profile; each case starts logged out.
class CommunityUrlFixture : public ::testing::Test {
protected:
    struct Case {
        std::string built;
        std::string expected;
    };

    void SetUp() override { LoginManager::defaultManager().resetForTesting(); }
    void TearDown() override { LoginManager::defaultManager().resetForTesting(); }

    static std::string api() { return VLBaseUrlUtil::getServiceHostURL(); }
    static std::string pay() { return VLBaseUrlUtil::getBeltoPayHostURL(); }

    static void logIn(const std::string& uid, const std::string& sid) {
        auto& info = LoginManager::defaultManager().loginDataInfo();
        info.uid = uid;
        info.sid = sid;
    }

    static void expectAll(std::initializer_list<Case> cases) {
        for (const auto& item : cases)
            EXPECT_EQ(item.built, item.expected);
    }
};
