/*
 * Builds the about screen as its view loads: the web view gets the height left between the
 * navigation bar and the bottom bar, then loads the bundled page through a file URL, so showing
 * the text needs no network.
 */
#include "app/Setting/VLAboutViewController.h"

#include "base/Tools/GlobalFunctions.h"
#include "platform/foundation/Sandbox.h"
#include "platform/net/UIWebView.h"

void VLAboutViewController::viewDidLoad() {
    BaseViewController::viewDidLoad();
    setNavBarTitle("关于祖沃");
    addBackBottomBtn();
    view()->setBackgroundColor(UIColor::whiteColor());
    CGSize size = view()->frame().size;
    m_webView = std::make_shared<UIWebView>(
        CGRectMake(0, kNavBarHeight, size.width, size.height - kNavBarHeight - kBottomBarHeight));
    m_webView->setBackgroundColor(HexColor(0xEDEDED));
    // A bundle without the page shows the empty web view: the load fails quietly.
    m_webView->loadRequest(
        NSURLRequest::requestWithURL("file://" + platform::Sandbox::bundleResources() + "/" + kPageName));
    view()->addSubview(m_webView);
}
