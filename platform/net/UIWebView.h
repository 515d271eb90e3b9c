#pragma once

#include "platform/foundation/NSError.h"
#include "platform/net/NSURLRequest.h"
#include "platform/net/WebScriptContext.h"
#include "platform/ui/UIView.h"

#include <cstdint>
#include <deque>
#include <memory>
#include <optional>
#include <string>
#include <vector>

class UIScrollView;
class UIWebView;

namespace platform {
class HttpRequest;
class WebImageOperation;
class WebDocumentView;
struct WebPage;
} // namespace platform

enum class UIWebViewNavigationType {
    LinkClicked,
    FormSubmitted,
    BackForward,
    Reload,
    FormResubmitted,
    Other
};

enum UIDataDetectorTypes : unsigned {
    UIDataDetectorTypeNone = 0,
    UIDataDetectorTypePhoneNumber = 1 << 0,
    UIDataDetectorTypeLink = 1 << 1,
    UIDataDetectorTypeAll = ~0u,
};

class UIWebViewDelegate {
public:
    virtual ~UIWebViewDelegate() = default;
    virtual bool shouldStartLoadWithRequest(UIWebView&, const NSURLRequest&, UIWebViewNavigationType) {
        return true;
    }
    virtual void webViewDidStartLoad(UIWebView&) {}
    virtual void webViewDidFinishLoad(UIWebView&) {}
    virtual void didFailLoadWithError(UIWebView&, const NSError&) {}
};

// Shows web pages: fetched over HttpClient or read from disk, laid out and
// drawn by the layout engine inside a scroll view (the only direct subview),
// with a small script world per document. Every navigation, the page's own
// included, passes the delegate's decision first; redirects are followed by
// the HTTP client. One finish or one failure is reported per document; a
// load replaced or stopped fails with NSURLErrorDomain −999. Main thread only.
class UIWebView : public UIView, private platform::WebScriptHost {
public:
    static constexpr int64_t kCancelledCode = -999;

    explicit UIWebView(CGRect frame = CGRectZero);
    ~UIWebView() override;

    void setDelegate(std::weak_ptr<UIWebViewDelegate> delegate) { m_delegate = std::move(delegate); }
    std::shared_ptr<UIWebViewDelegate> delegate() const { return m_delegate.lock(); }

    void loadRequest(const NSURLRequest& request);
    void reload();
    void stopLoading();
    void goBack();
    void goForward();
    bool canGoBack() const { return m_historyIndex > 0; }
    bool canGoForward() const { return m_historyIndex + 1 < static_cast<long>(m_history.size()); }
    bool isLoading() const { return m_load != nullptr; }
    // The request being loaded, else the one of the page shown.
    NSURLRequest request() const;
    // Runs in the page's global scope; "" for undefined, null, an error or no page.
    std::string stringByEvaluatingJavaScriptFromString(const std::string& script);

    UIScrollView& scrollView() const { return *m_scrollView; }
    bool scalesPageToFit() const { return m_scalesPageToFit; }
    void setScalesPageToFit(bool on);
    // How much the page is scaled down to fit (1 unless scalesPageToFit shrank it).
    double pageScale() const { return m_pageScale; }
    std::string documentTitle() const;
    // Where the page shows the first link whose text is this, in this view's
    // points as it is scrolled now: how a person finds a link by its words.
    // None without a page or such a link.
    std::optional<CGRect> frameOfLink(const std::string& text) const;

    // Settings kept as given; nothing here plays media or detects data.
    bool allowsInlineMediaPlayback() const { return m_inlineMedia; }
    void setAllowsInlineMediaPlayback(bool on) { m_inlineMedia = on; }
    bool mediaPlaybackRequiresUserAction() const { return m_mediaNeedsAction; }
    void setMediaPlaybackRequiresUserAction(bool on) { m_mediaNeedsAction = on; }
    bool mediaPlaybackAllowsAirPlay() const { return m_airPlay; }
    void setMediaPlaybackAllowsAirPlay(bool on) { m_airPlay = on; }
    bool suppressesIncrementalRendering() const { return m_suppressIncremental; }
    void setSuppressesIncrementalRendering(bool on) { m_suppressIncremental = on; }
    unsigned dataDetectorTypes() const { return m_dataDetectors; }
    void setDataDetectorTypes(unsigned types) { m_dataDetectors = types; }

    void layoutSubviews() override;

private:
    struct Load;
    enum class HistoryMove { Push, Stay, To };

    void navigate(const std::string& url, UIWebViewNavigationType type, HistoryMove move, long historyTarget,
                  bool fromPage);
    bool decide(const std::string& url, UIWebViewNavigationType type);
    void startLoad(std::shared_ptr<Load> load);
    void fetch(const std::shared_ptr<Load>& load);
    void received(const std::shared_ptr<Load>& load, const std::string& body, const std::string& contentType);
    void install(const std::shared_ptr<Load>& load, std::shared_ptr<platform::WebPage> page);
    void fail(std::shared_ptr<Load> load, const NSError& error);
    void cancelLoad();
    void runScripts();
    void loadImages();
    void relayout();
    void tapped(CGPoint pointInPage);
    void anchorClicked(const std::string& href);
    void drainNavigations();

    std::string scriptDocumentTitle() override;
    void scriptSetDocumentTitle(const std::string& title) override;
    std::string scriptLocationHref() override;
    void scriptRequestNavigation(const std::string& url, bool reload) override;
    void scriptLog(const std::string& line) override;
    void scriptRunDidEnd() override;

    struct PendingNavigation {
        std::string url;
        bool reload = false;
    };

    std::weak_ptr<UIWebViewDelegate> m_delegate;
    std::shared_ptr<UIScrollView> m_scrollView;
    std::shared_ptr<platform::WebDocumentView> m_documentView;
    std::shared_ptr<platform::WebPage> m_page;
    std::shared_ptr<Load> m_load;
    std::vector<std::string> m_history;
    long m_historyIndex = -1;
    NSURLRequest m_lastRequest;
    std::vector<std::shared_ptr<platform::WebImageOperation>> m_imageLoads;
    std::deque<PendingNavigation> m_navigations;
    bool m_draining = false;
    bool m_installing = false;
    bool m_picturesArrived = false; // and not laid out yet
    bool m_scalesPageToFit = false;
    double m_pageScale = 1;
    bool m_inlineMedia = false;
    bool m_mediaNeedsAction = true;
    bool m_airPlay = true;
    bool m_suppressIncremental = false;
    unsigned m_dataDetectors = UIDataDetectorTypePhoneNumber;
    uint64_t m_nextLoadId = 1;
};
