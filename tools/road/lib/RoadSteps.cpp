#include "RoadSteps.h"

#include "RoadControls.h"

#include "app/Left/VLLeftViewController.h"
#include "app/Root/VLSideViewController.h"
#include "app/VLAppDelegate.h"
#include "base/account/LoginManager.h"
#include "platform/foundation/RunLoop.h"
#include "platform/graphics/UIScreen.h"
#include "platform/ui/TouchDriver.h"
#include "platform/ui/UIButton.h"
#include "platform/ui/UIViewController.h"
#include "platform/ui/UIWindow.h"
#include "ui/square/VLClassifyCell.h"

namespace {

constexpr double kNavBarHeight = 64;
constexpr double kSettledSeconds = 1;

// The song tab's pictures in the everyday or the festive look (the service's
// configuration chooses), chosen or not. The chosen tab's button shows but
// takes no taps.
constexpr const char* kSongTabPictures[] = {"main_belto", "main_belto_selected", "main_belto_new_year",
                                            "main_belto_new_year_selected"};

constexpr const char* kSquareTabPictures[] = {"main_square", "main_square_selected", "main_square_new_year",
                                              "main_square_new_year_selected"};
constexpr double kSwipeSeconds = 1.5;

// A tap on the part of the tab screen the side menu leaves uncovered closes it.
void closeTheSideMenu() {
    const CGRect screen = UIScreen::mainScreen().bounds();
    platform::TouchDriver().tap(CGPointMake(screen.size.width - 15, screen.size.height / 2));
}

} // namespace

std::shared_ptr<UIView> RoadSteps::reachableText(const std::string& text) {
    return RoadControls::reachable(RoadControls::withText(text));
}

std::shared_ptr<UIView> RoadSteps::reachablePicture(const std::string& name) {
    return RoadControls::reachable(RoadControls::withPicture(name));
}

std::shared_ptr<UIView> RoadSteps::button(const std::string& title, const UIView* within) {
    return RoadControls::reachable(RoadControls::find(
        [&](const UIView& view) {
            auto* control = dynamic_cast<const UIButton*>(&view);
            return control && control->currentTitle() == title;
        },
        within));
}

std::shared_ptr<UIView> RoadSteps::songTab() {
    for (const char* name : kSongTabPictures)
        if (auto tab = reachablePicture(name))
            return tab;
    return nullptr;
}

std::shared_ptr<UIView> RoadSteps::squareTab() {
    for (const char* name : kSquareTabPictures)
        if (auto tab = reachablePicture(name))
            return tab;
    return nullptr;
}

bool RoadSteps::songTabShown() {
    for (const char* name : kSongTabPictures)
        if (RoadControls::withPicture(name))
            return true;
    return false;
}

// Before and after the menu learned that nobody is logged in.
std::shared_ptr<UIView> RoadSteps::loginInvitation() {
    for (const char* text : {"点击登录", "点击头像登录"})
        if (auto label = reachableText(text))
            return label;
    return nullptr;
}

std::shared_ptr<UIView> RoadSteps::menuButton() {
    return RoadControls::reachable(RoadControls::find([](const UIView& view) {
        return RoadControls::showsPicture(view, "defaultImage") && dynamic_cast<const UIButton*>(&view) &&
               CGRectGetMaxY(RoadControls::screenFrame(view)) <= kNavBarHeight;
    }));
}

// Logged in, the round photo shows the user's own picture instead.
std::shared_ptr<UIView> RoadSteps::ownPhotoButton() {
    return RoadControls::reachable(RoadControls::find([](const UIView& view) {
        const CGRect frame = RoadControls::screenFrame(view);
        return dynamic_cast<const UIButton*>(&view) && CGRectGetMaxY(frame) <= kNavBarHeight &&
               frame.origin.x < 30 && frame.size.width > 20;
    }));
}

double RoadSteps::now() {
    return platform::RunLoop::main().clock().now();
}

// The introduction and the launch cover are put straight into the window
// above the screens; while either can still be seen (fading in or out
// counts) the app is covered.
bool RoadSteps::appIsCovered() {
    auto window = UIWindow::keyWindow();
    if (!window)
        return true;
    auto root = window->rootViewController();
    for (const auto& view : window->subviews())
        if ((!root || view != root->view()) && RoadControls::isVisible(*view))
            return true;
    return false;
}

void RoadSteps::tapGuidesAway() {
    for (const char* hint : {"ShakeGuideViewButton", "ResingGuideViewButton", "PopPlayGuideViewButton",
                             "BarrageGuideViewButton"})
        if (RoadDriver::tap(reachablePicture(hint)))
            return;
}

// The tab screen counts as reached once nothing has covered it and its song
// tab could be tapped for a while: the introduction fades in after the start,
// and its Skip button only shows a second later.
RoadDriver::Step RoadSteps::reachTheTabScreen() {
    auto uncoveredSince = std::make_shared<double>(-1);
    return {"skip the introduction and let the launch cover go",
            [] { return true; },
            [uncoveredSince] {
                if (appIsCovered() || !songTab()) {
                    *uncoveredSince = -1;
                    RoadDriver::tap(reachableText("Skip"));
                    return false;
                }
                if (*uncoveredSince < 0)
                    *uncoveredSince = now();
                return now() - *uncoveredSince >= kSettledSeconds;
            },
            30,
            60,
            true};
}

std::vector<RoadDriver::Step> RoadSteps::startAndLogIn(const Account& account) {
    std::vector<RoadDriver::Step> road;
    road.push_back(reachTheTabScreen());
    road.push_back({"open the side menu", [] { return RoadDriver::tap(menuButton()); },
                    [] { return loginInvitation() != nullptr; }, 10, 30});
    road.push_back({"tap the menu's photo", [] { return RoadDriver::tap(loginInvitation()); },
                    [] { return reachableText("邮箱/手机号/用户名") != nullptr; }, 10, 30});
    road.push_back(
        {"log in with the account " + account.name,
         [account] {
             auto name = reachableText("邮箱/手机号/用户名");
             auto password = reachableText("6-16位密码");
             if (!name || !password)
                 return false;
             RoadDriver::typeInto(name, account.name);
             RoadDriver::typeInto(password, account.password);
             return RoadDriver::tap(button("登录"));
         },
         [] { return LoginManager::defaultManager().isLogin() && !RoadControls::withText("6-16位密码"); }, 60,
         60, true});
    road.push_back({"close the side menu",
                    [] {
                        if (songTab())
                            return true;
                        closeTheSideMenu();
                        return false;
                    },
                    [] { return songTab() != nullptr; }, 10, 30});
    return road;
}

// The menu's photo opens the home page; the works segment names its count
// after the title ("作品 4").
RoadDriver::Step RoadSteps::openOwnHomePageAtWorks(std::function<bool()> shown) {
    auto opened = std::make_shared<bool>(false);
    return {"open the user's own home page at the works",
            [opened, shown] {
                if (shown())
                    return true;
                if (*opened) {
                    // The page is open: tap its works segment on each round,
                    // the act counting as done only once shown() holds.
                    RoadDriver::tap(RoadControls::reachable(RoadControls::find([](const UIView& view) {
                        return RoadControls::shownText(view).starts_with("作品");
                    })));
                    return false;
                }
                auto delegate = VLAppDelegate::appDelegate();
                auto side = delegate ? delegate->sideViewController() : nullptr;
                auto menu = side ? std::dynamic_pointer_cast<VLLeftViewController>(side->leftViewController())
                                 : nullptr;
                if (auto photo = menu ? RoadControls::reachable(menu->userPhotoBackgroundClickedView()) : nullptr)
                    *opened = RoadDriver::tap(photo);
                else
                    RoadDriver::tap(ownPhotoButton());
                return false;
            },
            shown,
            30,
            60,
            true};
}

// A swipe from right to left across the category row turns it to its second page.
void RoadSteps::swipeTheSquareCategories() {
    auto categories = RoadControls::find(
        [](const UIView& view) { return dynamic_cast<const VLClassifyCell*>(&view) != nullptr; });
    if (!categories)
        return;
    const CGRect frame = RoadControls::screenFrame(*categories);
    const double y = frame.origin.y + VLClassifyCell::kScrollHeight / 2;
    platform::TouchDriver().pan({frame.size.width - 20, y}, {20, y}, 0.4, 12);
}

RoadDriver::Step RoadSteps::openSquareCategory(const std::string& picture, std::function<bool()> shown) {
    auto swiped = std::make_shared<double>(-kSwipeSeconds);
    return {"open the square's " + picture,
            [picture, swiped] {
                if (RoadDriver::tap(reachablePicture(picture)))
                    return true;
                if (!RoadDriver::tap(squareTab()) && now() - *swiped >= kSwipeSeconds) {
                    *swiped = now();
                    swipeTheSquareCategories();
                }
                return false;
            },
            shown,
            30,
            60,
            true};
}

RoadDriver::Step RoadSteps::backToTheTabScreen() {
    return {"go back to the tab screen",
            [] {
                if (songTab())
                    return true;
                // The side menu shows the wallet's button, or the invitation to log in.
                if (!RoadDriver::tap(reachablePicture("common_backBtn")) &&
                    (button("兑换充值") || loginInvitation()))
                    closeTheSideMenu();
                return false;
            },
            [] { return songTab() != nullptr; }, 30, 60};
}
