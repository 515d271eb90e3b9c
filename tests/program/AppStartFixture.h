#pragma once

#include "app/Introduction/VLIntroductionPage.h"
#include "app/Launch/VLLaunchImageView.h"
#include "app/VLAppDelegate.h"
#include "app/neighbours/VLNeighbours.h"
#include "app/program/LyranoProgram.h"
#include "base/ServiceProfile.h"
#include "base/Tools/VLLog.h"
#include "base/VLConfig.h"
#include "base/account/LoginManager.h"
#include "base/alert/VLAlertView.h"
#include "base/db/ConfigDBManager.h"
#include "base/db/DBManagerFactory.h"
#include "base/db/MessageDBManager.h"
#include "base/db/VLErrorLogDBManager.h"
#include "devservice/server/LocalStandIn.h"
#include "http/urlutil/VLBaseUrlUtil.h"
#include "platform/audio/AudioOutputEngine.h"
#include "platform/audio/VirtualAudioDevice.h"
#include "platform/foundation/Clock.h"
#include "platform/foundation/NSNotificationCenter.h"
#include "platform/foundation/RunLoop.h"
#include "platform/graphics/UIScreen.h"
#include "platform/net/WebImageCache.h"
#include "platform/net/WebImageManager.h"
#include "platform/system/AnalyticsService.h"
#include "platform/system/NSBundle.h"
#include "platform/system/PushService.h"
#include "platform/system/WXApi.h"
#include "platform/system/WeiboSDK.h"
#include "platform/ui/AlertStack.h"
#include "platform/ui/Compositor.h"
#include "platform/ui/OffscreenWindowHost.h"
#include "platform/ui/TouchRouter.h"
#include "platform/ui/UIApplication.h"
#include "platform/ui/UIWindow.h"
#include "platform/ui/ViewTransition.h"
#include "support/StoredMessages.h"
#include "support/TempHome.h"
#include "ui/messages/VLMessageManagerFactory.h"
#include "ui/messages/VLOtherMessageManager.h"
#include "ui/messages/VLSessionManager.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <memory>
#include <string>
#include <vector>

// The whole app started in process as the program starts it: the stand-in
// in process, the services installed, a fresh app state (settings, caches,
// SDKs), the bundle version the test names, an offscreen host at 375 x 667
// points, the virtual clock and a stepped sound device writing its output to
// a WAV. Requests travel in real time; timers run on the virtual clock.
class AppStartFixture : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(standIn.started()) << standIn.error();
        ServiceProfile::setCurrent(ServiceProfile::fromFile(standIn.service().effectiveProfilePath()));
        UIScreen::mainScreen().setProfile({{375, 667}, 2});
        clock = platform::RunLoop::main().useVirtualClock();
        platform::Compositor::shared().reset();
        platform::TouchRouter::shared().reset();
        host = std::make_shared<platform::OffscreenWindowHost>();
        platform::Compositor::shared().setHost(host);
        resetAppState();
        platform::VirtualAudioDevice::Options options;
        options.mode = platform::VirtualAudioDevice::Mode::Step;
        options.speakerWavPath = folder.path() + "/out.wav";
        device = std::make_shared<platform::VirtualAudioDevice>(options);
        platform::AudioOutputEngine::shared().setDevice(device);
        LyranoProgram::installServices();
    }
    void TearDown() override {
        // A screen transition still running ends here, with the app whole,
        // rather than in the next test.
        platform::ViewTransition::finishRunning();
        if (auto window = UIWindow::keyWindow())
            window->setRootViewController(nullptr);
        forgetTheUsersMessages();
        resetAppState();
        platform::AudioOutputEngine::shared().resetForTesting();
        platform::Compositor::shared().reset();
        platform::TouchRouter::shared().reset();
        NSBundle::setInfoDictionaryForTesting(std::nullopt);
        UIScreen::mainScreen().resetProfile();
        ServiceProfile::reload();
    }

    static void resetAppState() {
        UIApplication::sharedApplication().resetForTesting();
        VLNeighbours::shared().resetForTesting();
        VLAppDelegate::setLeftViewControllerMaker(nullptr);
        VLIntroductionPage::resetForTesting();
        VLConfig::resetForTesting();
        VLBaseUrlUtil::setInTestMode(false);
        VLLog::setShouldWriteLog(false);
        LoginManager::defaultManager().resetForTesting();
        ConfigDBManager::sharedManager()->clearTables();
        VLErrorLogDBManager::defaultManager()->clearTables();
        VLAlertView::resetForTesting();
        platform::AlertStack::shared().reset();
        platform::ViewTransition::reset();
        platform::AnalyticsService::shared().resetForTesting();
        platform::PushService::shared().resetForTesting();
        platform::WXApi::resetForTesting();
        platform::WeiboSDK::resetForTesting();
        platform::WebImageManager::sharedManager().resetForTesting();
        platform::WebImageCache::sharedImageCache().clearMemory();
        platform::WebImageCache::sharedImageCache().clearDisk();
    }

    // The logged-in user's messages, sessions and notices, and the notice
    // counts, outlive the app in this process: every test that fetched them
    // (a login fetches them on its own) leaves none to the next, as a fresh
    // install has none.
    static void forgetTheUsersMessages() {
        if (!LoginManager::defaultManager().isLogin())
            return;
        testing_support::forgetStoredMessages();
    }

    // The bundle as version `version` of the app.
    static void setVersion(const std::string& version) {
        NSBundle::setInfoDictionaryForTesting(std::nullopt);
        auto info = NSBundle::infoDictionary();
        info["CFBundleShortVersionString"] = version;
        NSBundle::setInfoDictionaryForTesting(info);
    }

    // A start of the app as the program makes it; an earlier start of the
    // test is left behind as a quit app leaves it.
    std::shared_ptr<VLAppDelegate> start(const std::string& version = "3.0.0",
                                         const UIApplicationLaunchOptions& options = {}) {
        setVersion(version);
        if (auto window = UIWindow::keyWindow())
            window->setHidden(true);
        UIApplication::sharedApplication().resetForTesting();
        VLIntroductionPage::resetForTesting();
        standIn.service().requests().clear();
        delegate = launchWith(options);
        settle(0.1);
        return delegate;
    }
    virtual std::shared_ptr<VLAppDelegate> launchWith(const UIApplicationLaunchOptions& options) {
        if (options.empty())
            return LyranoProgram::launch({});
        auto made = std::make_shared<VLAppDelegate>();
        UIApplication::sharedApplication().launch(made, options);
        return made;
    }

    // A start that is not the first, after which the seeded user logs in.
    void startLoggedIn() {
        setVersion("3.0.0");
        ConfigDBManager::sharedManager()->setIsNotFirstTimeRun();
        start("3.0.0");
        settle(4);
        logInAsSeededUser();
    }
    // The seeded user logs in after the start, leaving the guest account.
    void logInAsSeededUser() {
        LoginManager::defaultManager().setIsAnonyUser(false);
        auto& info = LoginManager::defaultManager().loginDataInfo();
        info.uid = "10001";
        info.sid = standIn.service().state().openSession("10001");
    }
    // Lets virtual time pass in small steps while the main loop runs.
    void settle(double seconds) {
        for (double passed = 0; passed < seconds; passed += 0.05) {
            clock->advance(0.05);
            platform::RunLoop::main().runPending();
        }
    }
    // Runs the main queue for seconds of real time, the clock standing still.
    static void pump(double seconds) {
        platform::RunLoop::main().runUntil([] { return false; }, seconds);
    }
    // Runs (and moves the clock) until done holds; false after 30 s of real time.
    bool waitFor(const std::function<bool()>& done) {
        for (int i = 0; i < 600 && !done(); ++i) {
            clock->advance(0.05);
            platform::RunLoop::main().runUntil(done, 0.05);
        }
        return done();
    }

    std::vector<devservice::RecordedRequest> requests(const std::string& role, const std::string& part = "") {
        auto all = standIn.service().requests().all();
        std::vector<devservice::RecordedRequest> found;
        for (const auto& request : all)
            if ((role.empty() || request.role == role) && request.target.find(part) != std::string::npos)
                found.push_back(request);
        return found;
    }

    // Whether the view is in the key window's tree and not hidden.
    static bool shownInWindow(const std::shared_ptr<UIView>& view) {
        auto window = UIWindow::keyWindow();
        for (auto v = view; v; v = v->superview()) {
            if (v->isHidden() || v->alpha() <= 0)
                return false;
            if (v == window)
                return true;
        }
        return false;
    }

    devservice::LocalStandIn standIn;
    testing_support::TempHome folder;
    std::shared_ptr<platform::VirtualClock> clock;
    std::shared_ptr<platform::OffscreenWindowHost> host;
    std::shared_ptr<platform::VirtualAudioDevice> device;
    std::shared_ptr<VLAppDelegate> delegate;
};
