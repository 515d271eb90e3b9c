// The people road finding people: the recommended singers followed all at
// once and a user found by name, a friend invited through the WeChat app;
// the task the follows completed, claimed; the square's region chosen by the
// position; the people nearby; the ranks and a match's sign-up page, which
// the service refuses for a phone number in full-width digits.
#include "PeopleRoad.h"

#include "RoadControls.h"

#include "platform/net/UIWebView.h"
#include "platform/ui/InputEvent.h"
#include "platform/ui/TouchDriver.h"
#include "platform/ui/UIButton.h"
#include "platform/ui/UILabel.h"
#include "platform/ui/UIPasteboard.h"
#include "platform/ui/UISearchBar.h"
#include "platform/ui/UITextField.h"
#include "ui/square/TaskListTableViewCell.h"
#include "ui/square/VLClassifyCell.h"
#include "ui/square/VLGameListViewController.h"
#include "ui/square/VLNearbyFriendsTableViewCell.h"
#include "ui/square/VLRegionPositionCell.h"
#include "ui/square/VLSearchUserTableViewCell.h"

namespace {

using S = RoadSteps;

constexpr const char* kFoundUser = "Cai";
constexpr const char* kFanTask = "Fan";
constexpr const char* kSignUpRefused = "姓名或者手机号输入错误请重新输入";
// Eleven digits, each a full-width character of three bytes.
constexpr const char* kFullWidthPhone = "１３９１２３４５６７８";

// The province the position row of the region chooser names, "" while it locates.
std::string positionRegion() {
    auto row = PeopleRoad::shown<VLRegionPositionCell>();
    if (!row)
        return {};
    const std::string text = row->textLabel()->text();
    return text == "正在定位" || text == "定位失败" ? std::string() : text;
}

// The web page's link that shows the text, tapped where the page shows it.
bool tapLinkOfThePage(const std::string& text) {
    auto page = PeopleRoad::shown<UIWebView>();
    if (!page || page->isLoading())
        return false;
    auto frame = page->frameOfLink(text);
    if (!frame || !RoadControls::isVisible(*page))
        return false;
    const CGRect onScreen = page->convertRectToView(*frame, nullptr);
    platform::TouchDriver().tap(CGPointMake(CGRectGetMidX(onScreen), CGRectGetMidY(onScreen)));
    return true;
}

// The banner of the first match of the list (Spring Voices, still to come).
std::shared_ptr<UIView> firstMatch() {
    return RoadControls::reachable(RoadControls::withTag(VLGameListViewController::kBannerTagBase));
}

} // namespace

// The ranks' tab in the everyday and the festive look, chosen or not.
std::shared_ptr<UIView> PeopleRoad::ranksTab() {
    for (const char* name :
         {"main_pk", "main_pk_selected", "main_rank_new_year", "main_rank_new_year_selected"})
        if (auto tab = S::reachablePicture(name))
            return tab;
    return nullptr;
}

void PeopleRoad::addFindingSteps(std::vector<RoadDriver::Step>& road) {
    road.push_back(backToTheSideMenu("back to the side menu from the blacklist"));
    road.push_back({"open the friend finder", [] { return tapRow("找朋友"); },
                    [] { return S::reachablePicture("left_searchuser_focusall") != nullptr; }, 20, 40, true});
    road.push_back({"follow every recommended singer",
                    [] { return RoadDriver::tap(S::reachablePicture("left_searchuser_focusall")); },
                    [this] { return countForMe("SELECT COUNT(*) FROM follows WHERE uid = ?") >= 3; }, 20, 40,
                    true});
    road.push_back({"find a user by name",
                    [] {
                        auto bar = PeopleRoad::shown<UISearchBar>();
                        if (!bar || !bar->searchField())
                            return false;
                        auto field = std::static_pointer_cast<UIView>(bar->searchField()->shared_from_this());
                        if (!RoadDriver::typeInto(field, kFoundUser))
                            return false;
                        platform::TouchDriver().pressKey(platform::Key::Return);
                        return true;
                    },
                    [] {
                        // The search field shows the name too: the result is a row that shows it.
                        auto found = PeopleRoad::shown<VLSearchUserTableViewCell>();
                        return found && RoadControls::withText(kFoundUser, found.get());
                    },
                    20, 40, true});
    road.push_back({"invite a friend through the WeChat app",
                    [] {
                        if (RoadControls::withText("发送到聊天：澜韵") && RoadDriver::tap(S::button("确定")))
                            return true;
                        if (!RoadDriver::tap(S::reachablePicture("weixinShare")) &&
                            !RoadControls::withPicture("weixinShare"))
                            RoadDriver::tap(S::button("邀请好友"));
                        return false;
                    },
                    [] { return !RoadControls::withText("发送到聊天：澜韵"); }, 30, 60, true});
    road.push_back(backToTheSideMenu("back to the side menu from the friend finder"));
    road.push_back({"open the tasks: the follows completed one", [] { return tapRow("任务"); },
                    [] { return taskButtonTitle(kFanTask) == "领取"; }, 20, 40, true});
    road.push_back(claimTheTask("claim its coins", kFanTask, [this] {
        return countForMe("SELECT COUNT(*) FROM task_states WHERE uid = ? AND tid = 13 AND status = 2") == 1;
    }));
}

std::string PeopleRoad::taskButtonTitle(const std::string& task) {
    auto row = RoadControls::rowWithText(task);
    auto cell = std::dynamic_pointer_cast<TaskListTableViewCell>(row);
    return cell ? cell->doneButton()->titleForState(UIControlStateNormal) : std::string();
}

RoadDriver::Step PeopleRoad::claimTheTask(const std::string& name, const std::string& task,
                                          std::function<bool()> kept) {
    // A tap while the list still slides in misses: it is tried again a little later.
    auto tapped = std::make_shared<double>(-10);
    return {name,
            [task, tapped] {
                if (taskButtonTitle(task) == "已领取")
                    return true;
                auto cell = std::dynamic_pointer_cast<TaskListTableViewCell>(RoadControls::rowWithText(task));
                if (cell && taskButtonTitle(task) == "领取" && S::now() - *tapped > 2 &&
                    RoadDriver::tap(cell->doneButton()))
                    *tapped = S::now();
                return false;
            },
            [task, kept] { return taskButtonTitle(task) == "已领取" && kept(); },
            20,
            40,
            true};
}

void PeopleRoad::addNearbySteps(std::vector<RoadDriver::Step>& road) {
    road.push_back(S::backToTheTabScreen());
    road.push_back({"open the square's region chooser",
                    [] {
                        if (PeopleRoad::shown<VLClassifyCell>())
                            return RoadDriver::tap(S::reachableText("全国"));
                        RoadDriver::tap(PeopleRoad::squareTab());
                        return false;
                    },
                    [] { return !positionRegion().empty(); }, 30, 60, true});
    auto region = std::make_shared<std::string>();
    auto tapped = std::make_shared<double>(-10);
    road.push_back({"choose the region of the position",
                    [region, tapped] {
                        if (!region->empty() && S::reachableText(*region + "榜"))
                            return true;
                        // A tap while the chooser still slides in misses: tried again a little later.
                        const std::string located = positionRegion();
                        if (S::now() - *tapped > 2 && !located.empty() &&
                            RoadDriver::tap(PeopleRoad::shown<VLRegionPositionCell>())) {
                            *region = located;
                            *tapped = S::now();
                        }
                        return false;
                    },
                    [region] { return S::reachableText(*region + "榜") != nullptr; }, 20, 40, true});
    road.push_back({"open the people nearby",
                    [] {
                        if (RoadDriver::tap(S::reachablePicture("s_nearby")))
                            return true;
                        auto categories = PeopleRoad::shown<VLClassifyCell>();
                        if (categories) {
                            const CGRect frame = RoadControls::screenFrame(*categories);
                            const double y = frame.origin.y + VLClassifyCell::kScrollHeight / 2;
                            platform::TouchDriver().pan({frame.size.width - 20, y}, {20, y}, 0.4, 12);
                        }
                        return false;
                    },
                    [] { return S::reachableText("有缘人") != nullptr; }, 20, 40, true});
    road.push_back({"show the people nearby", [] { return RoadDriver::tap(S::reachableText("有缘人")); },
                    [] { return PeopleRoad::shown<VLNearbyFriendsTableViewCell>() != nullptr; }, 30, 60,
                    true});
}

void PeopleRoad::addRankSteps(std::vector<RoadDriver::Step>& road) {
    road.push_back(S::backToTheTabScreen());
    road.push_back({"open the ranks", [] { return RoadDriver::tap(ranksTab()); },
                    [] { return S::reachableText("财富榜") && S::reachableText("比赛"); }, 30, 60, true});
    road.push_back({"show the matches", [] { return RoadDriver::tap(S::reachableText("比赛")); },
                    [] { return firstMatch() != nullptr; }, 30, 60, true});
    road.push_back({"open the first match's page", [] { return RoadDriver::tap(firstMatch()); },
                    [] {
                        auto page = PeopleRoad::shown<UIWebView>();
                        return page && !page->isLoading() && page->frameOfLink("我要报名");
                    },
                    30, 60, true});
    // The page's pictures may still arrive and move the link: a tap that
    // missed is tried again a little later.
    auto asked = std::make_shared<double>(-10);
    road.push_back({"ask to sign up on the page",
                    [asked] {
                        if (PeopleRoad::fieldWithPlaceholder("请填写手机号码"))
                            return true;
                        if (S::now() - *asked > 2 && tapLinkOfThePage("我要报名"))
                            *asked = S::now();
                        return false;
                    },
                    [] { return PeopleRoad::fieldWithPlaceholder("请填写手机号码") != nullptr; }, 30, 60,
                    true});
    // The form slides up over the keyboard once a field takes it: each field
    // is typed into once the form stands still, and the phone's return key
    // sends the form, whose button the keyboard covers.
    auto typed = std::make_shared<double>(0);
    road.push_back({"give a name for the sign-up",
                    [typed] {
                        if (!RoadDriver::typeInto(PeopleRoad::fieldWithPlaceholder("请填写您的姓名"), "Road"))
                            return false;
                        *typed = S::now();
                        return true;
                    },
                    [typed] { return RoadControls::withText("Road") && S::now() - *typed > 1.5; }, 10, 30});
    // The number pad takes only ASCII digits; the person pastes the number
    // copied elsewhere, in full-width digits.
    road.push_back({"paste a phone number in full-width digits",
                    [typed] {
                        if (!RoadDriver::tap(PeopleRoad::fieldWithPlaceholder("请填写手机号码")))
                            return false;
                        UIPasteboard::generalPasteboard().setString(kFullWidthPhone);
                        platform::TouchDriver().pressKey('v', platform::Modifier::Ctrl);
                        *typed = S::now();
                        return true;
                    },
                    [typed] { return RoadControls::withText(kFullWidthPhone) && S::now() - *typed > 1.5; },
                    10, 30});
    road.push_back({"send the sign-up",
                    [] {
                        platform::TouchDriver().pressKey(platform::Key::Return);
                        return true;
                    },
                    [] { return PeopleRoad::hudShows(kSignUpRefused); }, 30, 60, true});
    // The form stays with what was given; a tap on the dimmed page closes it.
    road.push_back({"the service refused it: close the form",
                    [] {
                        platform::TouchDriver().tap(CGPointMake(20, 150));
                        return true;
                    },
                    [this] {
                        return !RoadControls::withText("提交资料") &&
                               countForMe("SELECT COUNT(*) FROM match_signups WHERE uid = ?") == 0;
                    },
                    10, 30, true});
    road.push_back(backToTheTabs("back from the match to the tab screen"));
    road.push_back({"open the side menu for the settings",
                    [] {
                        if (S::reachablePicture("setUp"))
                            return true;
                        RoadDriver::tap(menuPhoto());
                        return false;
                    },
                    [] { return S::reachablePicture("setUp") != nullptr; }, 20, 40});
}
