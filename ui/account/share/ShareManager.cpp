/*
 * Routes each share to its platform's wrapper and reports shares to the service over HTTP. The
 * object keeps no state between calls: a share's completion is moved on to the wrapper, which
 * answers it later. QQ shares are split here between chat and Qzone, and Weibo shares pick up the
 * login record's token on the way. No share triggers the report by itself, so a caller that wants
 * one counted has to call fetchTransOpusData as well.
 */
#include "ui/account/share/ShareManager.h"

#include "base/Tools/VLLog.h"
#include "base/account/LoginManager.h"
#include "http/VLHTTPFactory.h"
#include "http/urlutil/VLUrlUtilFactory.h"
#include "ui/account/share/SinaWeiboApiManager.h"
#include "ui/account/share/TencentApiManager.h"
#include "ui/account/share/WeiXinApiManager.h"

// Built on first use and then kept for the life of the process; the private constructor makes this
// the way to get the object.
ShareManager& ShareManager::defaultManager() {
    static ShareManager manager;
    return manager;
}

// Folds a missing token and an empty one into none, so the wrapper has one case to handle instead
// of two. The record is read anew at each share, so a token stored after an earlier share is
// picked up by the next.
std::optional<std::string> ShareManager::weiBoToken() {
    const auto& token = LoginManager::defaultManager().loginDataInfo().WeiBoToken;
    return token && !token->empty() ? token : std::nullopt;
}

// isToFriends is passed on for the wrapper to interpret, unlike isToZone in the QQ shares, which
// picks the wrapper's method here.
void ShareManager::shareWeiXinInAPP(int type, const std::string& title, const std::string& url,
                                    const std::optional<std::string>& dataUrl, const std::string& description,
                                    const std::shared_ptr<UIImage>& image, bool isToFriends,
                                    ShareApiManagerBase::ShareCompletion completion) {
    WeiXinApiManager::defaultManager()->shareToWeixinInAPP(type, title, url, dataUrl, description, image,
                                                           isToFriends, std::move(completion));
}

// Takes the preview picture as an address, which the wrapper puts in the message without loading
// it. Just one branch runs, so moving the completion in both is sound.
void ShareManager::shareQQInAPP(int type, const std::string& title, const std::string& url,
                                const std::string& description, const std::string& imageUrl, bool isToZone,
                                ShareApiManagerBase::ShareCompletion completion) {
    auto qq = TencentApiManager::defaultManager();
    if (isToZone)
        qq->shareToZoneInAPP(type, title, url, description, imageUrl, std::move(completion));
    else
        qq->shareToQQInAPP(type, title, url, description, imageUrl, std::move(completion));
}

// Takes the preview as a picture in memory, which the wrapper encodes as JPEG. Type 3, a plain
// picture, is handled on this path and not on the address one.
void ShareManager::shareQQInAPP(int type, const std::string& title, const std::string& url,
                                const std::string& description, const std::shared_ptr<UIImage>& image,
                                bool isToZone, ShareApiManagerBase::ShareCompletion completion) {
    auto qq = TencentApiManager::defaultManager();
    if (isToZone)
        qq->shareToZoneInAPP(type, title, url, description, image, std::move(completion));
    else
        qq->shareToQQInAPP(type, title, url, description, image, std::move(completion));
}

void ShareManager::shareWeiBoInAPPWithText(const std::string& text,
                                           ShareApiManagerBase::ShareCompletion completion) {
    SinaWeiboApiManager::defaultManager()->shareWeiBoInAPPWithText(text, weiBoToken(), std::move(completion));
}

// A null image is allowed and gives a post of text alone, the same as the overload without a
// picture.
void ShareManager::shareWeiBoInAPPWithText(const std::string& text, const std::shared_ptr<UIImage>& image,
                                           ShareApiManagerBase::ShareCompletion completion) {
    SinaWeiboApiManager::defaultManager()->shareWeiBoInAPPWithText(text, weiBoToken(), image,
                                                                   std::move(completion));
}

void ShareManager::shareWeiBoInBackgroundWithText(const std::string& text,
                                                  ShareApiManagerBase::ShareCompletion completion) {
    SinaWeiboApiManager::defaultManager()->shareWeiBoInBackgroundWithText(text, weiBoToken(),
                                                                          std::move(completion));
}

// The user's UID and SID from the login record go into the address, so the report is made in the
// name of whoever is logged in at the time of the call.
void ShareManager::fetchTransOpusData(const std::string& comment, int platformType, const std::string& wid,
                                      ShareApiManagerBase::ShareCompletion completion) {
    auto& login = LoginManager::defaultManager();
    std::string url = VLUrlUtilFactory::defaultWorkUrlUtil().buildWorkOperateTransURLString(
        login.getUID(), login.getSID(), comment, wid, platformType);
    // Both callbacks copy the completion, since one of the two will need it and it can't be moved
    // into both. An empty completion is allowed and is tested before each call.
    VLHTTPFactory::defaultOtherModel().fetchJsonDataWithURL(
        url, kShareCountKind,
        [completion](const std::optional<nlohmann::json>&) {
            // The reply's JSON is not read: its arrival alone counts as success.
            VLLOG("分享转发计数成功!!!");
            if (completion)
                completion(true);
        },
        [completion](const NSErrorPtr&) {
            if (completion)
                completion(false);
        });
}
