#include "LiveIndexScenes.h"

#include "SceneRenderer.h"
#include "ShellScenes.h"

#include "app/Main/VLMainViewController.h"
#include "app/Main/VLTabBar.h"
#include "app/Root/VLBaseNavigationController.h"
#include "app/VLAppDelegate.h"
#include "app/VLShellNotifications.h"
#include "base/ServiceProfile.h"
#include "base/account/LoginManager.h"
#include "base/db/DBManagerFactory.h"
#include "base/db/MyListDBManager.h"
#include "base/db/VLLiveRoomDBManager.h"
#include "base/model/VLRoomInfo.h"
#include "devservice/content/PictureWriter.h"
#include "devservice/server/LocalStandIn.h"
#include "http/VLHTTPManager.h"
#include "platform/foundation/NSNotificationCenter.h"
#include "platform/foundation/RunLoop.h"
#include "platform/graphics/UIImage.h"
#include "platform/net/WebImageCoder.h"
#include "platform/ui/UIButton.h"
#include "platform/ui/UILabel.h"
#include "platform/ui/UISearchBar.h"
#include "platform/ui/UITextField.h"
#include "platform/ui/UIWindow.h"
#include "ui/Common/HUD/ProgressHUD.h"
#include "ui/live/MySearchRoomListManager.h"
#include "ui/live/VLCommonRoomViewController.h"
#include "ui/live/VLLiveIndexViewController.h"
#include "ui/live/VLNotRegisterRoomViewController.h"
#include "ui/live/VLRegisterRoomViewController.h"
#include "ui/live/VLSearchRoomResultViewController.h"

#include <sqlite3.h>

namespace {

devservice::LocalStandIn& liveIndexStandIn() {
    static auto* local = new devservice::LocalStandIn();
    return *local;
}

// The app against the stand-in, nobody logged in, no visits or searches kept.
bool prepareLiveIndexService() {
    if (!liveIndexStandIn().started())
        return false;
    // The profile is made current before the HTTP manager is reset, so the manager starts again
    // from the new profile and not the one before it.
    ServiceProfile::setCurrent(ServiceProfile::fromFile(liveIndexStandIn().service().effectiveProfilePath()));
    VLHTTPManager::defaultManager().resetForTesting();
    DBManagerFactory::getLiveRoomDBManager()->clearTables();
    DBManagerFactory::getMyListDBManager()->clearTable(MyListDBManager::kTypeSearchRoom);
    // The manager is reloaded after its table has been cleared, so its list in memory is empty as
    // well.
    MySearchRoomListManager::defaultManager()->reloadForTesting();
    return true;
}

void logIn(const std::string& uid) {
    auto& login = LoginManager::defaultManager();
    login.setIsAnonyUser(false);
    login.loginDataInfo().uid = uid;
    login.loginDataInfo().sid = liveIndexStandIn().service().state().openSession(uid);
}

// Waits up to 20 seconds for the data, then gives the scene 0.6 seconds more for what the data
// sets in motion. If the condition is never met, the scene goes on all the same.
void waitFor(const std::function<bool()>& done) {
    platform::RunLoop::main().runUntil(done, 20);
    SceneRenderer::runFor(0.6);
}

// The shell on the live tab with its popular rooms, their pictures drawn by the service.
std::shared_ptr<VLLiveIndexViewController> liveTab(UIWindow& window) {
    if (!prepareLiveIndexService())
        return nullptr;
    // The flags are written before the shell exists, so the tab's first request already sees them.
    // Running the updates again for the next scene changes nothing.
    liveIndexStandIn().service().state().withDatabase([](sqlite3* db) {
        sqlite3_exec(db,
                     "UPDATE live_rooms SET recommended = 1 WHERE rid IN (200, 201, 203); "
                     "UPDATE live_rooms SET top = 1 WHERE rid IN (204, 205)",
                     nullptr, nullptr, nullptr);
    });
    auto main = buildSceneShell(window, VLLiveIndexViewController::installInNeighbours);
    // Asking for the view makes it load; the tab bar is a part of it and has to exist before a tab
    // can be selected.
    main->view();
    main->tabBarView()->selectTabAtIndex(VLMainViewController::kLiveTab);
    // The cast gives null if the tab holds another kind of controller. Callers get that null and
    // build nothing further.
    auto index = std::dynamic_pointer_cast<VLLiveIndexViewController>(
        main->getViewControllerWithIndex(VLMainViewController::kLiveTab));
    if (index)
        waitFor([&] { return !index->displayRoomList().empty(); });
    return index;
}

// Without a navigation controller nothing is pushed, and only the short pause remains.
void pushLiveIndexScreen(const std::shared_ptr<UIViewController>& screen) {
    if (auto nav = VLAppDelegate::rootNavController())
        nav->pushViewController(screen, false);
    SceneRenderer::runFor(0.4);
}

void buildLiveIndex(UIWindow& window) {
    liveTab(window);
}

void buildSearchHistory(UIWindow& window) {
    auto index = liveTab(window);
    if (!index)
        return;
    auto& history = *MySearchRoomListManager::defaultManager();
    // Added from oldest to newest, so the last text is the one that tops the history. The third
    // holds a space and a percent sign, which a search text has to survive unchanged.
    for (const char* text : {"夜曲", "Lyra", "星光 4%", "情歌对唱"})
        history.addSearchText(text);
    // The window is shown before the search bar takes the focus, and the drawing that follows lets
    // the history come in over the tab.
    SceneRenderer::showWindow(window);
    index->searchBar()->becomeFirstResponder();
    SceneRenderer::drawAndRunFor(0.6);
}

void buildLiveIndexSearchResults(UIWindow& window) {
    if (!liveTab(window))
        return;
    auto results = std::make_shared<VLSearchRoomResultViewController>("星光");
    pushLiveIndexScreen(results);
    waitFor([&] { return !results->dataArray().empty(); });
}

void buildRecentRooms(UIWindow& window) {
    if (!liveTab(window))
        return;
    // The names are kept form-encoded, with + for a space and %25 for a percent sign, so the
    // screen has to decode them: the second ends in " 4%".
    const std::pair<const char*, const char*> rooms[] = {{"101", "%E5%A4%9C%E6%9B%B2"},
                                                         {"203", "%E6%98%9F%E5%85%89+4%25"},
                                                         {"100", "Lyra%E7%9A%84%E6%AD%8C%E6%88%BF"}};
    // The rooms are added one after the other, so 101 is the earliest visit and 100 the latest.
    for (const auto& [rid, name] : rooms) {
        auto room = std::make_shared<VLRoomInfo>();
        room->rid = rid;
        room->rname = name;
        DBManagerFactory::getLiveRoomDBManager()->addRoomInfo(room);
    }
    pushLiveIndexScreen(
        std::make_shared<VLCommonRoomViewController>(VLCommonRoomViewController::kRecentRooms));
}

void buildFavourites(UIWindow& window, bool loggedIn) {
    if (!liveTab(window))
        return;
    liveIndexStandIn().service().state().withDatabase([](sqlite3* db) {
        // Existing favourites are ignored, so both favourites scenes can run this on the same
        // database. The rows are there for the logged-out scene too; what differs is the login.
        sqlite3_exec(db, "INSERT OR IGNORE INTO live_favs (uid, rid) VALUES ('10001', 100), ('10001', 202)",
                     nullptr, nullptr, nullptr);
    });
    // Logged in before the list is made, so its first load is for this user.
    if (loggedIn)
        logIn("10001");
    auto list = std::make_shared<VLCommonRoomViewController>(VLCommonRoomViewController::kFavouriteRooms);
    pushLiveIndexScreen(list);
    // Logged out, no rooms are expected, and waiting for them would use up the full 20 seconds.
    if (loggedIn)
        waitFor([&] { return !list->roomList().empty(); });
}

void buildLevelScreen(UIWindow& window) {
    if (!liveTab(window))
        return;
    auto levels = std::make_shared<VLNotRegisterRoomViewController>();
    // Both levels are set before the push, so the screen has them when it appears.
    levels->setRichLevel(4);
    levels->setHotLevel(3);
    pushLiveIndexScreen(levels);
}

void buildRoomForm(UIWindow& window) {
    if (!liveTab(window))
        return;
    auto form = std::make_shared<VLRegisterRoomViewController>();
    pushLiveIndexScreen(form);
    // Setting the text from code does not report a change as typing does, so the form is told by
    // hand.
    form->roomNameField()->setText("星光小屋 · 夜曲");
    form->textDidChanged();
    // The picture is drawn in memory and put straight on the button, which shows the form as it
    // looks after a choice without opening a picker.
    std::string jpeg = content::PictureWriter::jpeg(120, 120, 7);
    form->roomPicBtn()->setImage(platform::WebImageCoder::decode(jpeg), UIControlStateNormal);
    SceneRenderer::runFor(0.2);
}

} // namespace

// The favourites appear twice with the same builder; the flag decides whether a user is logged in.
std::vector<ScreenshotScenes::Scene> liveIndexScenes() {
    return {
        {"live-index", "the live tab: search bar, the menu of rooms and the popular grid under its header",
         buildLiveIndex},
        {"live-search-history", "the live tab searching: the room search history over the tab, newest first",
         buildSearchHistory},
        {"live-search-results", "a page of rooms found for 星光, their names decoded", buildLiveIndexSearchResults},
        {"live-recent-rooms", "the recently visited rooms, newest first, with how long ago",
         buildRecentRooms},
        {"live-favourites", "the favourite rooms of a logged-in user with their cancel buttons",
         [](UIWindow& window) { buildFavourites(window, true); }},
        {"live-favourites-logged-out", "the favourite rooms logged out: the one row that offers to log in",
         [](UIWindow& window) { buildFavourites(window, false); }},
        {"live-level-screen", "the screen of a user without a room, below the levels to open one",
         buildLevelScreen},
        {"live-room-form", "the room form with a name and a chosen picture", buildRoomForm},
    };
}
