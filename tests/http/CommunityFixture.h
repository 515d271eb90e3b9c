#pragma once

#include "StandInFixture.h"

#include "base/account/LoginManager.h"
#include "base/alert/VLAlertView.h"
#include "devservice/server/community/CommunityStore.h"
#include "http/VLHTTPBaseModel.h"
#include "http/VLHTTPFactory.h"
#include "http/urlutil/VLUrlUtilFactory.h"

#include <optional>
#include <string>
#include <vector>

// The community's request models against the stand-in and its seeded state.
// Each operation is started with a success and a failure block and waited
// for until one of them runs.
class CommunityFixture : public StandInFixture {
protected:
    template <class T> struct Outcome {
        bool done = false;
        bool succeeded = false;
        T value{};
        NSErrorPtr error;
    };
    using JsonOutcome = Outcome<std::optional<nlohmann::json>>;
    using Failure = VLHTTPBaseModel::Failure;

    static constexpr const char* kLyra = "10001";

    void SetUp() override {
        StandInFixture::SetUp();
        VLAlertView::resetForTesting();
        LoginManager::defaultManager().resetForTesting();
    }
    void TearDown() override {
        LoginManager::defaultManager().resetForTesting();
        StandInFixture::TearDown();
    }

    void logIn(const std::string& uid = kLyra, const std::string& nickName = "Lyra") {
        auto& info = LoginManager::defaultManager().loginDataInfo();
        info.uid = uid;
        info.sid = service().state().openSession(uid);
        info.nickName = nickName;
    }

    template <class T, class Start> Outcome<T> run(Start start) {
        Outcome<T> outcome;
        start(
            [&](const T& value) {
                outcome.succeeded = true;
                outcome.value = value;
                outcome.done = true;
            },
            [&](const NSErrorPtr& error) {
                outcome.error = error;
                outcome.done = true;
            });
        EXPECT_TRUE(runUntil([&] { return outcome.done; }));
        return outcome;
    }

    template <class Start> JsonOutcome runJson(Start start) {
        return run<std::optional<nlohmann::json>>(start);
    }

    // Starts an operation that must send nothing and call no block, then one
    // request that must arrive; afterwards only that request has been seen.
    template <class Start> void expectNothingSent(Start start) {
        size_t before = service().requests().count();
        bool called = false;
        start([&](const std::optional<nlohmann::json>&) { called = true; },
              [&](const NSErrorPtr&) { called = true; });
        auto marker = runJson([](auto success, auto failure) {
            VLHTTPFactory::defaultUserModel().fetchHotUser(success, failure);
        });
        EXPECT_TRUE(marker.succeeded);
        EXPECT_FALSE(called);
        auto all = seen();
        ASSERT_EQ(all.size(), before + 1);
        EXPECT_NE(all.back().path.find("/GetRecUserList"), std::string::npos);
    }

    // The text shown last, "" when nothing was shown.
    std::string lastShown() {
        auto shown = VLAlertView::shownForTesting();
        return shown.empty() ? std::string() : shown.back().text;
    }

    // The requests that reached a path ending in suffix.
    std::vector<devservice::RecordedRequest> requestsTo(const std::string& suffix) {
        std::vector<devservice::RecordedRequest> found;
        for (auto& request : seen())
            if (request.path.ends_with(suffix))
                found.push_back(request);
        return found;
    }

    devservice::CommunityStore store() { return devservice::CommunityStore(service().state()); }
};
