#pragma once

#include "platform/net/WebDocumentContainer.h"

#include <litehtml/litehtml.h>

#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace platform {

class HttpRequest;
class WebScriptContext;

// One document as the web view shows it: its address, the parsed and laid
// out tree, its resources and its script heap.
struct WebPage {
    // Pages and their stylesheets and scripts are read up to this size.
    static constexpr size_t kMaxBytes = size_t{8} << 20;

    std::string url;
    std::string title;
    // The container outlives the document, which hands fonts back to it when destroyed.
    std::shared_ptr<WebDocumentContainer> container;
    litehtml::document::ptr document;
    std::vector<WebScriptSource> scripts;
    std::shared_ptr<WebScriptContext> script;
    int layoutWidth = 0;
    int contentWidth = 0;
    int contentHeight = 0;
    // Why the bytes gave no document, when the layout engine gave up on them.
    std::string error;

    ~WebPage();

    // Parses the bytes of url as a page laid out for width points: charset,
    // stylesheets and script sources are fetched on the calling thread, so
    // call it off the main thread. cancel stops the fetches when set.
    static std::shared_ptr<WebPage> build(const std::string& url, const std::string& bytes,
                                          const std::string& contentType, int width, const HttpRequest& cancel);
    // Lays the document out again at width (pictures that arrived change it).
    void layout(int width);
    // Hands the page the pictures it asks for that the app's picture memory
    // cache holds, so that they are laid out at once and never fetched.
    void takeCachedPictures();

    // The text of an http(s) address, or of a file address when allowFile;
    // nothing for a failure, an error status or a body past kMaxBytes.
    static std::optional<std::string> fetchText(const std::string& url, bool allowFile, const HttpRequest& cancel);
    static bool isFileUrl(const std::string& url);
    static bool isHttpUrl(const std::string& url);
    // The local path of a file address, percent escapes undone.
    static std::string filePath(const std::string& url);
};

} // namespace platform
