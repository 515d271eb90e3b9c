/*
 * Tests whether the app behind a share item is installed and supports the share API, then routes
 * the share to the matching callback. shareToItem asks check first and calls a target only on
 * true. check and ready apply the same tests, but only check raises an alert on failure.
 */
#include "ui/Common/Views/VLShareClientCheck.h"

#include "platform/system/QQApiInterface.h"
#include "platform/system/WXApi.h"
#include "platform/ui/UIAlertView.h"

#include <memory>

bool VLShareClientCheck::check(long index) {
    if (index == 0 || index == 1) {
        if (platform::WXApi::isWXAppInstalled() && platform::WXApi::isWXAppSupportApi())
            return true;
        // Either test may have failed, so asking again whether the app is installed tells a
        // missing app from one that is too old.
        showClientAlert(platform::WXApi::isWXAppInstalled() ? kOldWeChat : kNoWeChat);
        return false;
    }
    if (index == 2 || index == 3) {
        if (platform::QQApiInterface::isQQInstalled() && platform::QQApiInterface::isQQSupportApi())
            return true;
        showClientAlert(platform::QQApiInterface::isQQInstalled() ? kOldQQ : kNoQQ);
        return false;
    }
    return index == 4;
}

bool VLShareClientCheck::ready(long index) {
    if (index == 0 || index == 1)
        return platform::WXApi::isWXAppInstalled() && platform::WXApi::isWXAppSupportApi();
    if (index == 2 || index == 3)
        return platform::QQApiInterface::isQQInstalled() && platform::QQApiInterface::isQQSupportApi();
    return index == 4;
}

void VLShareClientCheck::shareToItem(long index, const Targets& targets) {
    if (index < 0 || index > 4 || !check(index))
        return;
    // Item 0 calls weiXin(true), but item 2 calls tencent(false) and item 3 tencent(true). The
    // chosen target must be set, since calling an empty std::function throws.
    if (index <= 1)
        targets.weiXin(index == 0);
    else if (index <= 3)
        targets.tencent(index == 3);
    else
        targets.sina();
}

void VLShareClientCheck::showClientAlert(const char* message) {
    auto alert = std::make_shared<UIAlertView>("提示", message, std::weak_ptr<UIAlertViewDelegate>(), "确定");
    alert->show();
}
