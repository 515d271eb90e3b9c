#include "FamilyTabScenes.h"

#include "SceneRenderer.h"
#include "ShellScenes.h"
#include "app/Main/VLMainViewController.h"
#include "app/Root/VLBaseNavigationController.h"
#include "app/VLAppDelegate.h"
#include "base/ServiceProfile.h"
#include "base/account/LoginManager.h"
#include "devservice/server/LocalStandIn.h"
#include "devservice/server/ReplyScript.h"
#include "http/VLHTTPManager.h"
#include "platform/foundation/RunLoop.h"
#include "platform/net/HttpClient.h"
#include "platform/ui/UITableView.h"
#include "ui/family/FamilyNeighbours.h"
#include "ui/family/VLFamilyDynamicViewController.h"
#include "ui/family/VLFamilyMoreRankViewController.h"
#include "ui/family/VLFamilyRankAllFamilyRankViewController.h"
#include "ui/family/VLFamilyRankViewController.h"
#include "ui/family/VLFamilySearchResultViewController.h"
#include "ui/family/VLFamilySearchViewController.h"
#include "ui/family/VLFamilyViewController.h"
#include "ui/family/VLFamilyWorkViewController.h"
#include "ui/works/WorksNeighbours.h"

#include <map>

namespace {

constexpr long kFamilyTab = 1;

devservice::LocalStandIn& familyTabStandIn() {
    // One instance for all scenes of this file, kept until the process ends and separate from the
    // one familySceneStandIn() returns.
    static auto* local = new devservice::LocalStandIn();
    return *local;
}

void installFamilyTabScreens() {
    FamilyNeighbours::install();
    WorksNeighbours::install();
}

// The shell in the window with the stand-in behind it, logged in as uid.
std::shared_ptr<VLMainViewController> openShell(UIWindow& window, const char* uid) {
    auto& local = familyTabStandIn();
    if (!local.started())
        return nullptr;
    auto& service = local.service();
    ServiceProfile::setCurrent(ServiceProfile::fromFile(service.effectiveProfilePath()));
    VLHTTPManager::defaultManager().resetForTesting();
    std::map<std::string, std::string> resolve;
    for (const auto& [host, address] : service.effectiveProfile().json()["resolve"].items())
        resolve[host] = address;
    platform::HttpClient::shared().setResolveMap(resolve);
    platform::HttpClient::shared().setCaBundle(service.caPemPath());
    auto main = buildSceneShell(window, installFamilyTabScreens);
    auto& info = LoginManager::defaultManager().loginDataInfo();
    info.uid = uid;
    info.sid = service.state().openSession(uid);
    return main;
}

void script(const std::string& path, const nlohmann::json& reply) {
    familyTabStandIn().service().scriptNext("api", "/nvl/mobile" + path,
                                            devservice::ScriptedReply(200, reply.dump()));
}

void pushFamilyTabScreen(const std::shared_ptr<UIViewController>& screen) {
    VLAppDelegate::rootNavController()->pushViewController(screen, false);
}

// The tab on a segment, both lists loaded.
void buildTab(UIWindow& window, long segment, double scroll) {
    auto main = openShell(window, "20001");
    if (!main)
        return;
    // Asking for the view makes the controller load it, which has to happen before its tab bar is
    // used.
    main->view();
    main->tabBarView()->selectTabAtIndex(kFamilyTab);
    auto tab =
        std::dynamic_pointer_cast<VLFamilyViewController>(main->getViewControllerWithIndex(kFamilyTab));
    if (!tab)
        return;
    // Both lists are awaited whichever segment is wanted, so a switch to the ranks shows rows at
    // once and the scroll below has content to move over.
    platform::RunLoop::main().runUntil(
        [&] { return tab->familyWorkVC()->hasLoaded() && !tab->familyRankVC()->isFetching(); }, 20);
    if (segment != VLFamilyViewController::kWorksSegment)
        tab->titleSegment()->setSelectedSegmentIndex(segment);
    // Moves the rank table only, and 0 leaves it at the top. The buttons scene passes 420 to bring
    // the table's lower part into view.
    if (scroll > 0)
        tab->familyRankVC()->tableView()->setContentOffset(CGPointMake(0, scroll), false);
    SceneRenderer::runFor(1.5);
}

void buildMoreRank(UIWindow& window) {
    if (!openShell(window, "20001"))
        return;
    auto screen = std::make_shared<VLFamilyMoreRankViewController>(1, "本周新晋叱咤风云家族");
    pushFamilyTabScreen(screen);
    platform::RunLoop::main().runUntil([&] { return !screen->isLoading(); }, 20);
    SceneRenderer::runFor(1);
}

// Logs in as 20005, unlike the other builders, because this scene needs a viewer whose application
// to a family is still pending.
void buildAllFamilies(UIWindow& window) {
    if (!openShell(window, "20005"))
        return;
    auto screen = std::make_shared<VLFamilyRankAllFamilyRankViewController>();
    pushFamilyTabScreen(screen);
    platform::RunLoop::main().runUntil([&] { return !screen->isLoading(); }, 20);
    SceneRenderer::runFor(1);
}

void buildSearch(UIWindow& window, const std::string& keyword) {
    if (!openShell(window, "20001"))
        return;
    auto screen = std::make_shared<VLFamilySearchViewController>();
    pushFamilyTabScreen(screen);
    // The first reply is the recommendations the screen asks for as it opens. Waiting for it
    // before searching keeps the count clear: the search's own reply is then the second.
    platform::RunLoop::main().runUntil([&] { return screen->replies() == 1; }, 20);
    if (!keyword.empty()) {
        // Text set in code starts no search, so the button's handler is called by hand. The wait
        // counts replies and not hits, so a search that finds nothing can end it too. An empty
        // keyword skips all this and leaves the recommendations.
        screen->searchBar()->setText(keyword);
        screen->searchBarSearchButtonClicked(*screen->searchBar());
        platform::RunLoop::main().runUntil([&] { return screen->replies() == 2; }, 20);
    }
    SceneRenderer::runFor(1);
}

// A feed of each kind, with the viewer's family above it.
void buildFeed(UIWindow& window) {
    if (!openShell(window, "20001"))
        return;
    // Four entries, one for each type from 1 to 4, each with the fields its kind needs: a work for
    // 1 and 3, a level for 2, wealth for 4. Family names are percent-encoded while the other texts
    // are plain. In nlohmann::json a braced list whose items are all pairs led by a string becomes
    // an object, and other lists become arrays, so keep the brace depth when adding an entry.
    script("/FamilyActEvent",
           {{"status", 200},
            {"list",
             {{{"fid", 1},
               {"fname", "%E6%98%9F%E6%B2%B3"},
               {"type", 1},
               {"wid", 5002},
               {"wname", "Blue Sky"},
               {"uname", "Lyra"},
               {"tm", 0}},
              {{"fid", 2}, {"fname", "%E6%99%A8%E5%85%89"}, {"type", 2}, {"level", 3}, {"nick", "部落"}},
              {{"fid", 3},
               {"fname", "%E5%B1%B1%E6%B5%B7"},
               {"type", 3},
               {"wid", 5001},
               {"wname", "Morning"},
               {"uname", "Wen"}},
              {{"fid", 1}, {"fname", "%E6%98%9F%E6%B2%B3"}, {"type", 4}, {"wealth", 52000}}}},
            {"myfamily",
             {{"id", 1}, {"pic", ""}, {"name", "%E6%98%9F%E6%B2%B3"}, {"level", 2}, {"status", 1}}}});
    auto screen = std::make_shared<VLFamilyDynamicViewController>();
    pushFamilyTabScreen(screen);
    platform::RunLoop::main().runUntil([&] { return screen->answers() == 1; }, 20);
    SceneRenderer::runFor(1);
}

// The keyword goes in through the constructor, so no search has to be started by hand as in
// buildSearch.
void buildSearchResult(UIWindow& window) {
    if (!openShell(window, "20001"))
        return;
    auto screen = std::make_shared<VLFamilySearchResultViewController>("星");
    pushFamilyTabScreen(screen);
    platform::RunLoop::main().runUntil([&] { return screen->hasAnswered(); }, 20);
    SceneRenderer::runFor(1);
}

} // namespace

// Builders that take only the window are listed as they are, and the others are wrapped in a
// lambda that fixes their arguments. Since each opens its own shell, a scene does not rely on
// another having run before it.
std::vector<ScreenshotScenes::Scene> familyTabScenes() {
    return {
        {"family-tab-works", "the families tab on its works",
         [](UIWindow& window) { buildTab(window, VLFamilyViewController::kWorksSegment, 0); }},
        {"family-tab-ranks", "the families tab on its rank lists",
         [](UIWindow& window) { buildTab(window, VLFamilyViewController::kRankSegment, 0); }},
        {"family-rank-buttons", "the rank lists scrolled to the new families and the buttons",
         [](UIWindow& window) { buildTab(window, VLFamilyViewController::kRankSegment, 420); }},
        {"family-more-rank", "the week's full rank list with the leader's own family above it",
         buildMoreRank},
        {"family-all-families", "all families with the family an applicant waits for above them",
         buildAllFamilies},
        {"family-search-recommended", "the family search as it opens, with the recommendations",
         [](UIWindow& window) { buildSearch(window, ""); }},
        {"family-search-results", "the family search with a hit",
         [](UIWindow& window) { buildSearch(window, "星"); }},
        {"family-search-nothing", "the family search finding nothing, over the recommendations",
         [](UIWindow& window) { buildSearch(window, "无此家族"); }},
        {"family-feed", "the families' feed of each kind with the viewer's family above it", buildFeed},
        {"family-search-result-list", "the result list of one search", buildSearchResult},
    };
}
