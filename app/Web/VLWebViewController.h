#pragma once

#include "app/Base/BaseViewController.h"
#include "app/Web/VLWebView.h"
#include "ui/Common/Views/VLActionSheet.h"

#include <nlohmann/json.hpp>

#include <map>
#include <memory>
#include <optional>
#include <string>

class UIButton;
class UIImage;

// The screen that shows one page of the service with back, forward and
// refresh below it. It serves the bridge commands that concern the whole
// app: the title, a work in the play centre, a user's home page, the page's
// share data with the share sheet, and the login data.
class VLWebViewController : public BaseViewController,
                            public VLWebViewDelegate,
                            public IVLWebViewActionHandler,
                            public VLActionSheetDelegate,
                            public VLActionSheetItemDelegate {
public:
    static constexpr long kShareSheetTag = 5000;
    static constexpr double kBottomBarHeight = 50;

    // The page starts loading as the screen is made.
    static std::shared_ptr<VLWebViewController> initWithUrl(const std::string& url);
    static std::shared_ptr<VLWebViewController> initWithUrl(const std::string& url,
                                                            const std::optional<std::string>& title);

    void hideBottomView(bool hidden);
    bool checkLoginState();
    void shareBtnClick();

    const std::shared_ptr<VLWebView>& webView() const { return m_webView; }
    const std::shared_ptr<UIButton>& backBtn() const { return m_backBtn; }
    const std::shared_ptr<UIButton>& forwardBtn() const { return m_forwardBtn; }
    const std::shared_ptr<UIButton>& refreshBtn() const { return m_refreshBtn; }
    const std::shared_ptr<UIView>& bottomView() const { return m_bottomView; }
    const std::map<std::string, std::string>& shareInfoDic() const { return m_shareInfoDic; }
    const std::shared_ptr<UIImage>& shareImage() const { return m_shareImage; }
    const std::string& loadUrl() const { return m_loadUrl; }
    void setLoadUrl(std::string url) { m_loadUrl = std::move(url); }

    // VLWebViewDelegate, IVLWebViewActionHandler
    void webViewDidFinishLoad(VLWebView& webView, bool success) override;
    void webViewRunActionWithParam(VLWebView& webView, const std::string& action,
                                   const std::map<std::string, std::string>& parameter) override;
    // VLActionSheetItemDelegate
    void didSelectItem(VLActionSheet& sheet, long index) override;

protected:
    VLWebViewController() = default;
    void setUp(const std::string& url, const std::optional<std::string>& title);

private:
    void initBottomView();
    void onBack();
    void goForward();
    void onRefresh();
    void runNativeCall(const std::string& param);
    void takeShareData(const nlohmann::json& data);
    void answerLogin();
    bool pageIsOnServiceHost() const;
    void shareToWeiXin(bool toFriends);
    void shareToQQ(bool toZone);
    void shareToWeiBo();

    std::shared_ptr<VLWebView> m_webView;
    std::shared_ptr<UIButton> m_backBtn;
    std::shared_ptr<UIButton> m_forwardBtn;
    std::shared_ptr<UIButton> m_refreshBtn;
    std::shared_ptr<UIView> m_bottomView;
    std::string m_loadUrl;
    std::map<std::string, std::string> m_shareInfoDic;
    std::shared_ptr<UIImage> m_shareImage;
};
