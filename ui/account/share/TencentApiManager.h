#pragma once

#include "platform/system/QQApiInterface.h"
#include "platform/system/TencentOAuth.h"
#include "ui/account/share/ShareApiManagerBase.h"

#include <memory>
#include <string>

class UIImage;

// The app's one contact with QQ: the login in the QQ app and the QQ
// nickname for the login roads, and shares of links, audio, video and
// pictures to a QQ chat or Qzone for the share front. Main thread.
class TencentApiManager : public ShareApiManagerBase,
                          public platform::TencentSessionDelegate,
                          public platform::QQApiInterfaceDelegate {
public:
    // How the QQ expiry travels as text; ExpiryFormat reads it back.
    static constexpr const char* kExpiryPattern = "yyyy-MM-dd HH:mm:ss zzz";

    static std::shared_ptr<TencentApiManager> defaultManager();
    TencentApiManager() = default;

    void loginByQQWithCompletion(LoginCompletion completion);
    void fetchNickNameWithCompletion(NameCompletion completion);

    void shareToQQInAPP(int type, const std::string& title, const std::string& url,
                        const std::string& description, const std::string& imageUrl,
                        ShareCompletion completion);
    void shareToZoneInAPP(int type, const std::string& title, const std::string& url,
                          const std::string& description, const std::string& imageUrl,
                          ShareCompletion completion);
    void shareToQQInAPP(int type, const std::string& title, const std::string& url,
                        const std::string& description, const std::shared_ptr<UIImage>& image,
                        ShareCompletion completion);
    void shareToZoneInAPP(int type, const std::string& title, const std::string& url,
                          const std::string& description, const std::shared_ptr<UIImage>& image,
                          ShareCompletion completion);
    void shareInAPP(int type, const std::string& title, const std::string& url,
                    const std::string& description, const std::string& imageUrl, bool toZone);
    void shareInAPP(int type, const std::string& title, const std::string& url,
                    const std::string& description, const std::shared_ptr<UIImage>& image, bool toZone);

    const platform::TencentOAuth& tencentAuth() const { return *_tencentAuth; }
    // Empties the three slots.
    void resetForTesting();

    // The QQ session's callbacks.
    void tencentDidLogin() override;
    void tencentDidNotLogin(bool cancelled) override;
    void tencentDidNotNetWork() override;
    void tencentDidLogout() override;
    void getUserInfoResponse(const platform::APIResponse& response) override;
    // The share interface's callbacks.
    void onReq(const platform::SdkMessage& request) override;
    void onResp(const platform::QQBaseResp& response) override;
    void isOnlineResponse(const platform::SdkMessage& response) override;

private:
    void setUp(const std::shared_ptr<TencentApiManager>& self);
    static void send(const std::optional<platform::QQApiObject>& content, bool toZone);

    std::unique_ptr<platform::TencentOAuth> _tencentAuth;
};
