#pragma once

#include "app/Links/VLOpenURLRouter.h"
#include "app/VLAppDelegate.h"
#include "app/neighbours/VLNeighbours.h"
#include "base/ServiceProfile.h"
#include "platform/graphics/UIImage.h"
#include "platform/system/QQAppSimulator.h"
#include "platform/system/SdkExchange.h"
#include "platform/system/WXApi.h"
#include "platform/system/WeChatAppSimulator.h"
#include "platform/system/WeiboAppSimulator.h"
#include "platform/system/WeiboSDK.h"
#include "platform/ui/UIApplication.h"
#include "ui/account/share/ShareManagerNeighbour.h"
#include "ui/account/share/SinaWeiboApiManager.h"
#include "ui/account/share/TencentApiManager.h"
#include "ui/account/share/WeiXinApiManager.h"

#include <memory>
#include <string>

// The WeChat, QQ and Weibo apps on this machine as the running app meets
// them: the SDKs registered with the profile's keys, the wrappers as the
// delegate's receivers of the platforms' answers, every scheme of the app
// routed through the delegate, and the real share front in the neighbours.
// A screen's share goes through the real wrappers to the simulators, which
// keep what they received.
class ShareAppsOnMachine {
public:
    using Request = platform::PlatformAppSimulator::Request;
    using Decision = platform::PlatformAppSimulator::Decision;

    void install(const std::shared_ptr<VLAppDelegate>& delegate) {
        auto profile = ServiceProfile::current();
        platform::WXApi::registerApp(profile->constant("wechat_app_id"));
        platform::WeiboSDK::registerApp(profile->constant("weibo_app_key"));
        delegate->setWeiboDelegate(SinaWeiboApiManager::defaultManager());
        delegate->setWxApiDelegate(WeiXinApiManager::defaultManager());
        delegate->setQqApiInterfaceDelegate(TencentApiManager::defaultManager());
        std::weak_ptr<VLAppDelegate> weak = delegate;
        for (const std::string& scheme : VLOpenURLRouter::schemes())
            UIApplication::sharedApplication().registerURLSchemeHandler(
                scheme, [weak](const std::string& url) {
                    auto target = weak.lock();
                    return target && target->openURL(UIApplication::sharedApplication(), url, "");
                });
        qq.setPlatformBase(profile->baseUrl("qq_platform"));
        weibo.setPlatformBase(profile->baseUrl("weibo_platform"));
        wechat.install();
        qq.install();
        weibo.install();
        WeiXinApiManager::defaultManager()->resetForTesting();
        TencentApiManager::defaultManager()->resetForTesting();
        SinaWeiboApiManager::defaultManager()->resetForTesting();
        VLNeighbours::shared().setShareManager(std::make_shared<ShareManagerNeighbour>());
    }

    void uninstall() {
        wechat.uninstall();
        qq.uninstall();
        weibo.uninstall();
        platform::WXApi::resetForTesting();
        platform::WeiboSDK::resetForTesting();
        platform::SdkExchange::clear();
    }

    void clearRequests() {
        wechat.clearRequests();
        qq.clearRequests();
        weibo.clearRequests();
    }
    size_t requestCount() const {
        return wechat.requests().size() + qq.requests().size() + weibo.requests().size();
    }

    // A picture's size in pixels, as a platform receives it.
    static CGSize pixelSize(const UIImage& image) {
        return CGSizeMake(image.size().width * image.scale(), image.size().height * image.scale());
    }
    // The size in pixels of a picture a request carries as a part ("thumb", "image"), or 0 by 0.
    static CGSize pictureSize(const Request& request, const std::string& part) {
        auto found = request.parts.find(part);
        if (found == request.parts.end())
            return CGSizeMake(0, 0);
        auto image = UIImage::imageWithData(found->second);
        return image ? image->size() : CGSizeMake(0, 0);
    }

    platform::WeChatAppSimulator wechat;
    platform::QQAppSimulator qq;
    platform::WeiboAppSimulator weibo;
};
