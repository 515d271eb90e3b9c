/*
 * Matches the scheme of an incoming address against the service profile's keys, the bundle's
 * sibling list and two fixed names, then hands the address on or builds a screen from its query.
 * The two kinds of link that open screens are parsed differently: a sibling app's query is decoded
 * as a whole and then split, while the app's own link is split strictly and its event address
 * decoded afterwards. A song launch first closes a take in progress and presents a new navigation;
 * event and play links go through the root navigation and the main screen. No state is kept
 * between calls, so keys, delegates and screens are looked up anew.
 */
#include "app/Links/VLOpenURLRouter.h"

#include "app/Main/VLMainViewController.h"
#include "app/Root/VLBaseNavigationController.h"
#include "app/VLAppDelegate.h"
#include "app/Web/VLGameListWebViewController.h"
#include "app/neighbours/IVLCloseView.h"
#include "app/neighbours/IVLFinishSingViewController.h"
#include "app/neighbours/IVLSingViewController.h"
#include "app/neighbours/VLNeighbours.h"
#include "base/ServiceProfile.h"
#include "base/Tools/StringTools.h"
#include "base/Tools/VLLog.h"
#include "base/category/NSStringExtended.h"
#include "base/model/MySongInfo.h"
#include "http/urlutil/VLLoginUrlUtil.h"
#include "platform/system/NSBundle.h"
#include "platform/system/QQApiInterface.h"
#include "platform/system/TencentOAuth.h"
#include "platform/system/WXApi.h"
#include "platform/system/WeiboSDK.h"
#include "platform/ui/UIApplication.h"
#include "platform/ui/UINavigationController.h"

#include <map>

namespace {

constexpr const char* kOwnScheme = "com.zuvo.belto";
constexpr const char* kPaymentReturnScheme = "alipayBelto";
constexpr const char* kSiblingSchemesKey = "SiblingAppURLSchemes";

std::string constant(const std::string& name) {
    return ServiceProfile::current()->constant(name);
}

// Takes the text before the first colon in its original case, so the comparisons in openURL are
// exact. Without a colon the result is empty, which openURL refuses.
std::string schemeOf(const std::string& url) {
    auto colon = url.find(':');
    return colon == std::string::npos ? std::string() : url.substr(0, colon);
}

// The host of "scheme://host/path?query"; "" when there is none.
std::string hostOf(const std::string& url) {
    auto start = url.find("://");
    if (start == std::string::npos)
        return {};
    start += 3;
    auto end = url.find_first_of("/?#", start);
    return url.substr(start, end == std::string::npos ? std::string::npos : end - start);
}

// The text after "?" up to any "#"; none when the address has no query.
std::optional<std::string> queryOf(const std::string& url) {
    auto mark = url.find('?');
    if (mark == std::string::npos)
        return std::nullopt;
    auto end = url.find('#', mark);
    // For "a?x=1#f" the mark is at 1 and the "#" at 5, so three characters remain: "x=1". An
    // address that ends in "?" gives an empty text rather than none, and strictPairs then refuses
    // it.
    return url.substr(mark + 1, end == std::string::npos ? std::string::npos : end - mark - 1);
}

std::vector<std::string> siblingSchemes() {
    auto info = NSBundle::infoDictionary();
    std::vector<std::string> schemes;
    // A missing key or a value that is no array leaves the list empty, and entries that are not
    // text are passed over.
    if (auto list = info.find(kSiblingSchemesKey); list != info.end() && list->is_array())
        for (const auto& scheme : *list)
            if (scheme.is_string())
                schemes.push_back(scheme.get<std::string>());
    return schemes;
}

// Every piece between "&" must be one key and one value around a single "=";
// otherwise the whole link is refused. Values stay as they arrive.
std::optional<std::map<std::string, std::string>> strictPairs(const std::string& query) {
    std::map<std::string, std::string> pairs;
    size_t start = 0;
    while (true) {
        auto end = query.find('&', start);
        std::string piece = query.substr(start, end == std::string::npos ? std::string::npos : end - start);
        auto equals = piece.find('=');
        // "kid=5&" is refused because the piece after the last "&" is empty and has no "=";
        // "a=b=c" is refused for its second "=". An empty value, as in "kid=", passes.
        if (equals == std::string::npos || piece.find('=', equals + 1) != std::string::npos)
            return std::nullopt;
        // A key that comes twice keeps its last value.
        pairs[piece.substr(0, equals)] = piece.substr(equals + 1);
        if (end == std::string::npos)
            return pairs;
        start = end + 1;
    }
}

// A take in progress is a presented navigation whose first screen is the sing screen.
bool holdsTake(const std::shared_ptr<UIViewController>& controller) {
    auto navigation = std::dynamic_pointer_cast<UINavigationController>(controller);
    if (!navigation)
        return false;
    auto screens = navigation->viewControllers();
    // Only the first screen counts, so a take still matches after its finish screen has been
    // pushed on top.
    return !screens.empty() && std::dynamic_pointer_cast<IVLSingViewController>(screens.front());
}

// Closes a take in progress above the root navigation (its finish screen
// first) and answers the screen that is to present the new one.
std::shared_ptr<UIViewController> presenterAfterClosingTake() {
    // Walks up the chain of presented screens. The result is the screen that presented the take,
    // or the topmost one when there is no take; it is null only without a root navigation.
    std::shared_ptr<UIViewController> current = VLAppDelegate::rootNavController();
    while (current) {
        auto presented = current->presentedViewController();
        if (!presented)
            break;
        if (holdsTake(presented)) {
            auto screens = std::dynamic_pointer_cast<UINavigationController>(presented)->viewControllers();
            if (screens.size() > 1)
                if (auto finish = std::dynamic_pointer_cast<IVLFinishSingViewController>(screens[1]))
                    finish->closeView();
            std::dynamic_pointer_cast<IVLSingViewController>(screens.front())->closeView();
            // Not animated, since the caller presents the new sing screen from this same
            // controller right afterwards.
            current->dismissViewControllerAnimated(false);
            break;
        }
        current = presented;
    }
    return current;
}

} // namespace

std::vector<std::string> VLOpenURLRouter::schemes() {
    // These must stay in step with the comparisons in openURL: a scheme added to one place needs
    // its counterpart in the other.
    std::vector<std::string> schemes{"wb" + constant("weibo_app_key"), "tencent" + constant("qq_app_id"),
                                     constant("wechat_app_id"), kPaymentReturnScheme};
    for (const auto& scheme : siblingSchemes())
        schemes.push_back(scheme);
    schemes.emplace_back(kOwnScheme);
    return schemes;
}

bool VLOpenURLRouter::openURL(UIApplication& application, const std::string& url) {
    const std::string scheme = schemeOf(url);
    if (scheme.empty())
        return false;
    auto shell = VLAppDelegate::appDelegate();
    if (scheme == "wb" + constant("weibo_app_key"))
        return platform::WeiboSDK::handleOpenURL(url, shell ? shell->weiboDelegate() : nullptr);
    if (scheme == "tencent" + constant("qq_app_id")) {
        // One scheme serves two QQ handlers. The share interface sees the address first if a
        // receiver is registered, but its answer is dropped; the login handler's answer is the one
        // returned.
        if (auto receiver = shell ? shell->qqApiInterfaceDelegate() : nullptr)
            platform::QQApiInterface::handleOpenURL(url, receiver);
        return platform::TencentOAuth::HandleOpenURL(url);
    }
    if (scheme == constant("wechat_app_id"))
        return platform::WXApi::handleOpenURL(url, shell ? shell->wxApiDelegate() : nullptr);
    if (scheme == kPaymentReturnScheme) {
        VLNeighbours::shared().handleAlixPayOpenURL(url, &application);
        return true;
    }
    for (const auto& sibling : siblingSchemes())
        if (scheme == sibling)
            return openFromZuvoMusic(queryOf(url).value_or(""));
    if (scheme == kOwnScheme)
        return handleOpenUrl(url);
    return false;
}

bool VLOpenURLRouter::handleOpenURL(const std::string& url) {
    const std::string redirect = VLLoginUrlUtil::defaultManager().weiboRedirectURI();
    // Every text starts with the empty text, so without the first test an unset redirect address
    // would send every link to the Weibo SDK.
    if (!redirect.empty() && url.starts_with(redirect)) {
        auto app = VLAppDelegate::appDelegate();
        return platform::WeiboSDK::handleOpenURL(url, app ? app->weiboDelegate() : nullptr);
    }
    return platform::TencentOAuth::HandleOpenURL(url);
}

bool VLOpenURLRouter::openFromZuvoMusic(const std::string& query) {
    std::map<std::string, std::string> values;
    ParseKeyValues(UrlDecodeNSString(query), values, "&", "=", false);
    auto rid = values.find("rid");
    if (rid == values.end() || rid->second.empty()) {
        VLLOG("a sibling app's launch without a song: %@", query);
        return false;
    }
    auto song = std::make_shared<MySongInfo>();
    // Reads the leading digits only, so "123abc" gives 123.
    song->rid = std::strtoll(rid->second.c_str(), nullptr, 10);
    if (auto name = values.find("songname"); name != values.end())
        song->name = name->second;
    if (auto artist = values.find("artist"); artist != values.end())
        song->artist = artist->second;
    auto sing = VLNeighbours::shared().makeSingViewController(song);
    auto presenter = presenterAfterClosingTake();
    if (!sing || !presenter)
        return false;
    // The sing screen becomes the first screen of a presented navigation, the shape holdsTake
    // looks for, so a later launch can find this take and close it.
    auto navigation = std::make_shared<UINavigationController>(sing);
    presenter->presentViewController(navigation, true);
    return true;
}

bool VLOpenURLRouter::handleOpenUrl(const std::string& url) {
    const std::string host = hostOf(url);
    auto query = queryOf(url);
    if (!query || (host != "match" && host != "play"))
        return false;
    auto pairs = strictPairs(*query);
    if (!pairs)
        return false;
    auto root = VLAppDelegate::rootNavController();
    if (host == "match") {
        // Decoding after the split lets the event address carry escaped "&" and "=" without
        // breaking the pairs. A missing "url" or "title" reads as an empty text here.
        auto address = stringDecode((*pairs)["url"]);
        if (!address || !root) {
            VLLOG("an event link not opened: %@", url);
            return false;
        }
        root->pushViewController(VLGameListWebViewController::initWithUrl(*address, (*pairs)["title"]), true);
        return true;
    }
    auto kid = pairs->find("kid");
    auto main = VLAppDelegate::mainViewController();
    // The main screen shows the play centre over the root navigation and returns silently without
    // one, so the root is checked here for the answer to be false in that case.
    if (kid == pairs->end() || !root || !main)
        return false;
    main->showPlayCenterViewControllerWithWid(kid->second);
    return true;
}
