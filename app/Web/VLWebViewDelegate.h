#pragma once

#include <map>
#include <string>

class VLWebView;

// What a VLWebView tells the screen that owns it; every method is optional.
class VLWebViewDelegate {
public:
    virtual ~VLWebViewDelegate() = default;
    virtual void webViewDidStartLoad(VLWebView&) {}
    virtual void webViewDidFinishLoad(VLWebView&, bool /*success*/) {}
};

// A delegate that serves bridge commands also implements this. A web view
// whose delegate does not leaves every command alone, its own ones too.
class IVLWebViewActionHandler {
public:
    virtual ~IVLWebViewActionHandler() = default;
    // A bridge command the web view does not serve itself; the parameters are decoded.
    virtual void webViewRunActionWithParam(VLWebView& webView, const std::string& action,
                                           const std::map<std::string, std::string>& parameter) = 0;
};
