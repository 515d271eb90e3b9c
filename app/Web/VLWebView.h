#pragma once

#include "app/Web/VLWebViewDelegate.h"
#include "platform/net/UIWebView.h"
#include "platform/ui/UIView.h"

#include <map>
#include <memory>
#include <optional>
#include <string>

class UIImage;
class UIImageView;

// The app's page view: the engine's web view with a network indicator that
// follows loading, an error page that retries on a tap, an optional loading
// panel, and the page bridge. A page asks the app for something by opening
// an address of the scheme "lyrano" (command as host, parameters as query);
// such an address is never loaded. The app answers through a page function.
class VLWebView : public UIView, public UIWebViewDelegate {
public:
    static constexpr const char* kBridgeScheme = "lyrano";
    static constexpr int kStateLoading = 0;
    static constexpr int kStateError = 1;
    static constexpr int kStatePage = 2;
    static constexpr int32_t kRetryDelayMs = 1000;

    static std::shared_ptr<VLWebView> create(CGRect frame);
    static std::shared_ptr<VLWebView> create(CGRect frame, bool allowBounce, bool useLoading, bool opaque);
    ~VLWebView() override;

    void setBackgroundImage(const std::shared_ptr<UIImage>& image);
    void scalesPageToFit(bool scales);

    std::shared_ptr<VLWebViewDelegate> idWebDelegate() const { return m_delegate.lock(); }
    void setIdWebDelegate(std::weak_ptr<VLWebViewDelegate> delegate) { m_delegate = std::move(delegate); }

    void loadUrl(const std::string& url);
    void loadFile(const std::string& path);
    void reload();
    void startLoading();
    void stopLoading();
    bool canGoBack() const { return m_webView->canGoBack(); }
    bool canGoForward() const { return m_webView->canGoForward(); }
    void goBack() { m_webView->goBack(); }
    void goForward() { m_webView->goForward(); }
    bool isLoading() const { return m_bLoading; }
    bool isSuccessed() const { return m_bSuccessed; }

    void showPage(long state);
    void showErrorPage(bool show);
    void showLoadingPage(bool show, const std::optional<std::string>& descript);

    // Calls a page function: "name();" or "name('escaped text');". Nothing for no name.
    std::optional<std::string> executeJavaScriptFunc(const std::optional<std::string>& name);
    std::optional<std::string> executeJavaScriptFunc(const std::optional<std::string>& name,
                                                     const std::optional<std::string>& parameter);

    // The query of a bridge address as the commands receive it.
    static std::map<std::string, std::string> parameters(const std::string& query);

    const std::shared_ptr<UIWebView>& pWebView() const { return m_webView; }
    const std::shared_ptr<UIView>& pErrorView() const { return m_errorView; }
    const std::shared_ptr<UIView>& pLoadingView() const { return m_loadingView; }
    bool bUseLoadingView() const { return m_bUseLoadingView; }
    std::string pRequest() const { return m_request; }

    // UIWebViewDelegate
    bool shouldStartLoadWithRequest(UIWebView& webView, const NSURLRequest& request,
                                    UIWebViewNavigationType type) override;
    void webViewDidStartLoad(UIWebView& webView) override;
    void webViewDidFinishLoad(UIWebView& webView) override;
    void didFailLoadWithError(UIWebView& webView, const NSError& error) override;

    void singleTapErrorViewGestureRecognizer();
    void layoutSubviews() override;

private:
    VLWebView(CGRect frame, bool useLoading);
    void setUp(bool allowBounce, bool opaque);
    void runActionWithParam(const std::string& action, const std::map<std::string, std::string>& parameter);

    std::weak_ptr<VLWebViewDelegate> m_delegate;
    std::shared_ptr<UIWebView> m_webView;
    std::shared_ptr<UIView> m_loadingView;
    std::shared_ptr<UIView> m_errorView;
    std::shared_ptr<UIImageView> m_backgroundImageView;
    std::string m_request;
    bool m_bUseLoadingView = false;
    bool m_bLoading = false;
    bool m_bSuccessed = false;
};
