#include "app/Links/VLNotificationRouter.h"

#include "app/Main/VLMainViewController.h"
#include "app/Root/VLBaseNavigationController.h"
#include "app/VLAppDelegate.h"
#include "app/Web/VLGameListWebViewController.h"
#include "app/neighbours/IVLChatManager.h"
#include "app/neighbours/IVLMusicResultViewController.h"
#include "app/neighbours/IVLSingViewController.h"
#include "app/neighbours/VLNeighbours.h"
#include "base/Tools/VLLog.h"
#include "base/Tools/VLUmengManager.h"
#include "base/model/ListInfo.h"
#include "base/model/MySongInfo.h"
#include "platform/foundation/Readings.h"
#include "platform/ui/UIApplication.h"

#include <nlohmann/json.hpp>

#include <functional>

namespace {

constexpr int64_t kPlaySourceNotification = 14;

// A payload's number as the sender wrote it: a number, or a text that starts
// with one; 0 for anything else.
int64_t integerOf(const nlohmann::json& userInfo, const char* key) {
    auto value = userInfo.find(key);
    if (value == userInfo.end())
        return 0;
    if (value->is_number_integer())
        return value->get<int64_t>();
    // A fraction is cut off; a number past the 64-bit range is held at its end.
    if (value->is_number())
        return platform::Readings::integerValue(value->get<double>());
    if (value->is_string())
        return std::strtoll(value->get_ref<const std::string&>().c_str(), nullptr, 10);
    return 0;
}

std::optional<std::string> textOf(const nlohmann::json& userInfo, const char* key) {
    auto value = userInfo.find(key);
    if (value == userInfo.end() || !value->is_string())
        return std::nullopt;
    return value->get<std::string>();
}

void fetchChatMessages() {
    if (auto chat = VLNeighbours::shared().getChatManager())
        chat->fetchRecvChatMessage();
}

std::shared_ptr<UIViewController> eventPage(const nlohmann::json& userInfo) {
    auto info = std::make_shared<ListInfo>();
    info->detail = textOf(userInfo, "c");
    info->name = textOf(userInfo, "title");
    return VLGameListWebViewController::initWithGameListInfo(info);
}

std::shared_ptr<UIViewController> rankList(const nlohmann::json& userInfo) {
    auto screen = VLNeighbours::shared().makeMusicResultViewController();
    if (!screen)
        return nullptr;
    screen->setTitle(textOf(userInfo, "title").value_or(""));
    if (auto list = std::dynamic_pointer_cast<IVLMusicResultViewController>(screen))
        list->setTypeRankListWithId(integerOf(userInfo, "c"));
    return screen;
}

std::shared_ptr<UIViewController> songInfo(const nlohmann::json& userInfo) {
    auto song = std::make_shared<MySongInfo>();
    song->rid = integerOf(userInfo, "c");
    song->name = textOf(userInfo, "name");
    song->artist = textOf(userInfo, "artist");
    return VLNeighbours::shared().makeMusicInfoViewController(song);
}

// The navigation a notification's screen goes on: above whatever is
// presented, but never over a take in progress (a presented navigation that
// holds only the sing screen); null when there is none.
UINavigationController* navigationForNotification() {
    std::shared_ptr<UIViewController> top = VLAppDelegate::rootNavController();
    while (top && top->presentedViewController())
        top = top->presentedViewController();
    if (!top)
        return nullptr;
    if (auto base = std::dynamic_pointer_cast<VLBaseNavigationController>(top)) {
        auto screens = base->viewControllers();
        if (screens.size() == 1 && std::dynamic_pointer_cast<IVLSingViewController>(screens.front())) {
            VLLOG("a notification's screen is not shown over a take in progress");
            return nullptr;
        }
    }
    if (auto* navigation = dynamic_cast<UINavigationController*>(top.get()))
        return navigation;
    return top->navigationController();
}

// Makes a notification's screen only where it can be shown: a screen starts
// loading what it shows as soon as it is made.
void showScreen(const std::function<std::shared_ptr<UIViewController>()>& make) {
    if (auto* navigation = navigationForNotification())
        if (auto screen = make())
            navigation->pushViewController(screen, true);
}

// Opens the target of a notification the user tapped; false when the kind
// names none, and the chat messages are fetched instead.
bool openTarget(const nlohmann::json& userInfo) {
    switch (integerOf(userInfo, "t")) {
    case 1:
        if (auto main = VLAppDelegate::mainViewController()) {
            VLUmengManager::setPlayUmengType(kPlaySourceNotification);
            main->showPlayCenterViewControllerWithWid(std::to_string(integerOf(userInfo, "c")));
        }
        return true;
    case 2:
        showScreen([&userInfo] { return eventPage(userInfo); });
        return true;
    case 3:
        showScreen([&userInfo] { return rankList(userInfo); });
        return true;
    case 4:
        showScreen([&userInfo] { return songInfo(userInfo); });
        return true;
    default:
        return false;
    }
}

} // namespace

void VLNotificationRouter::displayNotificationWithUserInfo(const nlohmann::json& userInfo) {
    if (!userInfo.is_object()) {
        VLLOG("a notification without a payload object: %@", userInfo.dump());
        fetchChatMessages();
        return;
    }
    bool opened = UIApplication::sharedApplication().applicationState() == UIApplicationState::Inactive;
    if (opened && integerOf(userInfo, "r") >= 1)
        VLUmengManager::robotChatClick();
    if (!opened || !openTarget(userInfo))
        fetchChatMessages();
}

void VLNotificationRouter::pushViewControllerByNotificationWithViewController(
    const std::shared_ptr<UIViewController>& controller) {
    if (!controller)
        return;
    if (auto* navigation = navigationForNotification())
        navigation->pushViewController(controller, true);
}
