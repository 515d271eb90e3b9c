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

    // Starts an operation that must send nothing yet still answer: its
    // failure block receives an error of the code (nobody logged in unless
    // told) and nothing reaches the service, as a later request proves.
    template <class Start>
    void expectRefusedUnsent(Start start, int64_t code = VLHTTPBaseModel::kNotLoggedInCode) {
        size_t before = service().requests().count();
        bool succeeded = false;
        std::optional<NSErrorPtr> failed;
        start([&](const std::optional<nlohmann::json>&) { succeeded = true; },
              [&](const NSErrorPtr& error) { failed = error; });
        EXPECT_FALSE(failed) << "the failure block runs later, as a request's would";
        EXPECT_TRUE(runUntil([&] { return failed.has_value(); }));
        EXPECT_FALSE(succeeded);
        ASSERT_TRUE(failed && *failed);
        EXPECT_EQ((*failed)->code, code);
        EXPECT_FALSE(VLHTTPBaseModel::carriesServerStatus(*failed)) << "nobody has told the user yet";
        auto marker = runJson([](auto success, auto failure) {
            VLHTTPFactory::defaultUserModel().fetchHotUser(success, failure);
        });
        EXPECT_TRUE(marker.succeeded);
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
