/*
 * Runs the app's screens against a service started inside the test process, with the app's shared
 * singletons reset around each test. SetUp points the HTTP client, the service profile and the
 * picture caches at that service, then puts a navigation stack in the window; TearDown undoes this
 * in time for the next test. A test pushes a screen, taps it, and lets time pass with settle or
 * waits for a real answer with until. What happened is then read from the HUD log, from the
 * requests the service recorded, or from its store.
 */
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
#include "devservice/server/community/CommunityStore.h"
#include "http/VLHTTPManager.h"
#include "http/urlutil/VLBaseUrlUtil.h"
#include "platform/foundation/RunLoop.h"
#include "platform/net/HttpClient.h"
#include "platform/net/WebImageCache.h"
#include "platform/net/WebImageManager.h"
#include "platform/ui/TouchDriver.h"
#include "platform/ui/UIApplication.h"
#include "ui/family/FamilyNeighbours.h"
#include "ui/square/SquareNeighbours.h"

#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <string>
#include <vector>

// Keeps every HUD call in order: "loading:text", "text:text" and "dismiss".
class SquareHudLog : public VLAlertView::Presenter {
public:
    void showLoadingHUD(const std::optional<std::string>& text) override {
        calls.push_back("loading:" + text.value_or(""));
    }
    void showLoadingHUDInView(const std::optional<std::string>& text,
                              const std::shared_ptr<UIView>&) override {
        calls.push_back("loading:" + text.value_or(""));
    }
    // The modal calls have a prefix of their own, so a test can tell them from the plain loading
    // ones. Absent text is logged as empty, leaving just "modal:".
    void showLoadingModelHUD(const std::optional<std::string>& text) override {
        calls.push_back("modal:" + text.value_or(""));
    }
    void showLoadingModelHUD(const std::optional<std::string>& text, CGRect) override {
        calls.push_back("modal:" + text.value_or(""));
    }
    void showTextHUD(const std::string& text) override { calls.push_back("text:" + text); }
    void dismissHUD(bool) override { calls.push_back("dismiss"); }
    // Gives a fixed answer and is the one presenter call that leaves no entry in the log.
    int currentReachabilityStatus() override { return 2; }

    // Nothing here empties the list; a test starts with an empty one because SetUp makes a new
    // log.
    std::vector<std::string> calls;
};

// The home page's parts as a person meets them: the stand-in in process
// (its API and its picture host), the neighbours of this folder and of the
// families installed, and the application's delegate whose root navigation
// stack stands over a plain screen in the window.
class SquareScreenFixture : public UiTest {
protected:
    static constexpr const char* kLyra = "10001";
    static constexpr const char* kBo = "10002";

    // The order matters: the service must be up before its profile, host map and certificate path
    // can be read, and all of these must be in place before a screen sends a request.
    void SetUp() override {
        UiTest::SetUp();
        ASSERT_TRUE(m_standIn.started()) << m_standIn.error();
        ServiceProfile::setCurrent(ServiceProfile::fromFile(service().effectiveProfilePath()));
        VLBaseUrlUtil::setInTestMode(false);
        VLHTTPManager::defaultManager().resetForTesting();
        VLHTTPManager::defaultManager().setDeviceIdentityProvider([] {
            return VLDeviceIdentity{"x86_64", "D1CE-ID", "lyrano_ip_3.3.4"};
        });
        // Sends the host names of the profile to the addresses the service listens on, so the app
        // keeps using its usual names while the requests stay in process.
        std::map<std::string, std::string> resolve;
        for (const auto& [host, address] : service().effectiveProfile().json()["resolve"].items())
            resolve[host] = address;
        platform::HttpClient::shared().setResolveMap(resolve);
        platform::HttpClient::shared().setCaBundle(service().caPemPath());
        // A picture kept from an earlier test would be shown without any request, so both caches
        // are emptied here and again in TearDown.
        forgetPictures();
        LoginManager::defaultManager().resetForTesting();
        VLAlertView::resetForTesting();
        hud = std::make_shared<SquareHudLog>();
        VLAlertView::setPresenter(hud);
        VLNeighbours::shared().resetForTesting();
        SquareNeighbours::install();
        FamilyNeighbours::install();
        // This plain screen stays at the bottom of the stack, so a test can pop its own screen and
        // open another one.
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

    // The HUD is dismissed while the log is still its presenter, and the window and the
    // application let go of the screens and the delegate before the fixture's own pointers are
    // reset.
    void TearDown() override {
        VLAlertView::dismiss();
        VLAlertView::setPresenter(nullptr);
        window->setRootViewController(nullptr);
        UIApplication::sharedApplication().setDelegate({});
        nav.reset();
        root.reset();
        delegate.reset();
        VLNeighbours::shared().resetForTesting();
        LoginManager::defaultManager().resetForTesting();
        VLAlertView::resetForTesting();
        forgetPictures();
        VLHTTPManager::defaultManager().resetForTesting();
        ServiceProfile::reload();
        UiTest::TearDown();
    }

    static void forgetPictures() {
        platform::WebImageManager::sharedManager().resetForTesting();
        platform::WebImageCache::sharedImageCache().clearMemory();
        platform::WebImageCache::sharedImageCache().clearDisk();
    }

    devservice::DevService& service() { return m_standIn.service(); }
    // Each call makes a new store object over the same service state, so rows written through one
    // are seen through the next.
    devservice::CommunityStore store() { return devservice::CommunityStore(service().state()); }

    // Skips the login screen: the session is opened directly in the service's state, so the sid
    // the app then holds is one the service itself issued.
    void logIn(const std::string& uid, const std::string& nickName) {
        auto& info = LoginManager::defaultManager().loginDataInfo();
        info.uid = uid;
        info.sid = service().state().openSession(uid);
        info.nickName = nickName;
    }

    template <class Screen> std::shared_ptr<Screen> push(std::shared_ptr<Screen> screen) {
        nav->pushViewController(screen, false);
        settle();
        return screen;
    }
    std::shared_ptr<UIViewController> top() { return nav->topViewController(); }

    // Lets the main queue and the clock run a little.
    void settle(double seconds = 0.1) {
        platform::RunLoop::main().runPending();
        touch.wait(seconds);
    }
    // Waits in real time, the clock standing, until done holds.
    bool until(const std::function<bool()>& done) { return platform::RunLoop::main().runUntil(done, 20); }
    // The frame comes first so that the touch is aimed at the view's current layout.
    void tap(const UIView& view) {
        frame();
        touch.tap(view);
        settle(0.4);
    }

    // The requests the stand-in received on an API path, as sent.
    std::vector<devservice::RecordedRequest> requestsTo(const std::string& suffix) {
        // Matches the end of the path, so the API prefix can be left out; the query is found in a
        // request's target instead.
        std::vector<devservice::RecordedRequest> found;
        for (auto& request : service().requests().all())
            if (request.path.ends_with(suffix))
                found.push_back(request);
        return found;
    }
    // Must be called before the action that sends the request. The API prefix is added here, so
    // callers pass only the last part of the path.
    void scriptApi(const std::string& path, int httpStatus, const std::string& body) {
        service().scriptNext("api", "/nvl/mobile" + path, devservice::ScriptedReply(httpStatus, body));
    }

    // Declared first and so destroyed last of these members: the service outlives the screens and
    // the touch driver.
    devservice::LocalStandIn m_standIn;
    std::shared_ptr<SquareHudLog> hud;
    std::shared_ptr<BaseViewController> root;
    std::shared_ptr<VLBaseNavigationController> nav;
    std::shared_ptr<VLAppDelegate> delegate;
    platform::TouchDriver touch;
};
