#include "MainRoad.h"

#include "RoadControls.h"

#include "base/account/LoginManager.h"
#include "platform/foundation/RunLoop.h"
#include "platform/graphics/UIScreen.h"
#include "platform/ui/TouchDriver.h"
#include "platform/ui/UIButton.h"
#include "platform/ui/UILabel.h"
#include "platform/ui/UITextField.h"
#include "platform/ui/UIViewController.h"
#include "platform/ui/UIWindow.h"

#include <regex>

namespace {

constexpr double kNavBarHeight = 64;
constexpr double kReviewSeconds = 3;
constexpr double kSettledSeconds = 1;

std::shared_ptr<UIView> reachableText(const std::string& text) {
    return RoadControls::reachable(RoadControls::withText(text));
}

std::shared_ptr<UIView> reachablePicture(const std::string& name) {
    return RoadControls::reachable(RoadControls::withPicture(name));
}

// A button, not a title or a label, that shows the text.
std::shared_ptr<UIView> button(const std::string& title, const UIView* within = nullptr) {
    return RoadControls::reachable(RoadControls::find(
        [&](const UIView& view) {
            auto* control = dynamic_cast<const UIButton*>(&view);
            return control && control->currentTitle() == title;
        },
        within));
}

// The song tab's button of the tab bar, in the everyday or the festive look
// (the service's configuration chooses), chosen or not. The chosen tab's
// button shows but takes no taps.
constexpr const char* kSongTabPictures[] = {"main_belto", "main_belto_selected", "main_belto_new_year",
                                            "main_belto_new_year_selected"};

std::shared_ptr<UIView> songTab() {
    for (const char* name : kSongTabPictures)
        if (auto tab = reachablePicture(name))
            return tab;
    return nullptr;
}

bool songTabShown() {
    for (const char* name : kSongTabPictures)
        if (RoadControls::withPicture(name))
            return true;
    return false;
}

// The side menu's invitation to log in under its photo, before and after the
// menu learned that nobody is logged in.
std::shared_ptr<UIView> loginInvitation() {
    for (const char* text : {"点击登录", "点击头像登录"})
        if (auto label = reachableText(text))
            return label;
    return nullptr;
}

// The round photo at the left of the navigation bar, which opens the side menu.
std::shared_ptr<UIView> menuButton() {
    return RoadControls::reachable(RoadControls::find([](const UIView& view) {
        return RoadControls::showsPicture(view, "defaultImage") && dynamic_cast<const UIButton*>(&view) &&
               CGRectGetMaxY(RoadControls::screenFrame(view)) <= kNavBarHeight;
    }));
}

double now() {
    return platform::RunLoop::main().clock().now();
}

// Something lies over the whole app: the introduction or the launch cover,
// which the start puts straight into the window above the screens, while it
// can still be seen (fading in or out counts).
bool appIsCovered() {
    auto window = UIWindow::keyWindow();
    if (!window)
        return true;
    auto root = window->rootViewController();
    for (const auto& view : window->subviews())
        if ((!root || view != root->view()) && RoadControls::isVisible(*view))
            return true;
    return false;
}

} // namespace

MainRoad::MainRoad(Account account, std::string songName, FILE* out)
    : m_account(std::move(account)), m_songName(std::move(songName)),
      m_driver(std::make_unique<RoadDriver>(steps(), out)) {}

// A first-use guide dims the screen until a tap anywhere lets it go, as a
// person taps it away whatever the step.
void MainRoad::poll() {
    for (const char* hint : {"ShakeGuideViewButton", "ResingGuideViewButton", "PopPlayGuideViewButton",
                             "BarrageGuideViewButton"})
        if (RoadDriver::tap(reachablePicture(hint)))
            break;
    m_driver->poll();
}

// The tab screen counts as reached once nothing has covered it and its song
// tab could be tapped for a while: the introduction fades in after the start,
// and its Skip button only shows a second later.
bool MainRoad::tabScreenSettled() {
    const bool free = !appIsCovered() && songTab();
    if (!free) {
        m_uncoveredSince = -1;
        RoadDriver::tap(reachableText("Skip"));
        return false;
    }
    if (m_uncoveredSince < 0)
        m_uncoveredSince = now();
    return now() - m_uncoveredSince >= kSettledSeconds;
}

void MainRoad::keepChange(std::vector<std::string>& list, const std::string& text) {
    if (list.empty() || list.back() != text)
        list.push_back(text);
}

// The sing screen's two score lines, read as a person reads them while singing.
void MainRoad::watchTheTake() {
    static const std::regex sentence(R"(单句得分:\d+分)");
    static const std::regex sum(R"(\d+分)");
    for (const auto& view :
         RoadControls::all([](const UIView& v) { return dynamic_cast<const UILabel*>(&v); })) {
        const std::string text = RoadControls::shownText(*view);
        if (std::regex_match(text, sentence))
            keepChange(m_sentenceScores, text);
        else if (std::regex_match(text, sum))
            keepChange(m_runningSums, text);
    }
}

std::vector<RoadDriver::Step> MainRoad::steps() {
    std::vector<RoadDriver::Step> road;
    road.push_back({"skip the introduction and let the launch cover go", [] { return true; },
                    [this] { return tabScreenSettled(); }, 30, 60, true});
    road.push_back({"open the side menu", [] { return RoadDriver::tap(menuButton()); },
                    [] { return loginInvitation() != nullptr; }, 10, 30});
    road.push_back({"tap the menu's photo", [] { return RoadDriver::tap(loginInvitation()); },
                    [] { return reachableText("邮箱/手机号/用户名") != nullptr; }, 10, 30});
    road.push_back(
        {"log in with the seeded account",
         [this] {
             auto name = reachableText("邮箱/手机号/用户名");
             auto password = reachableText("6-16位密码");
             if (!name || !password)
                 return false;
             RoadDriver::typeInto(name, m_account.name);
             RoadDriver::typeInto(password, m_account.password);
             return RoadDriver::tap(button("登录"));
         },
         [] { return LoginManager::defaultManager().isLogin() && !RoadControls::withText("6-16位密码"); }, 60,
         60, true});
    road.push_back({"close the side menu",
                    [] {
                        if (songTab())
                            return true;
                        // A tap on the part of the tab screen the menu leaves uncovered closes it.
                        const CGRect screen = UIScreen::mainScreen().bounds();
                        platform::TouchDriver().tap(
                            CGPointMake(screen.size.width - 15, screen.size.height / 2));
                        return false;
                    },
                    [] { return songTab() != nullptr; }, 10, 30});
    road.push_back({"choose tab 2", [] { return RoadDriver::tap(songTab()); },
                    [this] { return RoadControls::rowWithText(m_songName) != nullptr; }, 60, 60, true});
    road.push_back({"download the road song",
                    [this] {
                        auto row = RoadControls::rowWithText(m_songName);
                        return row && RoadDriver::tap(button("演唱", row.get()));
                    },
                    [this] {
                        auto row = RoadControls::rowWithText(m_songName);
                        return row && RoadControls::withPicture("ml_play", row.get());
                    },
                    180, 180, true});
    road.push_back({"open the sing screen",
                    [this] {
                        auto row = RoadControls::rowWithText(m_songName);
                        return row && RoadDriver::tap(RoadControls::reachable(
                                          RoadControls::withPicture("ml_play", row.get())));
                    },
                    [] { return button("完成录制") != nullptr; }, 60, 60, true});
    road.push_back({"sing the whole take", [] { return true; },
                    [this] {
                        watchTheTake();
                        return button("保存作品") != nullptr;
                    },
                    90, 600});
    road.push_back({"let the review play 3 s",
                    [this] {
                        m_reviewStart = now();
                        return true;
                    },
                    [this] { return now() - m_reviewStart >= kReviewSeconds; }, 10, 60});
    road.push_back({"put the score card away",
                    [] {
                        RoadDriver::tap(reachablePicture("s_ShowScoreClose"));
                        return true;
                    },
                    [] { return !RoadControls::withPicture("s_ShowScoreClose") && button("保存作品"); }, 10,
                    30});
    road.push_back({"pause the review", [] { return RoadDriver::tap(reachablePicture("s_pauseMedia")); },
                    [] { return reachablePicture("s_playMedia") != nullptr; }, 10, 30});
    road.push_back({"save the take", [] { return RoadDriver::tap(button("保存作品")); },
                    [] { return button("上传作品") != nullptr; }, 180, 180, true});
    road.push_back({"upload the work", [] { return RoadDriver::tap(button("上传作品")); },
                    [this] {
                        return !RoadControls::withText("上传作品") && songTabShown() &&
                               RoadControls::rowWithText(m_songName);
                    },
                    180, 180, true});
    return road;
}
