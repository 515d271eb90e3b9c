/*
 * Wraps the engine's web view, decides what the user sees while a page loads, fails or is retried,
 * and turns addresses of the bridge scheme into commands. loadUrl and reload stop the running
 * load, clear m_bSuccessed, check the network and then either start the engine or put up the error
 * page. The engine reports back through the delegate methods, which pass start and finish on to
 * the app's delegate. Bridge addresses are caught before loading: the view runs its own commands
 * and hands the rest to the app's handler. m_bLoading follows the loading panel, not the engine's
 * load.
 */
#include "app/Web/VLWebView.h"

#include "base/Tools/StringTools.h"
#include "base/Tools/VLLog.h"
#include "http/VLHTTPManager.h"
#include "media/Core/other/MessageManager/CMessageManager.h"
#include "platform/graphics/UIFont.h"
#include "platform/graphics/UIImage.h"
#include "platform/net/WebViewLog.h"
#include "platform/ui/UIActivityIndicatorView.h"
#include "platform/ui/UIApplication.h"
#include "platform/ui/UIImageView.h"
#include "platform/ui/UILabel.h"
#include "platform/ui/UIScrollView.h"
#include "platform/ui/UITapGestureRecognizer.h"
#include "ui/Common/Category/RectFunctions.h"

#include <algorithm>

namespace {

constexpr double kPanelSide = 86;
constexpr const char* kDefaultLoadingText = "正在加载中";

bool isReachable() {
    return VLHTTPManager::defaultManager().getCurrentReachabilityStatus() != 0;
}

// Without a colon, find gives npos and the min turns that into the full length, so the whole text
// is returned. Lower-casing lets "LYRANO:..." match kBridgeScheme, which is compared exactly.
std::string lowerScheme(const std::string& url) {
    std::string scheme = url.substr(0, std::min(url.find(':'), url.size()));
    std::transform(scheme.begin(), scheme.end(), scheme.begin(), [](unsigned char c) { return std::tolower(c); });
    return scheme;
}

// The host of an address as written, and its query.
std::pair<std::string, std::string> hostAndQuery(const std::string& url) {
    size_t start = url.find(':');
    start = start == std::string::npos ? 0 : start + 1;
    if (url.compare(start, 2, "//") == 0)
        start += 2;
    size_t end = url.find_first_of("/?#", start);
    std::string host = url.substr(start, end == std::string::npos ? std::string::npos : end - start);
    size_t question = url.find('?', start);
    if (question == std::string::npos)
        return {host, {}};
    size_t hash = url.find('#', question);
    return {host, url.substr(question + 1, hash == std::string::npos ? std::string::npos : hash - question - 1)};
}

// The engine's page log goes into the app's log.
void routeEngineLog() {
    static bool routed = [] {
        platform::WebViewLog::setSink([](const std::string& line) { VLLOG("%@", line); });
        return true;
    }();
    (void)routed;
}

} // namespace

std::shared_ptr<VLWebView> VLWebView::create(CGRect frame) {
    return create(frame, false, false, true);
}

// A shared_ptr must own the object before setUp runs, because setUp calls shared_from_this to
// register as the engine's delegate; the constructor could not do that.
std::shared_ptr<VLWebView> VLWebView::create(CGRect frame, bool allowBounce, bool useLoading, bool opaque) {
    std::shared_ptr<VLWebView> view(new VLWebView(frame, useLoading));
    view->setUp(allowBounce, opaque);
    return view;
}

VLWebView::VLWebView(CGRect frame, bool useLoading) : UIView(frame), m_bUseLoadingView(useLoading) {}

void VLWebView::setUp(bool allowBounce, bool opaque) {
    routeEngineLog();
    m_webView = std::make_shared<UIWebView>(bounds());
    m_webView->setBackgroundColor(UIColor::clearColor());
    m_webView->setOpaque(opaque);
    m_webView->setAllowsInlineMediaPlayback(true);
    m_webView->setMediaPlaybackRequiresUserAction(false);
    m_webView->setDataDetectorTypes(UIDataDetectorTypeNone);
    m_webView->setSuppressesIncrementalRendering(false);
    m_webView->setMediaPlaybackAllowsAirPlay(true);
    m_webView->setDelegate(std::static_pointer_cast<VLWebView>(shared_from_this()));
    m_webView->setScalesPageToFit(true);
    if (!allowBounce)
        for (const auto& subview : m_webView->subviews())
            if (auto scroll = std::dynamic_pointer_cast<UIScrollView>(subview))
                scroll->setBounces(false);
    addSubview(m_webView);
    setBackgroundColor(UIColor::clearColor());
}

VLWebView::~VLWebView() {
    // The delegate goes first, so that stopping the load cannot call back into a view that is
    // being destroyed.
    if (m_webView) {
        m_webView->setDelegate({});
        m_webView->stopLoading();
    }
    UIApplication::sharedApplication().setNetworkActivityIndicatorVisible(false);
}

void VLWebView::layoutSubviews() {
    CGRect area = bounds();
    if (m_webView)
        m_webView->setFrame(area);
    if (m_loadingView)
        m_loadingView->setFrame(area);
    if (m_errorView)
        m_errorView->setFrame(area);
}

void VLWebView::setBackgroundImage(const std::shared_ptr<UIImage>& image) {
    if (m_backgroundImageView)
        m_backgroundImageView->removeFromSuperview();
    m_backgroundImageView = std::make_shared<UIImageView>(image);
    CGSize size = image ? image->size() : CGSize{0, 0};
    m_backgroundImageView->setFrame(CGRectMake(0, 0, size.width, size.height));
    insertSubview(m_backgroundImageView, 0);
    if (m_errorView)
        bringSubviewToFront(m_errorView.get());
    // The web view ends up in front of the error view, which can still be seen because showPage
    // hides the web view in the error state.
    bringSubviewToFront(m_webView.get());
}

void VLWebView::scalesPageToFit(bool scales) {
    m_webView->setScalesPageToFit(scales);
}

void VLWebView::loadUrl(const std::string& url) {
    stopLoading();
    m_request = url;
    m_bSuccessed = false;
    if (!isReachable()) {
        showPage(kStateError);
        return;
    }
    startLoading();
    m_webView->loadRequest(NSURLRequest::requestWithURL(url));
}

void VLWebView::loadFile(const std::string& path) {
    stopLoading();
    m_bSuccessed = false;
    startLoading();
    m_webView->loadRequest(NSURLRequest::requestWithURL("file://" + path));
}

void VLWebView::reload() {
    stopLoading();
    // Must be cleared before the new load: while it is true, didFailLoadWithError ignores errors
    // and a failed reload would not bring up the error page.
    m_bSuccessed = false;
    if (!isReachable()) {
        showPage(kStateError);
        return;
    }
    startLoading();
    m_webView->reload();
}

// Also runs from webViewDidStartLoad, so a page that navigates by itself removes the error view
// too. The loading panel is separate and opens only through showLoadingPage.
void VLWebView::startLoading() {
    UIApplication::sharedApplication().setNetworkActivityIndicatorVisible(true);
    showPage(kStateLoading);
}

void VLWebView::stopLoading() {
    UIApplication::sharedApplication().setNetworkActivityIndicatorVisible(false);
    m_webView->stopLoading();
}

void VLWebView::showPage(long state) {
    switch (state) {
    // Both states look the same: the web view is already visible during the load and the error
    // view is taken away.
    case kStateLoading:
    case kStatePage:
        m_webView->setHidden(false);
        showErrorPage(false);
        break;
    case kStateError:
        m_webView->setHidden(true);
        showErrorPage(true);
        break;
    default:
        break;
    }
}

void VLWebView::showErrorPage(bool show) {
    // Hiding drops the view, so the next error builds a new one and picks its picture by the
    // network state at that moment. While it exists, another show keeps the old picture.
    if (!show) {
        if (m_errorView)
            m_errorView->removeFromSuperview();
        m_errorView.reset();
        return;
    }
    if (!m_errorView) {
        m_errorView = std::make_shared<UIView>(bounds());
        m_errorView->setBackgroundColor(UIColor::clearColor());
        // Held weakly because this view owns the error view, which owns the recognizer and its
        // callback; a shared pointer here would close a cycle and keep them all alive.
        std::weak_ptr<UIResponder> weak = weak_from_this();
        m_errorView->addGestureRecognizer(std::make_shared<UITapGestureRecognizer>([weak](UIGestureRecognizer&) {
            if (auto self = std::static_pointer_cast<VLWebView>(weak.lock()))
                self->singleTapErrorViewGestureRecognizer();
        }));
        auto picture = UIImage::imageNamed(isReachable() ? "failmsgLoadFail" : "failmsgNoNet");
        auto pictureView = std::make_shared<UIImageView>(picture);
        CGSize size = picture ? picture->size() : CGSize{0, 0};
        pictureView->setFrame(
            RectCenteredInRect(CGRectMake(0, 0, size.width, size.height), m_errorView->bounds()));
        m_errorView->addSubview(pictureView);
    }
    m_errorView->setHidden(false);
    if (!m_errorView->superview())
        addSubview(m_errorView);
}

// Does nothing in a view made without useLoading, so isLoading stays false there.
void VLWebView::showLoadingPage(bool show, const std::optional<std::string>& descript) {
    if (!m_bUseLoadingView)
        return;
    if (!show) {
        if (m_loadingView)
            m_loadingView->removeFromSuperview();
        m_loadingView.reset();
        m_bLoading = false;
        return;
    }
    // The text is read only while the panel is built: a second show with other words keeps the
    // first ones until the panel has been hidden.
    if (!m_loadingView) {
        m_loadingView = std::make_shared<UIView>(bounds());
        auto panel = std::make_shared<UIView>(
            RectCenteredInRect(CGRectMake(0, 0, kPanelSide, kPanelSide), m_loadingView->bounds()));
        panel->setBackgroundColor(UIColor::colorWithWhite(0, 0.5));
        panel->layer()->setCornerRadius(10);
        panel->setClipsToBounds(true);
        auto indicator = std::make_shared<UIActivityIndicatorView>(UIActivityIndicatorViewStyle::WhiteLarge);
        indicator->setFrame(CGRectMake(26, 16, 34, 34));
        indicator->startAnimating();
        panel->addSubview(indicator);
        auto label = std::make_shared<UILabel>(CGRectMake(0, 50, kPanelSide, 30));
        label->setBackgroundColor(UIColor::clearColor());
        label->setTextAlignment(NSTextAlignment::Center);
        label->setTextColor(UIColor::whiteColor());
        label->setFont(UIFont::systemFontOfSize(13));
        label->setText(descript && !descript->empty() ? *descript : kDefaultLoadingText);
        panel->addSubview(label);
        m_loadingView->addSubview(panel);
    }
    if (!m_loadingView->superview())
        addSubview(m_loadingView);
    m_bLoading = true;
}

std::optional<std::string> VLWebView::executeJavaScriptFunc(const std::optional<std::string>& name) {
    if (!name)
        return std::nullopt;
    return m_webView->stringByEvaluatingJavaScriptFromString(*name + "();");
}

std::optional<std::string> VLWebView::executeJavaScriptFunc(const std::optional<std::string>& name,
                                                            const std::optional<std::string>& parameter) {
    // An empty parameter counts as none, so the page sees a call without arguments rather than one
    // with an empty string.
    if (!parameter || parameter->empty())
        return executeJavaScriptFunc(name);
    if (!name)
        return std::nullopt;
    return m_webView->stringByEvaluatingJavaScriptFromString(*name + "('" + UrlEncodeNSString(*parameter) + "');");
}

// Splits at the ampersands, then each piece at its first equals sign, and decodes only the values:
// "a=1&b=2=3" gives a as "1" and b as "2=3". A piece without an equals sign is stored under the
// literal name "key". For a repeated name the last value wins.
std::map<std::string, std::string> VLWebView::parameters(const std::string& query) {
    std::map<std::string, std::string> result;
    // Without this, an empty query would still run the loop once and produce an entry named "key".
    if (query.empty())
        return result;
    size_t start = 0;
    while (start <= query.size()) {
        size_t end = query.find('&', start);
        std::string piece = query.substr(start, end == std::string::npos ? std::string::npos : end - start);
        size_t equals = piece.find('=');
        if (equals == std::string::npos)
            result["key"] = UrlDecodeNSString(piece);
        else
            result[piece.substr(0, equals)] = UrlDecodeNSString(piece.substr(equals + 1));
        if (end == std::string::npos)
            break;
        start = end + 1;
    }
    return result;
}

bool VLWebView::shouldStartLoadWithRequest(UIWebView&, const NSURLRequest& request, UIWebViewNavigationType) {
    VLLOG("open url: %@", request.URL);
    if (lowerScheme(request.URL) != kBridgeScheme)
        return true;
    if (!isReachable()) {
        showPage(kStateError);
        return false;
    }
    // Without an action handler even the view's own commands, such as "reload", are not run.
    auto handler = std::dynamic_pointer_cast<IVLWebViewActionHandler>(m_delegate.lock());
    if (!handler)
        return false;
    auto [action, query] = hostAndQuery(request.URL);
    runActionWithParam(action, parameters(query));
    return false;
}

void VLWebView::runActionWithParam(const std::string& action, const std::map<std::string, std::string>& parameter) {
    // Holds the view for the whole call, since the app's handler may drop the last other reference
    // to it.
    auto keep = shared_from_this();
    if (action == "reload") {
        reload();
    } else if (action == "stop") {
        stopLoading();
    } else if (action == "showloading") {
        m_webView->setHidden(false);
        auto text = parameter.find("descript");
        showLoadingPage(true, text == parameter.end() ? std::nullopt : std::optional<std::string>(text->second));
    } else if (action == "hideloading") {
        showLoadingPage(false, std::nullopt);
        showPage(kStatePage);
    } else if (action == "showerror") {
        showPage(kStateError);
    } else if (action == "hideerror") {
        showPage(kStatePage);
    } else if (auto handler = std::dynamic_pointer_cast<IVLWebViewActionHandler>(m_delegate.lock())) {
        handler->webViewRunActionWithParam(*this, action, parameter);
    }
}

void VLWebView::webViewDidStartLoad(UIWebView&) {
    startLoading();
    if (auto delegate = m_delegate.lock())
        delegate->webViewDidStartLoad(*this);
}

void VLWebView::webViewDidFinishLoad(UIWebView&) {
    stopLoading();
    m_bSuccessed = true;
    if (auto delegate = m_delegate.lock())
        delegate->webViewDidFinishLoad(*this, true);
}

void VLWebView::didFailLoadWithError(UIWebView&, const NSError& error) {
    // Once a page has finished, later errors do not replace it until loadUrl, loadFile, reload or
    // a retry tap clears the flag. A cancelled load, such as one cut short by stopLoading, is not
    // shown as a failure either.
    if (m_bSuccessed || error.code == UIWebView::kCancelledCode)
        return;
    stopLoading();
    showPage(kStateError);
    if (auto delegate = m_delegate.lock())
        delegate->webViewDidFinishLoad(*this, false);
}

void VLWebView::singleTapErrorViewGestureRecognizer() {
    if (m_bLoading)
        return;
    m_bSuccessed = false;
    // The posted block owns the view, so the view still exists when the block runs 1000 ms later.
    // Until then the error view stays up.
    auto self = std::static_pointer_cast<VLWebView>(shared_from_this());
    MessageParams params;
    params.emplace_back(ZvTools::Variant::Block([self] { self->reload(); }));
    CMessageManager::GetInstance().PostMessage(kMessageTypeBlock, kBlockMessageId, kRetryDelayMs, &params);
}
