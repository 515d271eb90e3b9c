/*
 * Builds the square, category lists, friends' feed, super stars and user search from the app's own
 * controllers, fed with fixed data. Small subclasses override the fetch methods and hand made-up
 * models or JSON straight to the base class's show methods, so layout and drawing stay those of
 * the app. Pictures are generated and put in the shared image cache under the addresses the models
 * carry. Each scene installs the neighbours, pushes its screen on a fresh navigation controller,
 * and most then advance the virtual clock to let timed work finish. Stored banners, the login and
 * the configuration are process-wide and set before the screen is created.
 */
#include "DiscoveryScenes.h"

#include "app/Base/BaseViewController.h"
#include "app/Root/VLBaseNavigationController.h"
#include "app/neighbours/VLNeighbours.h"
#include "base/VLConfig.h"
#include "base/account/LoginManager.h"
#include "base/db/ConfigDBManager.h"
#include "base/db/DBManagerFactory.h"
#include "base/db/HotOpusDBManager.h"
#include "base/db/MyListDBManager.h"
#include "base/model/FriendsDynamicInfo.h"
#include "base/model/ListInfo.h"
#include "base/model/OpusBaseInfo.h"
#include "base/model/VLSuperStarInfo.h"
#include "devservice/content/PictureWriter.h"
#include "platform/foundation/NSDate.h"
#include "platform/foundation/RunLoop.h"
#include "platform/net/WebImageCache.h"
#include "platform/net/WebImageCoder.h"
#include "platform/ui/UIButton.h"
#include "platform/ui/UIWindow.h"
#include "ui/Common/Category/UINavigationBar+CustomImage.h"
#include "ui/Common/HUD/VLAlertViewPresenter.h"
#include "ui/square/SquareNeighbours.h"
#include "ui/square/VLFriendsViewController.h"
#include "ui/square/VLSearchUserViewController.h"
#include "ui/square/VLSquareViewController.h"
#include "ui/square/VLSuperStarViewController.h"
#include "ui/works/VLWorkPublicViewController.h"
#include "ui/works/WorksNeighbours.h"

#include <memory>
#include <string>

namespace {

const char* const kPictureHost = "http://image.lyrano.test/discovery/";

// Makes a JPEG from the seed and stores both the decoded image and its bytes under the address it
// returns. A model given that address therefore points at a picture already in the cache. Reusing
// a name replaces what was stored under it, so names must differ between pictures shown together.
std::string storeDiscoveryPicture(const std::string& name, int width, int height, uint32_t seed) {
    const std::string address = kPictureHost + name + ".jpg";
    std::string bytes = content::PictureWriter::jpeg(width, height, seed);
    platform::WebImageCache::sharedImageCache().storeImage(platform::WebImageCoder::decode(bytes), bytes,
                                                           address, true, false);
    return address;
}

void installDiscoveryNeighbours() {
    // The reset has to come first, as it would wipe whatever was installed before it.
    VLNeighbours::shared().resetForTesting();
    SquareNeighbours::install();
    WorksNeighbours::install();
    VLAlertViewPresenter::install();
    installNavigationBarCustomImage();
}

void pushDiscoveryScreen(UIWindow& window, const std::shared_ptr<UIViewController>& screen) {
    installDiscoveryNeighbours();
    // A plain controller lies at the bottom of the stack, so the screen shown is a pushed one and
    // not the root.
    auto nav = std::make_shared<VLBaseNavigationController>(std::make_shared<BaseViewController>());
    nav->setNavigationBarHidden(true);
    window.setRootViewController(nav);
    nav->pushViewController(screen, false);
}

void advanceDiscovery(double seconds) {
    // The cast is unchecked: the main run loop must already run on a VirtualClock, or this is
    // undefined behaviour. Time moves by the given seconds without waiting for them.
    static_cast<platform::VirtualClock&>(platform::RunLoop::main().clock()).advance(seconds);
}

struct SceneWork {
    const char* title;
    const char* singer;
    const char* badge;
    bool video;
};

// Mixes Chinese and Latin titles, empty and filled badges, and songs with videos, so that the
// lists show these cases side by side. The feed takes its first four entries from here too.
const SceneWork kWorks[] = {{"月亮代表我的心", "夏夜 Summer", "精选", false},
                            {"Moon River", "Lyra", "", true},
                            {"小幸运", "Bo", "新人", true},
                            {"后来", "Cai", "", false},
                            {"晴天 (Live)", "Dee", "热门推荐", false},
                            {"Blue Sky", "Eli", "", true},
                            {"稻香", "Fay", "", false},
                            {"夜空中最亮的星", "Gao", "", false}};

std::vector<std::shared_ptr<OpusBaseInfo>> sceneWorks(size_t count) {
    std::vector<std::shared_ptr<OpusBaseInfo>> works;
    for (size_t i = 0; i < count; ++i) {
        // Texts wrap round after eight entries, but ids and pictures follow i itself. A ninth work
        // would repeat the first title with wid 6009 and its own picture "work-8".
        const SceneWork& w = kWorks[i % std::size(kWorks)];
        auto info = std::make_shared<OpusBaseInfo>();
        info->wid = 6001 + static_cast<int64_t>(i);
        info->title = w.title;
        info->username = w.singer;
        info->badge = w.badge;
        info->isVideo = w.video;
        info->workImageUrl =
            storeDiscoveryPicture("work-" + std::to_string(i), 240, 240, static_cast<uint32_t>(80 + i));
        works.push_back(info);
    }
    return works;
}

// The square with the scene's works in place of the service's.
class SceneSquare : public VLSquareViewController {
protected:
    // Answers at once instead of asking the service, so the grid is filled as soon as the base
    // class fetches.
    void fetchHotWorkList() override { showHotWorkList(sceneWorks(8)); }
};

void buildSquare(UIWindow& window, bool banner) {
    MyListDBManager::List banners;
    // Without a banner the list stays empty but is stored all the same, which clears the banners
    // an earlier scene left in the database.
    if (banner)
        for (int i = 0; i < 3; ++i) {
            auto item = std::make_shared<ListInfo>();
            item->name = "Banner " + std::to_string(i);
            item->imageUrl =
                storeDiscoveryPicture("banner-" + std::to_string(i), 750, 300, static_cast<uint32_t>(20 + i));
            // The digit is appended to the text, not added to a number: banner 2 gets para=6002.
            item->detail = "act=play&para=600" + std::to_string(i);
            banners.push_back(item);
        }
    DBManagerFactory::getMyListDBManager()->setHomeImageList(banners);
    DBManagerFactory::getConfigDBManager()->setUserRegionID(2);
    pushDiscoveryScreen(window, std::make_shared<SceneSquare>());
    advanceDiscovery(0.5);
}

// A category's works list with the scene's works.
class SceneWorkList : public VLWorkPublicViewController {
public:
    using VLWorkPublicViewController::VLWorkPublicViewController;

protected:
    void fetchWorkList() override { showWorkList(sceneWorks(7)); }
};

// The index must be one that workCategoryForIndex knows, because its result is used without a
// check.
void buildWorkList(UIWindow& window, int64_t buttonIndex) {
    auto category = VLSquareViewController::workCategoryForIndex(buttonIndex);
    pushDiscoveryScreen(window, std::make_shared<SceneWorkList>(category->workType, 2, category->title));
}

std::shared_ptr<FriendsDynamicInfo> feedItem(int64_t type, const std::string& nick, const std::string& text,
                                             int64_t oType, int index) {
    // Type 1 carries its text in intro, other types in comment, and the index sets the rest: the
    // author, the work, the pictures and the counts. Two items of one feed therefore need
    // different indexes, or they would share addresses and ids.
    auto item = std::make_shared<FriendsDynamicInfo>();
    item->type = type;
    item->uid = 10002 + index;
    item->nick = nick;
    item->avatar =
        storeDiscoveryPicture("friend-" + std::to_string(index), 80, 80, static_cast<uint32_t>(40 + index));
    (type == 1 ? item->intro : item->comment) = text;
    const SceneWork& w = kWorks[static_cast<size_t>(index) % std::size(kWorks)];
    item->wid = 6001 + index;
    item->name = w.title;
    item->pic = storeDiscoveryPicture("feed-work-" + std::to_string(index), 160, 160,
                                      static_cast<uint32_t>(90 + index));
    item->ismv = w.video ? 1 : 0;
    // Whole-number division gives 12345, 6172, 4115 and 3086 plays for indexes 0 to 3.
    item->playCnt = 12345 / (index + 1);
    item->giftCnt = 3 * index;
    item->transCnt = 2 + index;
    item->commentCnt = 40 - index;
    item->onick = "Lyra";
    item->oType = oType;
    // Items get older with the index: 1, 8, 15 and 22 hours before now for indexes 0 to 3, so the
    // feed runs from newest to oldest.
    item->tm = static_cast<int64_t>(NSDate::now()) - 3600 * (index * 7 + 1);
    return item;
}

// The feed with the scene's items (none for the empty feed).
class SceneFriends : public VLFriendsViewController {
public:
    explicit SceneFriends(bool empty) : m_empty(empty) {}

protected:
    void fetchFeed() override {
        if (m_empty)
            return showFeed({});
        // The nicknames with a font tag and with "a&b<c" check that mark-up appears as typed. The
        // third item has no text and the fourth has line breaks, which covers rows of different
        // heights.
        showFeed({feedItem(2, "夏夜 Summer", "这首歌太好听了，推荐给大家！", 1, 0),
                  feedItem(1, "<font color='#00ff00'>Bo", "第一次尝试这首歌，请多指教。", 0, 1),
                  feedItem(2, "a&b<c", "", 9, 2),
                  feedItem(1, "Cai", "周末练习，\n高音部分还要再练练。\n欢迎大家来听！", 0, 3)});
    }

private:
    bool m_empty;
};

void buildFriends(UIWindow& window, bool panel) {
    auto screen = std::make_shared<SceneFriends>(false);
    pushDiscoveryScreen(window, screen);
    // The feed settles first, so the panel opens over finished rows; the second advance lets the
    // panel reach its place.
    advanceDiscovery(0.3);
    if (panel) {
        screen->filterButtonClick();
        advanceDiscovery(0.5);
    }
}

// Supplies five stars with falling numbers and an edge case at the end. The names are URL-encoded,
// as in "Moon+River" for "Moon River", so the screen's decoding is exercised.
class SceneSuperStars : public VLSuperStarViewController {
protected:
    void fetchSuperStarDataList() override {
        const char* names[] = {"%E5%A4%8F%E5%A4%9C+Summer", "Lyra", "%E5%B0%8F+A", "Moon+River",
                               "%E6%98%9F%E6%B2%B3"};
        std::vector<std::shared_ptr<VLSuperStarInfo>> stars;
        for (int i = 0; i < 5; ++i) {
            auto star = std::make_shared<VLSuperStarInfo>();
            star->userid = 10001 + i;
            star->userName = names[i];
            star->userPic =
                storeDiscoveryPicture("star-" + std::to_string(i), 120, 120, static_cast<uint32_t>(10 + i));
            // Gives 9000, 4500, 3000 and 2250 fans; for the fifth star the comparison counts as 1,
            // and 1800 - 1800 leaves 0.
            star->fansCount = 9000 / (i + 1) - 1800 * (i == 4);
            star->workCount = 40 - 7 * i;
            star->visitCount = 123456 / (i + 1);
            // Hot levels run 30, 25, 20, 15, 10 and rich levels 45, 37, 29, 21, 13. More stars
            // would soon take these below zero.
            star->hotLevel = 30 - 5 * i;
            star->richLevel = 45 - 8 * i;
            stars.push_back(star);
        }
        stars.back()->fansCount = 0;
        // Dropping the address makes the last star the one without a picture. The list holds
        // shared pointers, so the change reaches the row even though the star was already added.
        stars.back()->userPic.reset();
        showDataList(stars);
    }
};

// Builds one user under the keys the search screen reads. The index serves the picture's name and
// seed alone; the recommended users take 0 to 2 and the results 3 and 4, so no picture replaces
// another.
nlohmann::json sceneUser(int64_t uid, const std::string& nick, int64_t fans, int64_t hot, int64_t rich,
                         int64_t followed, int index) {
    return {{"uid", uid},
            {"nickName", nick},
            {"pic", storeDiscoveryPicture("user-" + std::to_string(index), 100, 100,
                                          static_cast<uint32_t>(120 + index))},
            {"fans", fans},
            {"hotlevel", hot},
            {"richlevel", rich},
            {"isPayAtt", followed}};
}

// Finding users with the scene's users in place of the service's.
class SceneSearch : public VLSearchUserViewController {
public:
    void getHotUserWithLoading(bool) override {
        // The inner braces become a JSON array because their elements are objects; nlohmann makes
        // an object only when every element is a pair that starts with a string.
        showHotUsers(nlohmann::json{{"list",
                                     {sceneUser(10004, "Dee", 1288, 12, 23, 0, 0),
                                      sceneUser(10005, "夏夜 Summer", 356, 5, 8, 1, 1),
                                      sceneUser(10006, "晴天的小雨滴", 9, 1, 0, 0, 2)}}},
                     false);
    }

protected:
    void searchUserWithText(const std::string&) override {
        // The answer is the same whatever was typed. Its first user has the uid set by
        // logInAsLyra, which makes it the viewer's own row.
        searchAnswered(nlohmann::json{
            {"list", {sceneUser(10001, "Lyra", 3, 7, 5, 0, 3), sceneUser(10006, "Fay", 77, 2, 14, 1, 4)}}});
    }
};

void logInAsLyra() {
    auto& info = LoginManager::defaultManager().loginDataInfo();
    // The uid is text here but a number in the users' JSON, and both must stand for 10001 for the
    // own row to be recognised. Nothing in these scenes logs out again, so the login stays for
    // those built later.
    info.uid = "10001";
    info.sid = "scene-session";
    info.nickName = "Lyra";
}

// Logs in and sets the configuration before the screen exists, so both are there when it loads.
// The screen is returned for callers that go on to search or open the sheet.
std::shared_ptr<SceneSearch> buildSearch(UIWindow& window) {
    logInAsLyra();
    VLConfig::parseConfigWithString("EnableShare=True");
    auto screen = std::make_shared<SceneSearch>();
    pushDiscoveryScreen(window, screen);
    advanceDiscovery(0.3);
    return screen;
}

void buildDiscoverySearchResults(UIWindow& window) {
    auto screen = buildSearch(window);
    screen->searchBar()->setText("y");
    // Setting the text does not start a search, so the button's handler is called directly, as a
    // tap would.
    screen->searchBarSearchButtonClicked(*screen->searchBar());
    advanceDiscovery(0.3);
}

void buildDiscoveryInviteSheet(UIWindow& window) {
    auto screen = buildSearch(window);
    // A throwaway button, there just to fill the handler's sender argument.
    auto button = UIButton::buttonWithType(UIButtonType::Custom);
    screen->rightBtnClick(*button);
    advanceDiscovery(0.8);
}

} // namespace

std::vector<ScreenshotScenes::Scene> discoveryScenes() {
    std::vector<ScreenshotScenes::Scene> scenes;
    scenes.push_back(
        {"square-banner",
         "the square: region title, banner with its close button, the first page of categories and "
         "the works grid",
         [](UIWindow& window) { buildSquare(window, true); }});
    scenes.push_back({"square-no-banner",
                      "the square with no stored banner: the categories on top of the grid",
                      [](UIWindow& window) { buildSquare(window, false); }});
    // The index is captured by value, since each scene runs long after this loop has ended. The
    // category's title, in contrast, is looked up now, while the list is built.
    for (int64_t index : {0, 1, 2, 3, 5})
        scenes.push_back({"square-category-" + std::to_string(index),
                          std::string("the works list of the category ") +
                              VLSquareViewController::workCategoryForIndex(index)->title,
                          [index](UIWindow& window) { buildWorkList(window, index); }});
    scenes.push_back(
        {"square-superstars",
         "the super stars: decoded names, badges, fans, works and visits; a star without a picture "
         "and with 0 fans last",
         [](UIWindow& window) { pushDiscoveryScreen(window, std::make_shared<SceneSuperStars>()); }});
    scenes.push_back(
        {"square-friends",
         "the friends' feed: shares with by and to, publications, names with mark-up shown as typed",
         [](UIWindow& window) { buildFriends(window, false); }});
    scenes.push_back({"square-friends-gender",
                      "the friends' feed with the gender panel open over the dimmed feed",
                      [](UIWindow& window) { buildFriends(window, true); }});
    scenes.push_back({"square-friends-empty", "the empty feed's hint and its button", [](UIWindow& window) {
                          pushDiscoveryScreen(window, std::make_shared<SceneFriends>(true));
                          advanceDiscovery(0.3);
                      }});
    scenes.push_back(
        {"square-find-users",
         "finding users: the search bar, recommended users under their header with follow all and "
         "another batch, the invite button",
         [](UIWindow& window) { buildSearch(window); }});
    scenes.push_back({"square-find-users-results",
                      "finding users after a search: the results' caption, the own row without its button",
                      buildDiscoverySearchResults});
    scenes.push_back(
        {"square-invite-sheet", "the invitation sheet over finding users", buildDiscoveryInviteSheet});
    return scenes;
}
