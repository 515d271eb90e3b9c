#include "http/VLHTTPErrorManager.h"

#include "base/account/LoginManager.h"
#include "base/alert/VLAlertView.h"
#include "http/VLHTTPErrorTables.h"
#include "http/VLHTTPLog.h"
#include "platform/foundation/NSNotificationCenter.h"

void VLHTTPErrorManager::parseError(int64_t status, const std::optional<std::string>& domain, int urlType,
                                    const std::string& urlStr) {
    if (urlType == kSilentKind)
        return;
    VLAlertView::dismissWithAnimated(false);
    switch (status) {
    case 200:
        return;
    case 202:
    case 1003:
        VLAlertView::showErrorHUD("数据为空");
        return;
    case 503:
    case 1001:
        VLAlertView::showErrorHUD("系统错误，请稍后再试");
        return;
    case 1002: {
        auto& login = LoginManager::defaultManager();
        if (!login.isLogin())
            return;
        NSNotificationCenter::defaultCenter().postNotificationName("vlNotificationLoginOutTime");
        login.logout();
        login.sendLoginErrorFeedbackWithUrlString(urlStr);
        return;
    }
    default:
        break;
    }
    auto message = VLHTTPErrorTables::messageFor(urlType, status, domain);
    if (message.show == VLHTTPErrorTables::Show::TipAlert)
        showTipAlertView(message.text);
    else if (message.show == VLHTTPErrorTables::Show::ErrorHUD && !message.text.empty())
        VLAlertView::showErrorHUD(message.text);
}

void VLHTTPErrorManager::parseHTTPError(const NSErrorPtr& error) {
    VL_HTTP_LOG("数据获取失败, " + (error ? error->localizedDescription : std::string("(null)")));
}

void VLHTTPErrorManager::showTipAlertView(const std::string& text) {
    VLAlertView::dismiss();
    VLAlertView::shareAlertView().showTipAlert(text);
}
