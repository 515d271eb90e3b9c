#include "http/login/VLHTTPLoginModel.h"

#include "base/account/LoginManager.h"
#include "base/alert/VLAlertView.h"
#include "http/VLHTTPErrorManager.h"
#include "http/urlutil/VLUrlUtilFactory.h"

namespace {

// The register screen shows a blocking loading notice until it hears back,
// and it is not called back on failure: a request that brought back no
// reply to judge must say so itself, or the notice stays up.
void showFetchError() {
    bool reachable = VLHTTPManager::defaultManager().getCurrentReachabilityStatus() != 0;
    VLAlertView::dismiss();
    VLAlertView::showErrorHUD(reachable ? "数据获取失败" : "网络连接异常,请检查网络");
}

// A JSON request whose refusals show their kind's message and whose other
// failures show the fetch error; no failure block.
void fetchWithoutFailureBlock(const std::string& url, int urlType, VLHTTPBaseModel::JsonSuccess success) {
    VLHTTPManager::defaultManager().GetRequest(
        url,
        [url, urlType, success](const std::string& reply) {
            auto judgement = VLHTTPBaseModel::judgeJsonReply(reply, urlType);
            if (judgement.success) {
                if (success)
                    success(judgement.value);
            } else if (judgement.failedStatus) {
                VLHTTPErrorManager::parseError(*judgement.failedStatus, judgement.serverText, urlType, url);
            } else {
                showFetchError();
            }
        },
        [](const NSErrorPtr& error) {
            VLHTTPErrorManager::parseHTTPError(error);
            showFetchError();
        });
}

} // namespace

VLHTTPLoginModel& VLHTTPLoginModel::defaultModel() {
    static auto* model = new VLHTTPLoginModel;
    return *model;
}

void VLHTTPLoginModel::logout(JsonSuccess success, Failure failure) {
    auto& login = LoginManager::defaultManager();
    std::string uid = login.getUID(), sid = login.getSID();
    if (uid.empty() || sid.empty())
        return failUnsent(std::move(failure), notLoggedInError());
    fetchJsonDataWithURL(VLUrlUtilFactory::defaultLoginUrlUtil().buildLogoutURLString(uid, sid), kLogoutKind,
                         std::move(success), std::move(failure));
}

void VLHTTPLoginModel::fetchRegisterWithMobile(const std::string& mobile, const std::string& tm,
                                               const std::string& code, const std::string& nick,
                                               const std::string& password, JsonSuccess success, Failure) {
    std::string url =
        VLUrlUtilFactory::defaultLoginUrlUtil().buildGetRegisterURLString(mobile, tm, code, nick, password);
    fetchWithoutFailureBlock(url, kRegisterKind, std::move(success));
}

void VLHTTPLoginModel::fetchValidateCodeWithMobile(const std::string& mobile, JsonSuccess success, Failure) {
    std::string url = VLUrlUtilFactory::defaultLoginUrlUtil().buildGetValidateCodeURLString(mobile);
    fetchWithoutFailureBlock(url, kValidateCodeKind, std::move(success));
}
