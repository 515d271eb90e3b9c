#pragma once

#include "platform/system/WBHttpRequest.h"
#include "platform/system/WeiboSDK.h"
#include "ui/account/share/ShareApiManagerBase.h"

#include <memory>
#include <string>

class UIImage;

// The app's one contact with Weibo: the login in the Weibo app, the Weibo
// nickname, posts through the Weibo app and posts in the background through
// Weibo's open API with the stored token. Main thread.
class SinaWeiboApiManager : public ShareApiManagerBase,
                            public platform::WeiboSDKDelegate,
                            public platform::WBHttpRequestDelegate,
                            public std::enable_shared_from_this<SinaWeiboApiManager> {
public:
    static constexpr const char* kShareTag = "1021";
    static constexpr const char* kNickNameTag = "1022";

    static std::shared_ptr<SinaWeiboApiManager> defaultManager();

    void loginByWeiBoWithCompletion(LoginCompletion completion);
    // The token is not used: the Weibo app posts as its own user.
    void shareWeiBoInAPPWithText(const std::string& text, const std::optional<std::string>& token,
                                 ShareCompletion completion);
    void shareWeiBoInAPPWithText(const std::string& text, const std::optional<std::string>& token,
                                 const std::shared_ptr<UIImage>& image, ShareCompletion completion);
    void shareWeiBoInBackgroundWithText(const std::string& text, const std::optional<std::string>& token,
                                        ShareCompletion completion);
    void fetchNickNameWithTocken(const std::string& token, const std::string& uid, NameCompletion completion);

    // The Weibo app's callbacks.
    void didReceiveWeiboRequest(const platform::SdkMessage& request) override;
    void didReceiveWeiboResponse(const platform::WBBaseResponse& response) override;
    // The open API's callbacks.
    void didFailWithError(platform::WBHttpRequest& request, const NSError& error) override;
    void didFinishLoadingWithResult(platform::WBHttpRequest& request, const std::string& result) override;

    // Empties the three slots.
    void resetForTesting();

private:
    void postInApp(const std::string& text, const std::shared_ptr<UIImage>& image,
                   ShareCompletion completion);
    static std::string apiUrl(const char* path);
};
