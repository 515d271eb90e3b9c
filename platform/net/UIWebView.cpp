/*
 * Loads, shows and scripts one web page at a time inside a scroll view. A navigation asks the
 * delegate, cancels the running load, fetches the bytes, builds a WebPage on a background queue
 * and returns to the main queue, where install swaps the page in, updates the history, runs the
 * scripts and then starts the pictures. m_load names the current load: the callbacks of the
 * document's fetch and build compare their own load with it and drop out when it has been
 * replaced. Navigations that scripts ask for wait in m_navigations until drainNavigations starts
 * them.
 */
#include "platform/net/UIWebView.h"

#include "platform/foundation/DispatchQueue.h"
#include "platform/foundation/PercentEscapes.h"
#include "platform/graphics/UIImage.h"
#include "platform/net/HttpClient.h"
#include "platform/net/WebDocumentView.h"
#include "platform/net/WebImageCache.h"
#include "platform/net/WebImageDownloader.h"
#include "platform/net/WebImageOperation.h"
#include "platform/net/WebPage.h"
#include "platform/net/WebScrollView.h"
#include "platform/net/WebViewLog.h"

#include <algorithm>
#include <cmath>
#include <utility>

using platform::WebPage;

namespace {

constexpr const char* kURLErrorDomain = "NSURLErrorDomain";
constexpr int64_t kUnsupportedURL = -1002;
constexpr int64_t kCannotParseResponse = -1017;
constexpr int64_t kFileDoesNotExist = -1100;
constexpr int64_t kNoPermissionsToReadFile = -1102;

// Only text is lowered, so prefix must be given in lower case: "JavaScript:go()" matches
// "javascript:".
bool startsWithNoCase(const std::string& text, const std::string& prefix) {
    if (text.size() < prefix.size())
        return false;
    return std::equal(prefix.begin(), prefix.end(), text.begin(),
                      [](char a, char b) { return std::tolower(static_cast<unsigned char>(a)) == b; });
}

} // namespace

// One navigation on its way. move and historyTarget are applied only by install, so a load that
// fails or is cancelled leaves the history as it was. The request exists from the start, which
// lets fail cancel it before a transfer has begun.
struct UIWebView::Load {
    uint64_t id = 0;
    std::string url;
    UIWebViewNavigationType type = UIWebViewNavigationType::Other;
    HistoryMove move = HistoryMove::Push;
    long historyTarget = 0;
    // Cancels the transfer of the document, and the fetches of its stylesheets and scripts.
    std::shared_ptr<platform::HttpRequest> request = std::make_shared<platform::HttpRequest>();
};

UIWebView::UIWebView(CGRect frame) : UIView(frame) {
    auto scroll = std::make_shared<platform::WebScrollView>(bounds());
    scroll->setBackgroundColor(UIColor::clearColor());
    scroll->onScroll = [this] {
        if (m_documentView)
            m_documentView->followVisibleRect(m_scrollView->bounds());
    };
    m_scrollView = scroll;
    addSubview(m_scrollView);
    m_documentView = std::make_shared<platform::WebDocumentView>();
    m_documentView->onTap = [this](CGPoint point) { tapped(point); };
    m_scrollView->addSubview(m_documentView);
    m_documentView->followVisibleRect(m_scrollView->bounds());
}

// Cancels the request directly instead of through cancelLoad: fail calls shared_from_this, which
// throws once the last owner is gone. The delegate is therefore not told about a load that ends
// with its view.
UIWebView::~UIWebView() {
    if (m_load)
        m_load->request->cancel();
    for (auto& operation : m_imageLoads)
        operation->cancel();
    if (m_page && m_page->script)
        m_page->script->close();
}

void UIWebView::layoutSubviews() {
    m_scrollView->setFrame(bounds());
    // The pictures that arrived since the last frame are laid out together.
    if (std::exchange(m_picturesArrived, false) && m_page)
        m_page->layout(m_page->layoutWidth);
    // Comes after the layout above, since it copies the page's content size into the scroll view;
    // by itself it lays the page out only when the width has changed.
    relayout();
}

NSURLRequest UIWebView::request() const {
    if (m_load)
        return NSURLRequest::requestWithURL(m_load->url);
    if (m_page)
        return NSURLRequest::requestWithURL(m_page->url);
    return m_lastRequest;
}

namespace {

// Where the element is laid out on the page. An inline element has no box of
// its own: it covers the words laid out in it.
litehtml::position placementOf(litehtml::element& element) {
    litehtml::position place = element.get_placement();
    if (place.width > 0 && place.height > 0)
        return place;
    // The union of the children's boxes, found recursively: words spanning x 10 to 40 and 45 to 80
    // give left 10 and width 70. Children without an area are skipped, or they would pull the
    // edges towards them.
    int left = 0, top = 0, right = 0, bottom = 0;
    bool any = false;
    for (size_t i = 0; i < element.get_children_count(); ++i) {
        const litehtml::position part = placementOf(*element.get_child(static_cast<int>(i)));
        if (part.width <= 0 || part.height <= 0)
            continue;
        left = any ? std::min(left, part.x) : part.x;
        top = any ? std::min(top, part.y) : part.y;
        right = any ? std::max(right, part.x + part.width) : part.x + part.width;
        bottom = any ? std::max(bottom, part.y + part.height) : part.y + part.height;
        any = true;
    }
    return any ? litehtml::position(left, top, right - left, bottom - top) : place;
}

} // namespace

std::optional<CGRect> UIWebView::frameOfLink(const std::string& text) const {
    if (!m_page || !m_page->document || !m_page->document->root())
        return std::nullopt;
    for (const auto& link : m_page->document->root()->select_all("a")) {
        std::string shown;
        link->get_text(shown);
        if (shown != text)
            continue;
        const litehtml::position place = placementOf(*link);
        // Page units become content points through the scale (x 200 at scale 0.5 is 100), and the
        // conversion to this view then takes the scrolling into account.
        const CGRect inContent = CGRectMake(place.x * m_pageScale, place.y * m_pageScale,
                                            place.width * m_pageScale, place.height * m_pageScale);
        return m_scrollView->convertRectToView(inContent, this);
    }
    return std::nullopt;
}

std::string UIWebView::documentTitle() const {
    return m_page ? m_page->title : std::string();
}

void UIWebView::loadRequest(const NSURLRequest& request) {
    navigate(request.URL, UIWebViewNavigationType::Other, HistoryMove::Push, 0, false);
}

void UIWebView::reload() {
    // A page shown is reloaded in its own history entry. Without a page nothing has entered the
    // history yet, so the last request is pushed.
    if (m_page)
        navigate(m_page->url, UIWebViewNavigationType::Reload, HistoryMove::Stay, 0, false);
    else if (!m_lastRequest.URL.empty())
        navigate(m_lastRequest.URL, UIWebViewNavigationType::Reload, HistoryMove::Push, 0, false);
}

void UIWebView::stopLoading() {
    cancelLoad();
}

// The index is passed as a target and moves only when the page is installed: going back from entry
// 2 asks for 1, and a failure leaves 2 current.
void UIWebView::goBack() {
    if (canGoBack())
        navigate(m_history[static_cast<size_t>(m_historyIndex - 1)], UIWebViewNavigationType::BackForward,
                 HistoryMove::To, m_historyIndex - 1, false);
}

void UIWebView::goForward() {
    if (canGoForward())
        navigate(m_history[static_cast<size_t>(m_historyIndex + 1)], UIWebViewNavigationType::BackForward,
                 HistoryMove::To, m_historyIndex + 1, false);
}

void UIWebView::setScalesPageToFit(bool on) {
    m_scalesPageToFit = on;
    relayout();
}

std::string UIWebView::stringByEvaluatingJavaScriptFromString(const std::string& script) {
    if (!m_page || !m_page->script)
        return {};
    // The script can lead to delegate calls that release the last outside reference to this view.
    auto keep = shared_from_this();
    return m_page->script->evaluate(script);
}

bool UIWebView::decide(const std::string& url, UIWebViewNavigationType type) {
    auto delegate = m_delegate.lock();
    return !delegate || delegate->shouldStartLoadWithRequest(*this, NSURLRequest::requestWithURL(url), type);
}

// The delegate is asked before anything is touched, so a refusal leaves the running load and the
// page as they are. fromPage marks links and script requests, to which the file rule below
// applies.
void UIWebView::navigate(const std::string& url, UIWebViewNavigationType type, HistoryMove move,
                         long historyTarget, bool fromPage) {
    auto keep = shared_from_this();
    if (!decide(url, type))
        return;
    if (fromPage && m_page && WebPage::isHttpUrl(m_page->url) && WebPage::isFileUrl(url)) {
        platform::WebViewLog::write("refused a file address from a web page: " + url);
        cancelLoad();
        if (auto delegate = m_delegate.lock())
            delegate->didFailLoadWithError(*this, NSError::make(kURLErrorDomain, kNoPermissionsToReadFile,
                                                                "a web page may not open a file"));
        return;
    }
    cancelLoad();
    auto load = std::make_shared<Load>();
    load->id = m_nextLoadId++;
    load->url = url;
    load->type = type;
    load->move = move;
    load->historyTarget = historyTarget;
    startLoad(load);
}

void UIWebView::startLoad(std::shared_ptr<Load> load) {
    // Set before the delegate hears of the start, so isLoading and request already describe this
    // load inside the callback.
    m_load = load;
    m_lastRequest = NSURLRequest::requestWithURL(load->url);
    if (auto delegate = m_delegate.lock())
        delegate->webViewDidStartLoad(*this);
    // The delegate may have stopped this load or begun another one in that call.
    if (m_load != load)
        return;
    if (!WebPage::isHttpUrl(load->url) && !WebPage::isFileUrl(load->url)) {
        fail(load, NSError::make(kURLErrorDomain, kUnsupportedURL, "unsupported URL"));
        return;
    }
    fetch(load);
}

void UIWebView::fetch(const std::shared_ptr<Load>& load) {
    std::weak_ptr<UIResponder> weak = weak_from_this();
    if (WebPage::isFileUrl(load->url)) {
        std::string path = WebPage::filePath(load->url);
        DispatchQueue::global()->async([weak, load, path] {
            std::optional<std::string> bytes;
            if (FILE* file = std::fopen(path.c_str(), "rb")) {
                // One byte more than the limit is asked for, so an oversized file shows itself:
                // exactly kMaxBytes bytes are accepted, while kMaxBytes + 1 leave bytes empty and
                // end in the same error as a file that cannot be opened.
                std::string read(WebPage::kMaxBytes + 1, '\0');
                read.resize(std::fread(read.data(), 1, read.size(), file));
                std::fclose(file);
                if (read.size() <= WebPage::kMaxBytes)
                    bytes = std::move(read);
            }
            DispatchQueue::main()->async([weak, load, bytes] {
                auto self = std::static_pointer_cast<UIWebView>(weak.lock());
                if (!self || self->m_load != load)
                    return;
                if (!bytes)
                    self->fail(load,
                               NSError::make(kURLErrorDomain, kFileDoesNotExist, "the file cannot be read"));
                else
                    self->received(load, *bytes, "text/html");
            });
        });
        return;
    }
    platform::HttpTransfer transfer(load->url);
    transfer.maxBodyBytes = WebPage::kMaxBytes;
    // The HTTP client follows up to five redirects itself, to http and https only.
    transfer.followRedirects = true;
    auto started =
        platform::HttpClient::shared().start(transfer, [weak, load](const platform::HttpResult& result) {
            auto self = std::static_pointer_cast<UIWebView>(weak.lock());
            if (!self || self->m_load != load)
                return;
            if (result.error) {
                self->fail(load, *result.error);
                return;
            }
            const auto& response = result.response;
            self->received(load, response.body, response.contentType);
        });
    // The worker's cancel handle and the transfer's are one: keep the transfer's.
    load->request = started;
}

void UIWebView::received(const std::shared_ptr<Load>& load, const std::string& body,
                         const std::string& contentType) {
    // Read here, on the main queue, because the build runs elsewhere. A width of 320.4 gives 320,
    // and a view without a width still gives 1.
    int width = std::max(1, static_cast<int>(std::lround(bounds().size.width)));
    std::weak_ptr<UIResponder> weak = weak_from_this();
    DispatchQueue::global()->async([weak, load, body, contentType, width] {
        auto page = WebPage::build(load->url, body, contentType, width, *load->request);
        DispatchQueue::main()->async([weak, load, page] {
            auto self = std::static_pointer_cast<UIWebView>(weak.lock());
            if (!self || self->m_load != load)
                return;
            if (page->error.empty())
                self->install(load, page);
            else
                self->fail(load, NSError::make(kURLErrorDomain, kCannotParseResponse, page->error));
        });
    });
}

void UIWebView::install(const std::shared_ptr<Load>& load, std::shared_ptr<WebPage> page) {
    auto keep = shared_from_this();
    // Cleared first: the document has arrived, so a navigation begun by its scripts or by the
    // delegate does not report this load as cancelled.
    m_load.reset();
    for (auto& operation : m_imageLoads)
        operation->cancel();
    m_imageLoads.clear();
    if (m_page && m_page->script)
        m_page->script->close();
    // Requests left by the old page must not be resolved against the new one.
    m_navigations.clear();

    switch (load->move) {
    case HistoryMove::Push:
        // Drops the forward entries: with a, b, c and index 0, pushing d leaves a, d and index 1.
        // In an empty history the index is -1, so the size becomes 0.
        m_history.resize(static_cast<size_t>(m_historyIndex + 1));
        m_history.push_back(load->url);
        m_historyIndex = static_cast<long>(m_history.size()) - 1;
        break;
    case HistoryMove::Stay:
        if (m_historyIndex < 0) {
            m_history.push_back(load->url);
            m_historyIndex = 0;
        } else {
            m_history[static_cast<size_t>(m_historyIndex)] = load->url;
        }
        break;
    case HistoryMove::To:
        // Entries after the target are kept, so going forward still works after going back.
        m_historyIndex = std::clamp<long>(load->historyTarget, 0, static_cast<long>(m_history.size()) - 1);
        m_history[static_cast<size_t>(m_historyIndex)] = load->url;
        break;
    }

    m_page = std::move(page);
    m_page->container->onAnchorClick = [this](const std::string& href) { anchorClicked(href); };
    m_page->script = platform::WebScriptContext::create(*this);
    m_scrollView->setContentOffset({0, 0});
    relayout();

    // While this is set, scriptRunDidEnd does not drain, so a navigation asked for by a script
    // waits until the finish of this document has been reported.
    m_installing = true;
    runScripts();
    m_installing = false;
    if (auto delegate = m_delegate.lock())
        delegate->webViewDidFinishLoad(*this);
    // Pictures start after the finish is reported, so the finish does not wait for them.
    loadImages();
    drainNavigations();
}

// Takes the load by value because cancelLoad passes m_load itself, and the reset would empty a
// reference to it. m_load is cleared before the delegate is called, so a load the delegate starts
// there stays in place.
void UIWebView::fail(std::shared_ptr<Load> load, const NSError& error) {
    auto keep = shared_from_this();
    if (m_load == load)
        m_load.reset();
    load->request->cancel();
    if (auto delegate = m_delegate.lock())
        delegate->didFailLoadWithError(*this, error);
}

void UIWebView::cancelLoad() {
    if (!m_load)
        return;
    fail(m_load, NSError::make(kURLErrorDomain, kCancelledCode, "cancelled"));
}

void UIWebView::runScripts() {
    if (!m_page || !m_page->script)
        return;
    // Held locally so that the scripts being walked through stay alive if the page is replaced
    // during a run; the check after each run then skips the rest, onload included.
    auto page = m_page;
    int inlineCount = 0;
    for (const auto& source : page->scripts) {
        std::string origin =
            source.src.empty() ? "inline script " + std::to_string(++inlineCount) : source.src;
        page->script->run(source.text, origin);
        if (m_page != page)
            return;
    }
    page->script->runOnload();
}

void UIWebView::loadImages() {
    if (!m_page)
        return;
    auto page = m_page;
    std::weak_ptr<UIResponder> weak = weak_from_this();
    for (const std::string& url : page->container->requestedImages()) {
        if (page->container->hasImage(url))
            continue;
        if (WebPage::isFileUrl(url)) {
            if (WebPage::isFileUrl(page->url))
                if (auto image = UIImage::imageWithContentsOfFile(WebPage::filePath(url)))
                    page->container->setImage(url, image);
            continue;
        }
        if (!WebPage::isHttpUrl(url))
            continue;
        m_imageLoads.push_back(platform::WebImageDownloader::sharedDownloader().downloadImageWithURL(
            url, 0, nullptr,
            [weak, page, url](const std::shared_ptr<UIImage>& image, const std::string&, const NSErrorPtr&) {
                auto self = std::static_pointer_cast<UIWebView>(weak.lock());
                if (!image)
                    return;
                // Kept in memory only: the next page asking for it lays it out at once.
                platform::WebImageCache::sharedImageCache().storeImage(image, {}, url, true, false);
                if (!self || self->m_page != page)
                    return;
                page->container->setImage(url, image);
                self->m_picturesArrived = true;
                // Layout waits for layoutSubviews, so three pictures arriving before it cost one
                // page layout instead of three.
                self->setNeedsLayout();
            }));
    }
    relayout();
}

void UIWebView::relayout() {
    if (!m_page || !m_page->document) {
        m_scrollView->setContentSize(bounds().size);
        m_documentView->setPage(nullptr, 1);
        m_documentView->followVisibleRect(m_scrollView->bounds());
        return;
    }
    int width = std::max(1, static_cast<int>(std::lround(bounds().size.width)));
    if (width != m_page->layoutWidth)
        m_page->layout(width);
    m_pageScale = 1;
    // Only shrinks: content 640 wide in a view of 320 gets scale 0.5, and a height of 2000 becomes
    // 1000. Narrower content keeps 1.
    if (m_scalesPageToFit && m_page->contentWidth > width)
        m_pageScale = static_cast<double>(width) / m_page->contentWidth;
    m_scrollView->setContentSize({m_page->contentWidth * m_pageScale, m_page->contentHeight * m_pageScale});
    m_documentView->setPage(m_page, m_pageScale);
    m_documentView->followVisibleRect(m_scrollView->bounds());
}

void UIWebView::tapped(CGPoint point) {
    if (!m_page || !m_page->document)
        return;
    auto keep = shared_from_this();
    auto page = m_page;
    int x = static_cast<int>(std::lround(point.x));
    int y = static_cast<int>(std::lround(point.y));
    // Climbs from the element under the point to its ancestors and runs only the nearest non-empty
    // onclick; handlers further out are not run.
    for (auto element = page->document->root() ? page->document->root()->get_element_by_point(x, y, x, y)
                                               : nullptr;
         element; element = element->parent()) {
        const char* onclick = element->get_attr("onclick");
        if (onclick && *onclick) {
            if (page->script)
                page->script->run(onclick, "onclick");
            break;
        }
    }
    if (m_page != page)
        return;
    litehtml::position::vector redraw;
    // A press and a release at the same point make up a click for litehtml, which reports a hit
    // link through onAnchorClick. This follows an onclick whatever it returned, unless the page
    // was replaced.
    page->document->on_lbutton_down(x, y, x, y, redraw);
    page->document->on_lbutton_up(x, y, x, y, redraw);
}

void UIWebView::anchorClicked(const std::string& href) {
    if (!m_page)
        return;
    if (startsWithNoCase(href, "javascript:")) {
        // 11 is the length of "javascript:", so "javascript:say%28%29" becomes say%28%29 and,
        // unescaped, say(). Text that cannot be unescaped runs as it stands. Such links are not
        // put to the delegate.
        std::string code = href.substr(11);
        code = platform::PercentEscapes::unescape(code).value_or(code);
        if (m_page->script)
            m_page->script->run(code, "javascript: link");
        return;
    }
    navigate(m_page->container->resolve(href), UIWebViewNavigationType::LinkClicked, HistoryMove::Push, 0,
             true);
}

std::string UIWebView::scriptDocumentTitle() {
    return m_page ? m_page->title : std::string();
}

void UIWebView::scriptSetDocumentTitle(const std::string& title) {
    if (m_page)
        m_page->title = title;
}

std::string UIWebView::scriptLocationHref() {
    return m_page ? m_page->url : std::string();
}

void UIWebView::scriptRequestNavigation(const std::string& url, bool reload) {
    // Only queued, as the script asking is still running in the page that the navigation would
    // replace.
    m_navigations.push_back({url, reload});
}

void UIWebView::scriptLog(const std::string& line) {
    platform::WebViewLog::write(line);
}

void UIWebView::scriptRunDidEnd() {
    if (!m_installing)
        drainNavigations();
}

void UIWebView::drainNavigations() {
    // A javascript: address runs code from this loop, and the end of that run can call this method
    // again; the inner call returns here, and the loop takes up whatever the code queued.
    if (m_draining)
        return;
    auto keep = shared_from_this();
    m_draining = true;
    // Entries go through navigate in turn, so of two web addresses that the delegate allows, the
    // first load is started and then cancelled by the second.
    while (!m_navigations.empty() && m_page) {
        PendingNavigation next = m_navigations.front();
        m_navigations.pop_front();
        if (next.reload) {
            navigate(m_page->url, UIWebViewNavigationType::Reload, HistoryMove::Stay, 0, true);
        } else if (startsWithNoCase(next.url, "javascript:")) {
            anchorClicked(next.url);
        } else {
            navigate(m_page->container->resolve(next.url), UIWebViewNavigationType::Other, HistoryMove::Push,
                     0, true);
        }
    }
    m_draining = false;
}
