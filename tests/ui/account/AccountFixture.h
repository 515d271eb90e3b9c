#pragma once

#include "http/ModelStandInFixture.h"

#include "base/Tools/VLLog.h"
#include "base/account/LoginManager.h"
#include "base/db/ConfigDBManager.h"
#include "devservice/server/PlatformRoutes.h"
#include "platform/foundation/RunLoop.h"
#include "platform/net/HttpClient.h"
#include "platform/system/QQApiInterface.h"
#include "platform/system/QQAppSimulator.h"
#include "platform/system/SdkExchange.h"
#include "platform/system/TencentOAuth.h"
#include "platform/system/WXApi.h"
#include "platform/system/WeChatAppSimulator.h"
#include "platform/system/WeiboAppSimulator.h"
#include "platform/system/WeiboSDK.h"
#include "platform/ui/UIApplication.h"
#include "ui/account/LoginRoads.h"
#include "ui/account/share/SinaWeiboApiManager.h"
#include "ui/account/share/TencentApiManager.h"
#include "ui/account/share/WeiXinApiManager.h"

#include <fstream>
#include <memory>
#include <sstream>
#include <string>

// The page of the stand-in's own account login.
inline constexpr const char* kOwnPage = "/login_zv_2014.jsp";

// The account roads as the app runs them: the stand-in with its platform
// sides, the three platform apps on this machine, the SDKs registered with
// the profile's keys, the app's callback schemes routed to them, the login
// roads installed and the log switched on, all on the virtual clock.
class AccountFixture : public ModelStandInFixture {
protected:
    void SetUp() override {
        ModelStandInFixture::SetUp();
        m_clock = platform::RunLoop::main().useVirtualClock(1000);
        UIApplication::sharedApplication().resetForTesting();
        auto profile = ServiceProfile::current();
        platform::HttpClient::shared().setResolveMap(profile->resolveMap());
        platform::HttpClient::shared().setCaBundle(profile->caBundle());
        platform::WXApi::registerApp(profile->constant("wechat_app_id"));
        platform::WeiboSDK::registerApp(profile->constant("weibo_app_key"));
        routeCallbackSchemes();
        m_qq.setPlatformBase(profile->baseUrl("qq_platform"));
        m_weibo.setPlatformBase(profile->baseUrl("weibo_platform"));
        m_wechat.install();
        m_qq.install();
        m_weibo.install();
        WeiXinApiManager::defaultManager()->resetForTesting();
        TencentApiManager::defaultManager()->resetForTesting();
        SinaWeiboApiManager::defaultManager()->resetForTesting();
        m_roads = std::make_shared<LoginRoads>();
        LoginManager::setLoginRoads(m_roads);
        VLLog::setShouldWriteLog(true);
    }

    void TearDown() override {
        VLLog::setShouldWriteLog(false);
        LoginManager::setLoginRoads(nullptr);
        m_wechat.uninstall();
        m_qq.uninstall();
        m_weibo.uninstall();
        platform::WXApi::resetForTesting();
        platform::WeiboSDK::resetForTesting();
        platform::SdkExchange::clear();
        UIApplication::sharedApplication().resetForTesting();
        platform::RunLoop::main().resetForTesting();
        ModelStandInFixture::TearDown();
    }

    // Until the app delegate routes them: each callback scheme to its SDK with its wrapper.
    void routeCallbackSchemes() {
        auto profile = ServiceProfile::current();
        auto& app = UIApplication::sharedApplication();
        app.registerURLSchemeHandler(profile->constant("wechat_app_id"), [](const std::string& url) {
            return platform::WXApi::handleOpenURL(url, WeiXinApiManager::defaultManager());
        });
        app.registerURLSchemeHandler("tencent" + profile->constant("qq_app_id"), [](const std::string& url) {
            platform::QQApiInterface::handleOpenURL(url, TencentApiManager::defaultManager());
            return platform::TencentOAuth::HandleOpenURL(url);
        });
        app.registerURLSchemeHandler("wb" + profile->constant("weibo_app_key"), [](const std::string& url) {
            return platform::WeiboSDK::handleOpenURL(url, SinaWeiboApiManager::defaultManager());
        });
    }

    // Runs the loop, moving the virtual clock on while nothing is due, until done holds.
    bool settle(const std::function<bool()>& done, double realSeconds = 30) {
        auto& loop = platform::RunLoop::main();
        for (int round = 0; round < realSeconds * 20; ++round) {
            if (loop.runUntil(done, 0.05))
                return true;
            m_clock->advance(0.05);
        }
        return done();
    }
    // Lets everything that is under way finish (answers, reports).
    void drain(double virtualSeconds = 1) {
        auto& loop = platform::RunLoop::main();
        for (double spent = 0; spent < virtualSeconds; spent += 0.05) {
            loop.runUntil([] { return false; }, 0.02);
            m_clock->advance(0.05);
        }
    }

    LoginManager& login() { return LoginManager::defaultManager(); }
    LoginDataInfo& info() { return login().loginDataInfo(); }

    std::string logFile() {
        std::ifstream file(VLLog::getLogFilePath());
        std::stringstream text;
        text << file.rdbuf();
        return text.str();
    }

    // The URLs the log collector received, decoded as it decodes them.
    std::vector<std::string> collectedUrls() {
        std::vector<std::string> urls;
        for (const auto& request : seen())
            if (request.path.find("/melno/log_ios.html") != std::string::npos) {
                httplib::Params params;
                httplib::detail::parse_query_text(request.query(), params);
                auto found = params.find("url");
                urls.push_back(found == params.end() ? "" : found->second);
            }
        return urls;
    }

    size_t loginRequests(const std::string& page) { return seenWith(page); }

    std::shared_ptr<platform::VirtualClock> m_clock;
    platform::WeChatAppSimulator m_wechat;
    platform::QQAppSimulator m_qq;
    platform::WeiboAppSimulator m_weibo;
    std::shared_ptr<LoginRoads> m_roads;
};
