#pragma once

#include "platform/ui/UiTest.h"

#include "app/Base/BaseViewController.h"
#include "app/Root/VLBaseNavigationController.h"
#include "app/VLAppDelegate.h"
#include "app/neighbours/VLNeighbours.h"
#include "base/ServiceProfile.h"
#include "base/account/LoginManager.h"
#include "base/alert/VLAlertView.h"
#include "devservice/server/LocalStandIn.h"
#include "devservice/server/ReplyScript.h"
#include "http/VLHTTPManager.h"
#include "http/family/VLHTTPFamilyModel.h"
#include "http/urlutil/VLBaseUrlUtil.h"
#include "platform/foundation/RunLoop.h"
#include "platform/graphics/UIScreen.h"
#include "platform/net/HttpClient.h"
#include "platform/net/WebImageCache.h"
#include "platform/net/WebImageManager.h"
#include "platform/ui/TouchDriver.h"
#include "platform/ui/UIApplication.h"
#include "ui/family/FamilyNeighbours.h"
#include "ui/works/WorksNeighbours.h"

#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <string>
#include <vector>

// The family rows as a person meets them: the family folder's neighbours
// installed and the application's delegate whose root navigation stack stands
// over a plain screen in the window; for rows filled from replies, the
// stand-in in process with its seeded families.
class FamilyRowsFixture : public UiTest {
protected:
    // Seeded: family 1 "星河" led by 20001 with 20002 as deputy and 10001, 20003 as members.
    static constexpr int64_t kStarRiver = 1;

    // Rows filled from replies start the stand-in; the others need no service.
    virtual bool usesStandIn() const { return false; }

    void SetUp() override {
        UiTest::SetUp();
        if (usesStandIn())
            startStandIn();
        forgetPictures();
        LoginManager::defaultManager().resetForTesting();
        VLAlertView::resetForTesting();
        VLNeighbours::shared().resetForTesting();
        FamilyNeighbours::install();
        WorksNeighbours::install();
        root = std::make_shared<BaseViewController>();
        nav = std::make_shared<VLBaseNavigationController>(root);
        nav->setNavigationBarHidden(true);
        delegate = std::make_shared<VLAppDelegate>();
        UIApplication::sharedApplication().setDelegate(delegate);
        delegate->setWindow(window);
        delegate->setRootNavController(nav);
        window->setRootViewController(nav);
        settle();
    }

    void TearDown() override {
        window->setRootViewController(nullptr);
        UIApplication::sharedApplication().setDelegate({});
        nav.reset();
        root.reset();
        delegate.reset();
        VLNeighbours::shared().resetForTesting();
        LoginManager::defaultManager().resetForTesting();
        VLAlertView::resetForTesting();
        forgetPictures();
        if (m_standIn) {
            VLHTTPManager::defaultManager().resetForTesting();
            ServiceProfile::reload();
            m_standIn.reset();
        }
        UiTest::TearDown();
    }

    void startStandIn() {
        m_standIn = std::make_unique<devservice::LocalStandIn>();
        ASSERT_TRUE(m_standIn->started()) << m_standIn->error();
        ServiceProfile::setCurrent(ServiceProfile::fromFile(service().effectiveProfilePath()));
        VLBaseUrlUtil::setInTestMode(false);
        VLHTTPManager::defaultManager().resetForTesting();
        std::map<std::string, std::string> resolve;
        for (const auto& [host, address] : service().effectiveProfile().json()["resolve"].items())
            resolve[host] = address;
        platform::HttpClient::shared().setResolveMap(resolve);
        platform::HttpClient::shared().setCaBundle(service().caPemPath());
    }

    static void forgetPictures() {
        platform::WebImageManager::sharedManager().resetForTesting();
        platform::WebImageCache::sharedImageCache().clearMemory();
        platform::WebImageCache::sharedImageCache().clearDisk();
    }

    devservice::DevService& service() { return m_standIn->service(); }

    void logIn(const std::string& uid) {
        auto& info = LoginManager::defaultManager().loginDataInfo();
        info.uid = uid;
        info.sid = service().state().openSession(uid);
    }

    // The screen width the rows lay out for.
    void useScreenWidth(double width) {
        UIScreen::mainScreen().setProfile({{width, 667}, 2});
        window->setFrame(UIScreen::mainScreen().bounds());
    }

    // A row as its table shows it: at the top of the window, as wide as the screen.
    template <class Cell> std::shared_ptr<Cell> show(std::shared_ptr<Cell> cell, double height) {
        cell->setFrame(CGRectMake(0, 0, window->bounds().size.width, height));
        root->view()->addSubview(cell);
        cell->layoutIfNeeded();
        return cell;
    }

    std::shared_ptr<UIViewController> top() { return nav->topViewController(); }

    // Lets the main queue and the clock run a little.
    void settle(double seconds = 0.1) {
        platform::RunLoop::main().runPending();
        touch.wait(seconds);
    }
    // Waits in real time, the clock standing, until done holds.
    bool until(const std::function<bool()>& done) { return platform::RunLoop::main().runUntil(done, 20); }
    void tap(const UIView& view) {
        frame();
        touch.tap(view);
        settle(0.1);
    }

    // The family record of the home page, as the stand-in answers it.
    std::shared_ptr<VLFamilyInfo> fetchFamily(int64_t fid) {
        std::shared_ptr<VLFamilyInfo> family;
        bool done = false;
        VLHTTPFamilyModel::defaultModel().fetchFamilyInfocWithfid(
            fid, [&](const std::shared_ptr<VLFamilyInfo>& f) { family = f, done = true; },
            [&](const auto&...) { done = true; });
        EXPECT_TRUE(until([&] { return done; }));
        EXPECT_TRUE(family) << "family " << fid;
        return family;
    }

    std::vector<std::shared_ptr<UserInfo>> fetchMembers(int64_t fid) {
        std::vector<std::shared_ptr<UserInfo>> members;
        bool done = false;
        VLHTTPFamilyModel::defaultModel().fetchFamilyMemeberWithFamilyId(
            fid, 0, [&](const VLHTTPFamilyModel::Members& m) { members = m.userInfo, done = true; },
            [&](const auto&...) { done = true; });
        EXPECT_TRUE(until([&] { return done; }));
        return members;
    }

    std::vector<std::shared_ptr<OpusInfo>> fetchWorks(int64_t fid) {
        std::vector<std::shared_ptr<OpusInfo>> works;
        bool done = false;
        VLHTTPFamilyModel::defaultModel().fetchFamilyWorkListWithfid(
            fid, 1, [&](const std::vector<std::shared_ptr<OpusInfo>>& w) { works = w, done = true; },
            [&](const auto&...) { done = true; });
        EXPECT_TRUE(until([&] { return done; }));
        return works;
    }

    std::vector<std::shared_ptr<VLFamilyHomeDynamicInfo>> fetchPosts(int64_t fid) {
        std::vector<std::shared_ptr<VLFamilyHomeDynamicInfo>> posts;
        bool done = false;
        VLHTTPFamilyModel::defaultModel().fetchFamilyHomeDynamicWithFid(
            fid, 1, 0, [&](const auto& p) { posts = p, done = true; }, [&](const auto&...) { done = true; });
        EXPECT_TRUE(until([&] { return done; }));
        return posts;
    }

    nlohmann::json fetchAchievement(int64_t fid) {
        nlohmann::json achievement;
        bool done = false;
        VLHTTPFamilyModel::defaultModel().fetchFamilyArchievementWithFamilyId(
            fid, [&](const nlohmann::json& a) { achievement = a, done = true; },
            [&](const auto&...) { done = true; });
        EXPECT_TRUE(until([&] { return done; }));
        return achievement;
    }

    // The requests the stand-in received on an API path, as sent.
    std::vector<devservice::RecordedRequest> requestsTo(const std::string& suffix) {
        std::vector<devservice::RecordedRequest> found;
        for (auto& request : service().requests().all())
            if (request.path.ends_with(suffix))
                found.push_back(request);
        return found;
    }
    void scriptApi(const std::string& path, int httpStatus, const std::string& body) {
        service().scriptNext("api", "/nvl/mobile" + path, devservice::ScriptedReply(httpStatus, body));
    }

    std::unique_ptr<devservice::LocalStandIn> m_standIn;
    std::shared_ptr<BaseViewController> root;
    std::shared_ptr<VLBaseNavigationController> nav;
    std::shared_ptr<VLAppDelegate> delegate;
    platform::TouchDriver touch;
};
