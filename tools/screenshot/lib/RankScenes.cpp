#include "RankScenes.h"

#include "SceneRenderer.h"
#include "SceneStandIn.h"
#include "ShellScenes.h"

#include "app/Main/VLMainViewController.h"
#include "app/Main/VLTabBar.h"
#include "app/Root/VLBaseNavigationController.h"
#include "app/VLAppDelegate.h"
#include "app/VLShellNotifications.h"
#include "base/account/LoginManager.h"
#include "devservice/server/LocalStandIn.h"
#include "devservice/server/ReplyScript.h"
#include "platform/foundation/NSNotificationCenter.h"
#include "platform/foundation/RunLoop.h"
#include "platform/ui/UIScrollView.h"
#include "platform/ui/UIWindow.h"
#include "ui/Common/Controls/VLSegmentedControl.h"
#include "ui/family/FamilyNeighbours.h"
#include "ui/square/SquareNeighbours.h"
#include "ui/square/TaskListViewController.h"
#include "ui/square/VLGameListViewController.h"
#include "ui/square/VLMoreRankViewController.h"
#include "ui/square/VLPKViewController.h"
#include "ui/square/VLRankViewController.h"
#include "ui/works/WorksNeighbours.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <functional>

namespace {

// Used both for the login details and for opening the session, which must belong to the same user.
constexpr const char* kLyraRankUid = "10001";
// The row makers below take these names in turn with a remainder of 5, so that remainder has to
// change if the number of names does.
const char* const kNames[] = {"夏夜 Summer", "林小雨", "Bo", "陈一鸣", "阿May"};

devservice::LocalStandIn& rankStandIn() {
    // Created on first use and kept for the rest of the process, so the scenes of this group share
    // one server, along with any state it has gathered.
    static auto* local = new devservice::LocalStandIn();
    return *local;
}

std::string picture(const std::string& path) {
    // The address is asked of the running service each time rather than written down, so pictures
    // load from wherever its image role is being served.
    return rankStandIn().service().baseUrl("image") + path;
}

bool prepareRankService() {
    return pointAppAtStandIn(rankStandIn());
}

void installRankScreens() {
    // Handed to buildSceneShell as a function, so that rows and buttons leading to squares,
    // families and works have their screens installed.
    SquareNeighbours::install();
    FamilyNeighbours::install();
    WorksNeighbours::install();
}

void logInLyraForRank() {
    auto& info = LoginManager::defaultManager().loginDataInfo();
    info.uid = kLyraRankUid;
    info.sid = rankStandIn().service().state().openSession(kLyraRankUid);
    info.nickName = "林小雨 Lyra";
    info.richLevel = "12";
    info.hotLevel = "23";
    LoginManager::defaultManager().setPicUrl(picture("/pic/u10001s.jpg"));
    // Posted last, once the details and the picture are set, because listeners may read them as
    // soon as they hear of the login.
    NSNotificationCenter::defaultCenter().postNotificationName(VLShellNotifications::kLoginStateChanged);
}

void script(const std::string& role, const std::string& path, const nlohmann::json& body) {
    // The reply is queued for the next request to this role and path, with HTTP status 200. It has
    // to be queued before the screen asks, and the path must be the one that screen uses, or the
    // reply is not taken.
    rankStandIn().service().scriptNext(role, path, devservice::ScriptedReply(200, body.dump()));
}

// The ranked users as a list's reply has them; `count` rows, ranked by "PH_TOTAL".
nlohmann::json rankedUsers(size_t count) {
    // Starts as an explicit array, so that a count of zero still gives a list and not null.
    nlohmann::json rows = nlohmann::json::array();
    for (size_t i = 0; i < count; ++i) {
        const std::string name = kNames[i % 5];
        // Totals fall with the place, by whole division: PH_TOTAL runs 98000, 49000, 32666. The
        // levels are unsigned differences, so RANK_NAME would wrap round past 31 rows; the scenes
        // ask for 8 at most.
        rows.push_back({{"pm", i + 1},
                        {"SORT", i + 1},
                        {"USER_ID", 20001 + i},
                        {"USER_NAME", name},
                        {"HEAD_PIC_PATH", picture("/pic/rank" + std::to_string(i % 7) + ".jpg")},
                        {"RANK_NAME", 30 - i},
                        {"HOT_NAME", 40 - i},
                        {"PH_TOTAL", 98000 / (i + 1)},
                        {"cost", 52000 / (i + 1)}});
    }
    return rows;
}

nlohmann::json rankedWorks(size_t count) {
    const char* const titles[] = {"甜蜜蜜", "月亮代表我的心", "Let It Go", "小幸运", "青花瓷"};
    nlohmann::json rows = nlohmann::json::array();
    // The index is made signed for tjz, which falls by 700 a row from 9000 to 4100 in the eighth.
    // Singers start two names further on than titles do, so the first work is by "Bo". Plays and
    // votes rise slightly down the list, so they do not follow its order.
    for (size_t i = 0; i < count; ++i)
        rows.push_back({{"wid", 5001 + i},
                        {"uid", 20001 + i},
                        {"wn", titles[i % 5]},
                        {"wi", picture("/pic/work" + std::to_string(i % 6) + ".jpg")},
                        {"wa", kNames[(i + 2) % 5]},
                        {"tjz", 9000 - 700 * static_cast<int64_t>(i)},
                        {"play", 1200 + i},
                        {"vote", 30 + i},
                        {"cmt", 12},
                        {"trans", 3}});
    return rows;
}

nlohmann::json boardHome(const nlohmann::json& rows) {
    // The same rows serve the four periods, so a board repeats its tiles from one period to the
    // next.
    return {{"status", 0},
            {"msg",
             {{"lastdaylist", rows}, {"lastweeklist", rows}, {"lastmonthlist", rows}, {"totallist", rows}}}};
}

nlohmann::json familyRows(size_t count) {
    nlohmann::json rows = nlohmann::json::array();
    // Family lists use other key names than the general rankings, hence a maker of their own.
    // Names start one further on, and phtotal goes 6400, 3200, 2133. The unsigned rlvel allows up
    // to 21 rows before it would wrap round.
    for (size_t i = 0; i < count; ++i)
        rows.push_back({{"uid", 20001 + i},
                        {"sort", i + 1},
                        {"uname", kNames[(i + 1) % 5]},
                        {"upic", picture("/pic/rank" + std::to_string(i % 7) + ".jpg")},
                        {"rlvel", 20 - i},
                        {"hlevel", 30 - i},
                        {"phtotal", 6400 / (i + 1)}});
    return rows;
}

void scriptBoards() {
    // The three boards are scripted together, whichever one the scene goes on to show. Popularity
    // gets four rows where the others get five, which leaves its fifth tile to be cleared.
    script("pay", "/beltopay/ranking/wealth/index.htm", boardHome(rankedUsers(5)));
    script("pay", "/beltopay/ranking/point/index.htm", boardHome(rankedUsers(4)));
    script("api", "/nvl/mobile/RankingWorksOfIndex", boardHome(rankedWorks(5)));
}

void scriptMatches() {
    nlohmann::json list = nlohmann::json::array();
    const char* const names[] = {"夏日歌王争霸赛", "校园好声音", "春季K歌赛", "新年合唱大赛"};
    // States run from 1 to 4, one match each, and the name is taken at state - 1. The banner's
    // file name carries the state too, so the pictures can be told apart.
    for (int state = 1; state <= 4; ++state)
        list.push_back({{"text", names[state - 1]},
                        {"link", rankStandIn().service().baseUrl("share") + "/match/1"},
                        {"attach", picture("/banner/match" + std::to_string(state) + ".jpg")},
                        {"status", state}});
    script("api", "/nvl/mobile/GetGameList", {{"status", 0}, {"list", list}});
}

// Until done, then a moment of real time for the pictures to come in.
void waitFor(const std::function<bool()>& done) {
    // Gives up at its limit of 20 without telling the caller, so a scene whose data does not come
    // is drawn as it stands.
    platform::RunLoop::main().runUntil(done, 20);
    // The condition is always false, so this runs for the full 2.0: pictures are requested after
    // the rows appear, and done says nothing about them.
    platform::RunLoop::main().runUntil([] { return false; }, 2.0);
    SceneRenderer::runFor(1.2);
}

// The tab on the rank boards or the matches, logged in, once its answers are
// in: the scripted ones, or the stand-in's own when seeded.
std::shared_ptr<VLPKViewController> openTab(UIWindow& window, long page, long board, bool seeded = false) {
    if (!prepareRankService())
        return nullptr;
    auto main = buildSceneShell(window, installRankScreens);
    if (seeded) {
        logInSeededUser();
    } else {
        // Login and replies are ready before the tab is selected below, since showing the tab is
        // what starts the loading.
        logInLyraForRank();
        scriptBoards();
        scriptMatches();
    }
    main->tabBarView()->selectTabAtIndex(VLMainViewController::kPKTab);
    auto pk = std::dynamic_pointer_cast<VLPKViewController>(
        main->getViewControllerWithIndex(VLMainViewController::kPKTab));
    if (!pk)
        return nullptr;
    auto ranks = pk->rankViewController();
    auto games = pk->gameViewController();
    // A board that can no longer be loaded has its answer. The wealth board and the matches are
    // awaited for each page, so switching below does not cut into a load still running.
    waitFor([&] { return !ranks->canLoadWealthRank() && !games->isloding(); });
    if (page == VLPKViewController::kGamePage) {
        // Selecting the segment and running its action by hand together stand for a tap. For the
        // matches the board argument is not used.
        pk->segmentedControl()->setSelectedSegmentIndex(page);
        pk->segmentClickAction(*pk->segmentedControl());
    } else if (board != VLRankViewController::kWealthBoard) {
        ranks->segmentedControl()->setSelectedSegmentIndex(board);
        ranks->segmentAction(*ranks->segmentedControl());
        // Board 1 is popularity; the other value that gets here is the works board. Each has its
        // own flag, and the wealth board skips this wait because it was awaited above.
        waitFor([&] { return board == 1 ? !ranks->canLoadPointRank() : !ranks->canLoadWorkRank(); });
    }
    // Lets the change of page or board settle before the picture is taken.
    SceneRenderer::runFor(1.0);
    return pk;
}

// One full ranking pushed over the tab screen, its reply scripted.
// A full list, its reply scripted or, without a message, the stand-in's own.
void openList(UIWindow& window, int32_t kind, const std::string& role = {}, const std::string& path = {},
              const nlohmann::json& message = nullptr) {
    if (!prepareRankService())
        return;
    buildSceneShell(window, installRankScreens);
    if (message.is_null()) {
        logInSeededUser();
    } else {
        logInLyraForRank();
        // The message is wrapped with status 0 here, so callers pass just the inner part with the
        // rows and the viewer's place.
        script(role, path, {{"status", 0}, {"msg", message}});
    }
    std::shared_ptr<VLMoreRankViewController> list;
    // The kind decides which constructor is used: 0 needs a user's id as text, 14 and above a
    // family's id as a 64-bit number, and the rest, such as 3, 8, 10 and 11, need nothing more.
    // The explicit types keep the overloads apart.
    if (kind == 0)
        list = std::make_shared<VLMoreRankViewController>(kind, std::string("10002"));
    else if (kind >= 14)
        list = std::make_shared<VLMoreRankViewController>(kind, int64_t{1});
    else
        list = std::make_shared<VLMoreRankViewController>(kind);
    VLAppDelegate::rootNavController()->pushViewController(list, false);
    // The list counts as loaded once it has a row, so a reply without rows would hold the scene
    // until the limit in waitFor.
    waitFor([&] { return !list->rankArray().empty(); });
}

// The stand-in's matches scrolled to their end, where the ended one lies.
void buildSeededMatchesScrolled(UIWindow& window) {
    auto pk = openTab(window, VLPKViewController::kGamePage, 0, true);
    // openTab may return null, so the scroll view is asked for only when there is a tab, and one
    // test covers both cases.
    auto scroll = pk ? pk->gameViewController()->scrollView() : nullptr;
    if (!scroll)
        return;
    // The furthest offset, with the bottom inset counted as content: a height of 900 with an inset
    // of 50 in a view of 568 gives 382.
    const double end =
        scroll->contentSize().height + scroll->contentInset().bottom - scroll->bounds().size.height;
    // Content shorter than the view gives a negative end, for example 400 + 50 - 568 = -118, which
    // is raised to 0 so that the list stays at its top.
    scroll->setContentOffset(CGPointMake(0, std::max(0.0, end)), false);
    SceneRenderer::runFor(0.6);
}

void buildTasks(UIWindow& window) {
    if (!prepareRankService())
        return;
    buildSceneShell(window, installRankScreens);
    logInLyraForRank();
    // The tasks cover the statuses 2, 1 and 0, and the third has a text long enough to wrap, which
    // tests the row's height. Braces of key and value pairs become JSON objects, and the braces
    // around the four tasks an array.
    script(
        "api", "/nvl/mobile/GetTaskList",
        {{"status", 0},
         {"list",
          {{{"tid", 1}, {"title", "每日签到"}, {"context", "每天登录并签到一次"}, {"coin", 5}, {"status", 2}},
           {{"tid", 2},
            {"title", "首次发布"},
            {"context", "发布你的第一首作品"},
            {"coin", 20},
            {"status", 1}},
           {{"tid", 3},
            {"title", "人气新星"},
            {"context", "作品累计获得一百次收听，并收到至少十位好友的评论与分享，就能领取这份奖励"},
            {"coin", 50},
            {"status", 0}},
           {{"tid", 4},
            {"title", "热心听众"},
            {"context", "评论三首好友的作品"},
            {"coin", 10},
            {"status", 1}}}}});
    auto tasks = std::make_shared<TaskListViewController>();
    VLAppDelegate::rootNavController()->pushViewController(tasks, false);
    // The reply was queued before the push, so the wait ends when the scripted tasks have been
    // read.
    waitFor([&] { return !tasks->taskListArray().empty(); });
}

} // namespace

std::vector<ScreenshotScenes::Scene> rankScenes() {
    std::vector<ScreenshotScenes::Scene> scenes = {
        {"rank-wealth",
         "the ranks tab on the wealth board: four periods of five tiles with their more buttons",
         [](UIWindow& window) { openTab(window, VLPKViewController::kRankPage, 0); }},
        {"rank-popularity", "the popularity board, four entries a period and the fifth tile cleared",
         [](UIWindow& window) { openTab(window, VLPKViewController::kRankPage, 1); }},
        {"rank-works", "the works board: the works' pictures and titles",
         [](UIWindow& window) { openTab(window, VLPKViewController::kRankPage, 2); }},
        {"match-list", "the matches: upcoming with its badge, running, ended under its dark layer, and later",
         [](UIWindow& window) { openTab(window, VLPKViewController::kGamePage, 0); }},
        {"match-list-seeded", "the stand-in's own matches, each banner with its match's title",
         [](UIWindow& window) { openTab(window, VLPKViewController::kGamePage, 0, true); }},
        {"match-list-seeded-end",
         "the stand-in's own matches at their end: the ended one under its dark layer",
         buildSeededMatchesScrolled},
        {"task-list", "the task list: claimed, ready to claim, in progress with a long description",
         buildTasks},
    };
    // The builder below captures this string by copy, because it runs after this function has
    // returned and a reference would be left dangling.
    const std::string wealthPath = "/beltopay/ranking/wealth/lastweek.htm";
    scenes.push_back({"rank-list-fans", "a user's week's fans with the viewer's header, third place",
                      [](UIWindow& window) {
                          // Within myph, ph is the viewer's own place, here third; the rows under
                          // the outer ph are the list itself.
                          openList(window, 0, "api", "/nvl/mobile/rankingfansweek",
                                   {{"ph", rankedUsers(8)}, {"myph", {{"ph", 3}}}});
                      }});
    scenes.push_back(
        {"rank-list-wealth", "the week's wealth list, the viewer outside the first hundred",
         [wealthPath](UIWindow& window) {
             // A place of 0 stands for a viewer who is not among those ranked.
             openList(window, 3, "pay", wealthPath, {{"ph", rankedUsers(8)}, {"myph", {{"ph", 0}}}});
         }});
    scenes.push_back(
        {"rank-list-popularity", "the month's popularity list, the viewer first", [](UIWindow& window) {
             openList(window, 8, "pay", "/beltopay/ranking/point/lastmonth.htm",
                      {{"ph", rankedUsers(8)}, {"myph", {{"ph", 1}}}});
         }});
    scenes.push_back(
        {"rank-list-works", "the week's works list: no header, the works' rows on the line",
         [](UIWindow& window) {
             // Works lists have no header for the viewer, so myph is left out.
             openList(window, 11, "api", "/nvl/mobile/RankingWorksOfLast", {{"ph", rankedWorks(8)}});
         }});
    scenes.push_back({"rank-list-works-seeded",
                      "the stand-in's own 24-hour works list with each work's counts",
                      [](UIWindow& window) { openList(window, 10); }});
    scenes.push_back({"rank-list-popularity-seeded", "the stand-in's own 30-day popularity list",
                      [](UIWindow& window) { openList(window, 8); }});
    scenes.push_back({"rank-list-family-wealth", "a family's seven-day wealth list, the viewer second",
                      [](UIWindow& window) {
                          // Kind 14 makes openList pass a family's id, and the rows come from
                          // familyRows because the family lists read other keys.
                          openList(window, 14, "api", "/nvl/mobile/RankingFMUserWealthOfWeek",
                                   {{"ph", familyRows(6)}, {"myph", {{"ph", 2}}}});
                      }});
    scenes.push_back(
        {"rank-list-family-popularity", "a family's seven-day popularity list, no place given",
         [](UIWindow& window) {
             // Without myph the list is told no place for the viewer, unlike the wealth scene's
             // explicit 0.
             openList(window, 15, "api", "/nvl/mobile/RankingFMUserPointOfWeek", {{"ph", familyRows(6)}});
         }});
    return scenes;
}
