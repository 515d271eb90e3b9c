/*
 * Turns the bytes of an address into a laid-out page and reads the texts it links. build() decodes
 * the bytes, starts a preloader on the links found in them, lets litehtml parse with a fetch that
 * asks the preloader first, then fills in script sources and does the first layout. Only a page
 * that is itself a file may read file addresses. layout() can be repeated on the finished page.
 */
#include "platform/net/WebPage.h"

#include "platform/foundation/PercentEscapes.h"
#include "platform/net/HttpClient.h"
#include "platform/net/WebImageCache.h"
#include "platform/net/WebPreloader.h"
#include "platform/net/WebScriptContext.h"
#include "platform/net/WebStyleComments.h"
#include "platform/net/WebTextDecoder.h"

#include <algorithm>
#include <exception>
#include <fstream>

namespace platform {

namespace {

std::string lowerScheme(const std::string& url) {
    std::string scheme = url.substr(0, url.find(':'));
    std::transform(scheme.begin(), scheme.end(), scheme.begin(), [](unsigned char c) { return std::tolower(c); });
    return scheme;
}

std::optional<std::string> readFile(const std::string& path) {
    std::ifstream file(path, std::ios::binary);
    if (!file)
        return std::nullopt;
    std::string bytes;
    // One byte more than the limit is asked for: a file of exactly kMaxBytes passes, while a
    // longer one fills the extra byte and is refused without reading the rest.
    bytes.resize(WebPage::kMaxBytes + 1);
    file.read(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    bytes.resize(static_cast<size_t>(file.gcount()));
    if (bytes.size() > WebPage::kMaxBytes)
        return std::nullopt;
    return bytes;
}

} // namespace

WebPage::~WebPage() {
    // The context may be held elsewhere too, so its timers are stopped here rather than left to
    // the reset.
    if (script)
        script->close();
    script.reset();
    document.reset();
}

bool WebPage::isFileUrl(const std::string& url) {
    return lowerScheme(url) == "file";
}

bool WebPage::isHttpUrl(const std::string& url) {
    std::string scheme = lowerScheme(url);
    return scheme == "http" || scheme == "https";
}

std::string WebPage::filePath(const std::string& url) {
    std::string rest = url.substr(url.find(':') + 1);
    if (rest.rfind("//", 0) == 0) {
        rest = rest.substr(2);
        size_t slash = rest.find('/');
        rest = slash == std::string::npos ? "/" : rest.substr(slash);
    }
    rest = rest.substr(0, rest.find_first_of("?#"));
    // Unescaping follows the cut, so an escaped "?" or "#" stays part of the name. Text that
    // cannot be unescaped is used as it stands.
    return PercentEscapes::unescape(rest).value_or(rest);
}

std::optional<std::string> WebPage::fetchText(const std::string& url, bool allowFile, const HttpRequest& cancel) {
    if (cancel.isCancelled())
        return std::nullopt;
    if (isFileUrl(url)) {
        if (!allowFile)
            return std::nullopt;
        auto bytes = readFile(filePath(url));
        if (!bytes)
            return std::nullopt;
        return WebTextDecoder::toUtf8(*bytes, WebTextDecoder::declaredCharset({}, *bytes));
    }
    if (!isHttpUrl(url))
        return std::nullopt;
    HttpTransfer transfer(url);
    transfer.followRedirects = true;
    transfer.maxBodyBytes = kMaxBytes;
    HttpResult result = HttpClient::shared().perform(transfer, cancel);
    if (result.error || result.response.status >= 400)
        return std::nullopt;
    const std::string& body = result.response.body;
    return WebTextDecoder::toUtf8(body, WebTextDecoder::declaredCharset(result.response.contentType, body));
}

std::shared_ptr<WebPage> WebPage::build(const std::string& url, const std::string& bytes,
                                        const std::string& contentType, int width, const HttpRequest& cancel) {
    auto page = std::make_shared<WebPage>();
    page->url = url;
    bool allowFile = isFileUrl(url);
    std::string text = WebTextDecoder::toUtf8(bytes, WebTextDecoder::declaredCharset(contentType, bytes));
    // Workers use cancel by reference; that holds because the preloader's destructor waits for
    // them before this call is over.
    WebPreloader preloader([allowFile, &cancel](const std::string& address) {
        return fetchText(address, allowFile, cancel);
    });
    preloader.start(WebPreloader::subresourcesOf(text, url));
    auto fetch = [&preloader, allowFile, &cancel](const std::string& address) {
        // The outer optional is empty for an address that was not preloaded. A preloaded fetch
        // that failed gives an empty inner one, which is returned as it is, so the failure is not
        // tried a second time.
        if (auto preloaded = preloader.take(address))
            return *preloaded;
        return fetchText(address, allowFile, cancel);
    };
    page->container = std::make_shared<WebDocumentContainer>(url, width, fetch);
    // The layout engine throws on some malformed style sheets (a media query
    // it cannot read): the page then has no document and says why.
    try {
        page->document = litehtml::document::createFromUTF8(WebStyleComments::stripInStyleElements(text).c_str(),
                                                            page->container.get(),
                                                            &WebDocumentContainer::sharedContext());
    } catch (const std::exception& error) {
        page->document = nullptr;
        page->error = std::string("the page cannot be read: ") + error.what();
    }
    // The fetch refers to the preloader in this stack frame, while the container lives on with the
    // page, so it must be dropped before returning.
    page->container->setStylesheetFetch({});
    page->title = page->container->caption();
    page->scripts = page->container->scripts();
    // A source that cannot be fetched becomes empty text, so the script keeps its place in the
    // order.
    for (WebScriptSource& source : page->scripts)
        if (!source.src.empty())
            source.text = fetch(source.src).value_or("");
    if (page->document) {
        page->takeCachedPictures();
        page->layout(width);
    }
    return page;
}

void WebPage::takeCachedPictures() {
    auto& cache = WebImageCache::sharedImageCache();
    for (const std::string& address : container->requestedImages())
        if (isHttpUrl(address))
            if (auto image = cache.imageFromMemoryCache(address))
                container->setImage(address, std::move(image));
}

void WebPage::layout(int width) {
    if (!document)
        return;
    layoutWidth = std::max(width, 1);
    container->setViewportWidth(layoutWidth);
    int needed = document->render(layoutWidth);
    // At width 320, a document that needs 500 gets a content width of 500, and one that needs 200
    // still gets 320.
    contentWidth = std::max({needed, document->width(), layoutWidth});
    contentHeight = document->height();
}

} // namespace platform
