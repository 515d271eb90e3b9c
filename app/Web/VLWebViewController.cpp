/*
 * Builds a screen around a VLWebView with a bar of page buttons, and carries out the page commands
 * that reach into the rest of the app. setUp creates everything and starts the load;
 * webViewDidFinishLoad then updates the back and forward buttons. Commands that VLWebView does not
 * run itself arrive in webViewRunActionWithParam, where "jsCallNative" brings a JSON object with
 * an action of its own. Share data waits in m_shareInfoDic and m_shareImage until the user picks a
 * target on the sheet, while login data goes back by calling a function in the page.
 */
#include "app/Web/VLWebViewController.h"

#include "app/Main/VLMainViewController.h"
#include "app/VLAppDelegate.h"
#include "app/neighbours/IPersonHomePageViewController.h"
#include "app/neighbours/IShareManager.h"
#include "app/neighbours/VLNeighbours.h"
#include "base/ServiceProfile.h"
#include "base/Tools/GlobalFunctions.h"
#include "base/Tools/VLLog.h"
#include "base/Tools/VLUmengManager.h"
#include "base/VLColorConfig.h"
#include "base/account/LoginManager.h"
#include "base/alert/VLAlertView.h"
#include "base/category/NSJSONSerialization.h"
#include "platform/graphics/UIImage.h"
#include "platform/graphics/UIScreen.h"
#include "platform/net/WebImageDownloader.h"
#include "platform/net/WebImageOperation.h"
#include "platform/system/QQApiInterface.h"
#include "platform/system/WXApi.h"
#include "platform/ui/UIAlertView.h"
#include "platform/ui/UIButton.h"
#include "platform/ui/UILabel.h"
#include "platform/ui/UINavigationController.h"
#include "ui/Common/Category/RectFunctions.h"
#include "ui/Common/Views/VLShareClientCheck.h"

#include <litehtml/url.h>

#include <algorithm>

namespace {

constexpr const char* kShareKeys[] = {"title", "content", "url",   "imageurl",
                                      "weibo", "qqspace", "wxmsg", "wxdes"};
constexpr int kWebPageContent = 2;
constexpr const char* kQQShareTitle = "澜韵";

// Tolerates odd input: a number becomes its text, so 5 gives "5", while a missing key or a value
// of another type, null included, gives an empty string.
std::string text(const nlohmann::json& object, const char* key) {
    if (!object.is_object() || !object.contains(key))
        return {};
    const auto& value = object[key];
    if (value.is_string())
        return value.get<std::string>();
    if (value.is_number())
        return value.dump();
    return {};
}

std::string entry(const std::map<std::string, std::string>& map, const std::string& key) {
    auto found = map.find(key);
    return found == map.end() ? std::string() : found->second;
}

double screenHeight() {
    return UIScreen::mainScreen().bounds().size.height;
}

std::shared_ptr<UIButton> barButton(CGRect frame, const std::string& normal, const std::string& down,
                                    const std::string& disabled) {
    auto button = UIButton::buttonWithType(UIButtonType::Custom);
    button->setFrame(frame);
    button->setImage(UIImage::imageNamed(normal), UIControlStateNormal);
    button->setImage(UIImage::imageNamed(down), UIControlStateHighlighted);
    if (!disabled.empty())
        button->setImage(UIImage::imageNamed(disabled), UIControlStateDisabled);
    return button;
}

} // namespace

std::shared_ptr<VLWebViewController> VLWebViewController::initWithUrl(const std::string& url) {
    return initWithUrl(url, std::nullopt);
}

std::shared_ptr<VLWebViewController>
VLWebViewController::initWithUrl(const std::string& url, const std::optional<std::string>& title) {
    std::shared_ptr<VLWebViewController> screen(new VLWebViewController());
    screen->setUp(url, title);
    return screen;
}

// The order matters. The delegate is set and the bottom buttons exist before loadUrl, because
// webViewDidFinishLoad uses both buttons without a null check.
void VLWebViewController::setUp(const std::string& url, const std::optional<std::string>& title) {
    view()->setBackgroundColor(UIColor::whiteColor());
    // The view may bounce, is not opaque and has no loading panel, so a page's "showloading"
    // command brings up no panel on this screen.
    m_webView = VLWebView::create(
        CGRectMake(0, kNavBarHeight, screenWidth(), screenHeight() - kNavBarHeight - kBottomBarHeight), true,
        false, false);
    m_webView->setIdWebDelegate(std::dynamic_pointer_cast<VLWebViewDelegate>(shared_from_this()));
    addBackUpBtn();
    initBottomView();
    view()->addSubview(m_webView);
    if (title)
        setNavBarTitle(*title);
    m_webView->loadUrl(url);
}

void VLWebViewController::initBottomView() {
    m_bottomView = std::make_shared<UIView>(RectInsideBottom(view()->bounds(), kBottomBarHeight, 0));
    auto line = std::make_shared<UILabel>(CGRectMake(0, 0, screenWidth(), 2));
    line->setBackgroundColor(VLColorConfig::colorWithNormalRed());
    m_bottomView->addSubview(line);

    m_backBtn = barButton(CGRectMake(20, 5, 43, 43), "backBtn.png", "backBtnDown.png", "backBtnEnable.png");
    m_backBtn->addTarget(
        this, [this](UIControl&, UIEvent*) { onBack(); }, UIControlEventTouchUpInside);
    // There is no history before the first page; webViewDidFinishLoad enables the button once
    // there is.
    m_backBtn->setEnabled(false);
    m_bottomView->addSubview(m_backBtn);

    m_forwardBtn =
        barButton(CGRectMake(90, 5, 43, 43), "forwardBtn.png", "forwardBtnDown.png", "forwardBtnEnable.png");
    m_forwardBtn->addTarget(
        this, [this](UIControl&, UIEvent*) { goForward(); }, UIControlEventTouchUpInside);
    m_forwardBtn->setEnabled(false);
    m_bottomView->addSubview(m_forwardBtn);

    m_refreshBtn =
        barButton(CGRectMake(screenWidth() - 75, 5, 60, 43), "refreshBtn", "refreshBtnDown.png", "");
    m_refreshBtn->addTarget(
        this, [this](UIControl&, UIEvent*) { onRefresh(); }, UIControlEventTouchUpInside);
    m_bottomView->addSubview(m_refreshBtn);
    view()->addSubview(m_bottomView);
}

// Hiding the bar gives its 50 points of height to the web view, and showing it takes them back.
void VLWebViewController::hideBottomView(bool hidden) {
    m_bottomView->setHidden(hidden);
    double height = screenHeight() - kNavBarHeight - (hidden ? 0 : kBottomBarHeight);
    m_webView->setFrame(CGRectMake(0, kNavBarHeight, screenWidth(), height));
}

void VLWebViewController::onBack() {
    if (m_webView->canGoBack())
        m_webView->goBack();
}

void VLWebViewController::goForward() {
    if (m_webView->canGoForward())
        m_webView->goForward();
}

void VLWebViewController::onRefresh() {
    m_webView->reload();
}

// Runs after failures as well as successes; the result is ignored because only the history decides
// the buttons.
void VLWebViewController::webViewDidFinishLoad(VLWebView&, bool) {
    m_backBtn->setEnabled(m_webView->canGoBack());
    m_forwardBtn->setEnabled(m_webView->canGoForward());
}

void VLWebViewController::webViewRunActionWithParam(VLWebView&, const std::string& action,
                                                    const std::map<std::string, std::string>& parameter) {
    if (action == "pageTitle") {
        setNavBarTitle(entry(parameter, "text"));
    } else if (action == "workDetail") {
        VLUmengManager::setPlayUmengType(10);
        // Only the leading number is kept: "12ab" gives 12, and a missing or non-numeric value
        // gives 0, so the play centre receives the text of a number in any case.
        long kid = std::strtol(entry(parameter, "kid").c_str(), nullptr, 10);
        if (auto main = VLAppDelegate::mainViewController())
            main->showPlayCenterViewControllerWithWid(std::to_string(kid));
    } else if (action == "userCenter") {
        auto home = VLNeighbours::shared().makePersonHomePageViewController();
        if (auto page = std::dynamic_pointer_cast<IPersonHomePageViewController>(home))
            page->loadDataWithUID(entry(parameter, "uid"), std::nullopt);
        if (auto navigation = navigationController())
            navigation->pushViewController(home, true);
    } else if (action == "jsCallNative") {
        runNativeCall(entry(parameter, "param"));
    }
}

// Expects JSON text such as {"action":"control_isLogin"}. Text that does not parse, a value that
// is not an object and an unknown action are dropped without an answer to the page.
void VLWebViewController::runNativeCall(const std::string& param) {
    auto parsed = NSJSONSerialization::ObjectWithString(param);
    if (!parsed.value || !parsed.value->is_object())
        return;
    std::string action = text(*parsed.value, "action");
    if (action == "control_share")
        takeShareData(*parsed.value);
    else if (action == "control_isLogin")
        answerLogin();
}

void VLWebViewController::takeShareData(const nlohmann::json& data) {
    std::map<std::string, std::string> info;
    // Each key gets an entry, empty if the page left it out, so the map is no longer empty
    // afterwards and the share methods find the names they read. "imageurl" is stored as
    // "imageUrl", the spelling shareToQQ uses.
    for (const char* key : kShareKeys)
        info[std::string(key) == "imageurl" ? "imageUrl" : key] = text(data, key);
    const std::string imageUrl = info["imageUrl"];
    if (!imageUrl.empty()) {
        // The download can finish after the screen is gone, so its callback must not own the
        // screen.
        std::weak_ptr<UIResponder> weak = weak_from_this();
        platform::WebImageDownloader::sharedDownloader().downloadImageWithURL(
            imageUrl, platform::kWebImageHighPriority, nullptr,
            [weak](const std::shared_ptr<UIImage>& image, const std::string&, const NSErrorPtr&) {
                auto self = std::dynamic_pointer_cast<VLWebViewController>(weak.lock());
                if (self && image)
                    self->m_shareImage = image;
            });
    }
    m_shareInfoDic = std::move(info);
    // The sheet opens without waiting for the picture, which shareToWeiXin and shareToWeiBo read
    // only once a target is picked.
    shareBtnClick();
}

// The login data goes only to the service's own pages: a page of another
// host (a link from a message, an address handed in from outside) must not
// learn the user's session.
bool VLWebViewController::pageIsOnServiceHost() const {
    // Looks at the page's current request, not the address the screen was opened with, as the user
    // may have followed links since.
    litehtml::url address(m_webView->pWebView()->request().URL);
    std::string host = address.authority();
    if (size_t at = host.rfind('@'); at != std::string::npos)
        host = host.substr(at + 1);
    // A bracketed address such as "[::1]" contains colons itself, so it is not cut and keeps a
    // port if it has one.
    if (!host.empty() && host.front() != '[')
        host = host.substr(0, host.find(':'));
    std::transform(host.begin(), host.end(), host.begin(), [](unsigned char c) { return std::tolower(c); });
    const auto& roles = ServiceProfile::current()->json()["roles"];
    if (host.empty() || !roles.is_object())
        return false;
    // The whole host must equal that of a role, so a subdomain of it does not match. The
    // configured host is compared as written and can match only in lower case.
    for (const auto& [role, entry] : roles.items())
        if (entry.is_object() && entry.contains("host") && entry["host"].is_string() &&
            entry["host"].get<std::string>() == host)
            return true;
    return false;
}

// The host is checked first, so a page of another host neither gets an answer nor brings up the
// login question. If the user is logged out, the page is told nothing and has to ask again after
// the login.
void VLWebViewController::answerLogin() {
    if (!pageIsOnServiceHost()) {
        VLLOG("control_isLogin from a page outside the service: %@", m_webView->pWebView()->request().URL);
        return;
    }
    if (!checkLoginState())
        return;
    auto& login = LoginManager::defaultManager();
    nlohmann::json info = {{"uid", login.getUID()},
                           {"sid", login.getSID()},
                           {"uname", login.getNickName()},
                           {"picurl", login.getPicUrl()}};
    m_webView->executeJavaScriptFunc("feedback_isLogin", NSJSONSerialization::jsonStringWithObject(info));
}

// Returns at once: false means the question is now on screen, not that the user refused. Button 1
// opens the login screen later, if this screen still exists and has a navigation controller.
bool VLWebViewController::checkLoginState() {
    if (LoginManager::defaultManager().isLogin())
        return true;
    std::weak_ptr<UIResponder> weak = weak_from_this();
    VLAlertView::shareAlertView().showChoiceAlert("您还没有登录，现在去登录?", [weak](long button) {
        auto self = std::dynamic_pointer_cast<VLWebViewController>(weak.lock());
        if (button != 1 || !self)
            return;
        if (auto navigation = self->navigationController())
            navigation->pushViewController(VLNeighbours::shared().makeLoginViewController(), true);
    });
    return false;
}

// May open before the page has sent share data; a pick then ends at the empty-map check in the
// share methods.
void VLWebViewController::shareBtnClick() {
    auto sheet = std::make_shared<VLActionSheet>(CGRectZero, 2);
    sheet->setTag(kShareSheetTag);
    sheet->setDelegate(std::dynamic_pointer_cast<VLActionSheetDelegate>(shared_from_this()));
    // The position in these lists is the index didSelectItem switches on, so both lists and the
    // switch must keep the same order.
    sheet->setContentWithImageArray({"weixinShare", "weixinFriendsShare", "qqFriend", "qqZone", "sinaShare"},
                                    {"微信好友", "微信朋友圈", "QQ好友", "QQ空间", "新浪微博"});
    sheet->showInView(view());
}

void VLWebViewController::didSelectItem(VLActionSheet& sheet, long index) {
    if (sheet.tag() != kShareSheetTag || !VLShareClientCheck::check(index))
        return;
    switch (index) {
    // Items 0 and 1 share one method, as do 2 and 3, and the index selects the variant: 0 is a
    // WeChat friend, 3 is the QQ zone.
    case 0:
    case 1:
        shareToWeiXin(index == 0);
        break;
    case 2:
    case 3:
        shareToQQ(index == 3);
        break;
    case 4:
        shareToWeiBo();
        break;
    default:
        break;
    }
}

void VLWebViewController::shareToWeiXin(bool toFriends) {
    if (m_shareInfoDic.empty())
        return;
    // A friend share sends "title" and "wxmsg", the other "wxmsg" and "wxdes" in the same two
    // places. Bracket lookups would insert missing keys, but takeShareData has already filled
    // these.
    auto& info = m_shareInfoDic;
    VLNeighbours::shared().shareManager()->shareWeiXinInAPP(
        kWebPageContent, toFriends ? info["title"] : info["wxmsg"], info["url"], info["url"],
        toFriends ? info["wxmsg"] : info["wxdes"], m_shareImage, toFriends, [](bool) {});
}

void VLWebViewController::shareToQQ(bool toZone) {
    if (m_shareInfoDic.empty())
        return;
    // Passes the picture's address instead of the downloaded image, so this share does not depend
    // on the download having finished.
    auto& info = m_shareInfoDic;
    VLNeighbours::shared().shareManager()->shareQQInAPP(kWebPageContent, kQQShareTitle, info["url"],
                                                        toZone ? info["qqspace"] : info["weibo"],
                                                        info["imageUrl"], toZone, [](bool) {});
}

void VLWebViewController::shareToWeiBo() {
    if (m_shareInfoDic.empty())
        return;
    // The logo is used as long as no picture has arrived.
    auto image = m_shareImage ? m_shareImage : UIImage::imageNamed("logo");
    VLNeighbours::shared().shareManager()->shareWeiBoInAPPWithText(
        m_shareInfoDic["weibo"] + " " + m_shareInfoDic["url"], image, [](bool success) {
            if (!success)
                VLLOG("分享失败!");
        });
}
