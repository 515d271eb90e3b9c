/*
 * Builds the home page's header, fans rows and achievement cards as bare views laid straight into
 * the window, and the album as a full screen on a navigation stack. Pictures are drawn from a seed
 * and put into the shared image cache under the address a view will ask for, so they must be
 * stored before the view gets its data. The album gets its list from a subclass that answers the
 * fetch itself, and is then driven by the calls a tap would make. The neighbours are reset and
 * installed again before a header or an album is made.
 */
#include "SquareScenes.h"

#include "app/Base/BaseViewController.h"
#include "app/Root/VLBaseNavigationController.h"
#include "app/neighbours/VLNeighbours.h"
#include "base/account/LoginManager.h"
#include "base/model/UserInfo.h"
#include "devservice/content/PictureWriter.h"
#include "platform/foundation/NSDateFormatter.h"
#include "platform/net/WebImageCache.h"
#include "platform/net/WebImageCoder.h"
#include "platform/ui/PhotoBrowser.h"
#include "platform/ui/UIImageView.h"
#include "platform/ui/UIScrollView.h"
#include "platform/ui/UIWindow.h"
#include "ui/Common/Category/UINavigationBar+CustomImage.h"
#include "ui/Common/HUD/VLAlertViewPresenter.h"
#include "ui/family/FamilyNeighbours.h"
#include "ui/square/AchievementTableViewCell.h"
#include "ui/square/AlbumViewController.h"
#include "ui/square/FansTableViewCell.h"
#include "ui/square/PersonHPHeaderView.h"
#include "ui/square/SquareNeighbours.h"

#include <memory>
#include <string>

namespace {

// Serves both as the owner's picture address and as the cache key, so buildHeader and owner must
// use the same constant for the picture to be found.
const char* const kAvatar = "http://image.lyrano.test/head/home-owner.jpg";

// Encodes a picture and decodes it again, because the cache takes both the image and its bytes.
// The seed decides what is drawn, so the same seed at another size gives a matching picture.
void storeSquarePicture(const std::string& address, int width, int height, uint32_t seed) {
    std::string bytes = content::PictureWriter::jpeg(width, height, seed);
    platform::WebImageCache::sharedImageCache().storeImage(platform::WebImageCoder::decode(bytes), bytes,
                                                           address, true, false);
}

// The "_s" marks the small picture. buildAlbumBrowser cuts it out to get the address of the large
// one, so the two have to change together.
std::string albumThumbnail(int index) {
    return "http://image.lyrano.test/album/" + std::to_string(index) + "_s.jpg";
}

// The reset must come first, as it would remove what the two installs put in.
void installSquareNeighbours() {
    VLNeighbours::shared().resetForTesting();
    SquareNeighbours::install();
    FamilyNeighbours::install();
}

std::shared_ptr<UserInfo> owner(bool inFamily) {
    auto user = std::make_shared<UserInfo>();
    // The same user as the login in buildAlbum, which makes the album the user's own.
    user->uid = 10002;
    user->nickName = "夏夜 Summer";
    user->pic = kAvatar;
    user->hotLevel = 23;
    user->richLevel = 12;
    user->address = "上海";
    user->constellation = 12;
    auto birthday = NSDateFormatter("yyyy-MM-dd").dateFromString("1992-03-01");
    // A birthday that cannot be parsed becomes 0 instead of being read through a null result.
    user->birthday = birthday ? static_cast<int64_t>(birthday->timeIntervalSince1970()) : 0;
    user->visitorCount = 1288;
    user->signature = "唱歌是一种心情，每天都要唱一首给自己听。";
    // Without a family the three fields keep their defaults, which is what the header takes as
    // having none.
    if (inFamily) {
        user->familyid = 31;
        user->familyName = "星光合唱团";
        user->familyBadge = "星光";
    }
    return user;
}

// The header as the home page's first row shows it, over a dark picture, on one of its pages.
void buildHeader(UIWindow& window, long page, bool inFamily) {
    installSquareNeighbours();
    // Stored before updateUserInfo hands the header this address.
    storeSquarePicture(kAvatar, 128, 128, 5);
    window.setBackgroundColor(UIColor::colorWithRed(0.23, 0.25, 0.35, 1));
    auto header = std::make_shared<PersonHPHeaderView>();
    header->setFrame(CGRectMake(0, 40, window.bounds().size.width, PersonHPHeaderView::kHeight));
    header->updateUserInfo(owner(inFamily));
    // The pages lie side by side, so page times width is the offset: with a scroll view 320 wide,
    // page 2 starts at 640. The header's frame has to be set before this width is read.
    header->scrollView()->setContentOffset(CGPointMake(header->scrollView()->frame().size.width * page, 0));
    // Setting the offset in code is not a swipe and ends no deceleration, so the header is told by
    // hand that the scroll has stopped on the new page.
    header->scrollViewDidEndDecelerating(*header->scrollView());
    window.addSubview(header);
}

void buildFansRows(UIWindow& window) {
    struct Row {
        const char* name;
        int64_t hot, rich;
        bool picture;
    };
    const Row rows[] = {{"夏夜 Summer", 23, 12, true},
                        {"Moon River", 8, 3, true},
                        {"没有头像的歌友", 0, 0, false},
                        {"财富之巅", 41, 70, true}};
    double y = 64;
    int index = 0;
    for (const auto& row : rows) {
        auto user = std::make_shared<UserInfo>();
        user->nickName = row.name;
        user->hotLevel = row.hot;
        user->richLevel = row.rich;
        // The row without a picture leaves the address unset, to show what the cell draws then.
        // The others store theirs before the cell asks for it.
        if (row.picture) {
            user->pic = "http://image.lyrano.test/head/fan-" + std::to_string(index) + ".jpg";
            storeSquarePicture(*user->pic, 80, 80, static_cast<uint32_t>(40 + index));
        }
        auto cell = std::make_shared<FansTableViewCell>(UITableViewCellStyle::Default, "fans");
        cell->setFrame(CGRectMake(0, y, window.bounds().size.width, 60));
        // Rows 0 and 2 are filled as fans and rows 1 and 3 as follows, so one picture covers both
        // ways of filling the cell.
        if (index % 2 == 0)
            cell->setFansData(user);
        else
            cell->setPayattData(user);
        window.addSubview(cell);
        y += 60;
        ++index;
    }
}

// Both cards as the achievements page shows them, at one share of the way.
void buildAchievements(UIWindow& window, double share) {
    window.setBackgroundColor(UIColor::colorWithRed(0.96, 0.95, 0.93, 1));
    const int64_t level = 2;
    // The cell is handed just the level and the value, so these bounds have to agree with the ones
    // it uses for level 2, or the bar would not stand at the share asked for.
    const int64_t floor = 36, next = 107;
    const int64_t value =
        share >= 1 ? next + 50 : (share <= 0 ? 0 : floor + static_cast<int64_t>((next - floor) * share));
    double y = 40;
    // Type 1 is popularity and comes first, at 40; type 0 is wealth and follows at 240.
    for (int64_t type : {1, 0}) {
        auto cell = std::make_shared<AchievementTableViewCell>(UITableViewCellStyle::Default, "achievement");
        cell->setFrame(CGRectMake(0, y, window.bounds().size.width, 200));
        cell->setLevelTitle(type == 1 ? "人气等级" : "财富等级");
        cell->setLevelInfo(level, value, type);
        cell->setWleathRank(share >= 1 ? 3 : (share > 0 ? 57 : -1));
        window.addSubview(cell);
        y += 200;
    }
}

// An album whose list comes from the scene instead of the service.
class SceneAlbum : public AlbumViewController {
public:
    explicit SceneAlbum(std::shared_ptr<UserInfo> user) : AlbumViewController(std::move(user)) {}
    // Answers at once: the thumbnails are in the cache before showUserPhotoList gets their
    // addresses. No request is sent, and the grid is filled by the time this returns.
    void fetchUserPhotoList() override {
        std::vector<nlohmann::json> photos;
        for (int i = 0; i < 23; ++i) {
            storeSquarePicture(albumThumbnail(i), 136, 136, static_cast<uint32_t>(100 + i));
            photos.push_back({{"id", 700 + i}, {"url", albumThumbnail(i)}});
        }
        showUserPhotoList(photos);
    }
};

std::shared_ptr<SceneAlbum> buildAlbum(UIWindow& window) {
    VLAlertViewPresenter::install();
    installNavigationBarCustomImage();
    installSquareNeighbours();
    // The owner's uid as a string. It is set before the album is made, so that the album opens as
    // the user's own, with its edit button.
    LoginManager::defaultManager().loginDataInfo().uid = "10002";
    auto album = std::make_shared<SceneAlbum>(owner(false));
    auto nav = std::make_shared<VLBaseNavigationController>(std::make_shared<BaseViewController>());
    nav->setNavigationBarHidden(true);
    window.setRootViewController(nav);
    nav->pushViewController(album, false);
    // The outer view is laid out first, as it gives the collection view its size; the second call
    // then lays out the cells. The callers select items straight after this.
    album->view()->layoutIfNeeded();
    album->collectionView()->layoutIfNeeded();
    return album;
}

void buildAlbumTicking(UIWindow& window) {
    auto album = buildAlbum(window);
    // Switches the album to ticking mode first. The same selection call opens the photo browser
    // when this mode is off, as buildAlbumBrowser relies on.
    album->deletePhotoBtnClick();
    for (long item : {1, 4, 5, 9}) {
        auto path = NSIndexPath::indexPathForRow(item, 0);
        album->didSelectItemAtIndexPath(*album->collectionView(), path);
    }
}

void buildAlbumBrowser(UIWindow& window) {
    window.makeKeyAndVisible();
    auto album = buildAlbum(window);
    // The large pictures are stored before the tap. They reuse the thumbnails' seeds, 100 + i, so
    // a picture opens as a larger version of its thumbnail.
    for (int i = 0; i < 23; ++i) {
        std::string thumbnail = albumThumbnail(i);
        // Cuts the two characters of the last "_s" out of the string, so "2_s.jpg" becomes
        // "2.jpg".
        storeSquarePicture(thumbnail.erase(thumbnail.rfind("_s"), 2), 480, 640,
                           static_cast<uint32_t>(100 + i));
    }
    album->didSelectItemAtIndexPath(*album->collectionView(), NSIndexPath::indexPathForRow(2, 0));
    if (auto browser = album->shownBrowser()) {
        // Opening the browser starts animations. Dropping them leaves the browser and its page at
        // their end state, so the still does not catch them half way.
        browser->layer()->removeAllAnimations();
        if (auto page = browser->pageAtIndex(2))
            page->layer()->removeAllAnimations();
    }
}

} // namespace

std::vector<ScreenshotScenes::Scene> squareScenes() {
    std::vector<ScreenshotScenes::Scene> scenes;
    for (long page = 0; page < PersonHPHeaderView::kPages; ++page)
        for (bool inFamily : {true, false}) {
            // The signature page gets one scene, with the family, as the family makes no
            // difference to what it is there to show.
            if (page == 2 && !inFamily)
                continue;
            // Pages count from 0 in the code and from 1 in the names: page 0 gives
            // "home-header-page1" and "home-header-page1-no-family".
            std::string name = "home-header-page" + std::to_string(page + 1) + (inFamily ? "" : "-no-family");
            std::string what = "the home page header on page " + std::to_string(page + 1) +
                               (page == 2  ? " (the signature)"
                                : inFamily ? ", the user in a family"
                                           : ", no family");
            // Captured by value, because the builder runs after both loops have ended.
            scenes.push_back(
                {name, what, [page, inFamily](UIWindow& window) { buildHeader(window, page, inFamily); }});
        }
    scenes.push_back(
        {"home-fans-rows",
         "fans and follows rows: levels with their icons, a row without a picture, the top wealth level "
         "without a title",
         buildFansRows});
    scenes.push_back({"home-achievements-empty",
                      "the popularity and wealth cards with nothing towards the next level",
                      [](UIWindow& window) { buildAchievements(window, 0); }});
    scenes.push_back({"home-achievements-partial",
                      "the popularity and wealth cards part of the way to the next level",
                      [](UIWindow& window) { buildAchievements(window, 0.4); }});
    scenes.push_back({"home-achievements-full", "the popularity and wealth cards past the next level's floor",
                      [](UIWindow& window) { buildAchievements(window, 1); }});
    scenes.push_back({"album-browse", "the own album: a grid of thumbnails with the edit button",
                      [](UIWindow& window) { buildAlbum(window); }});
    scenes.push_back(
        {"album-tick", "the own album in ticking mode with four pictures ticked", buildAlbumTicking});
    scenes.push_back(
        {"album-browser", "the photo browser opened over the album at its third picture", buildAlbumBrowser});
    return scenes;
}
