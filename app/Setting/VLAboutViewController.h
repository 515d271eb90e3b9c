#pragma once

#include "app/Base/BaseViewController.h"

#include <memory>

class UIWebView;

// The about page: our own HTML file from the bundle, shown in a web view
// between the screen's bar and its bottom bar. Main thread.
class VLAboutViewController : public BaseViewController {
public:
    static constexpr const char* kPageName = "about.html";

    void viewDidLoad() override;

    const std::shared_ptr<UIWebView>& webView() const { return m_webView; }

private:
    std::shared_ptr<UIWebView> m_webView;
};
