// The last loading HUDs and loading pictures of the sweep: the play centre's
// follow and report, the home page's picture upload and work delete, the
// singer index, the song results, the nearby people and their follow, the
// lists of the album, blacklist, family comments and family search, and the
// match sign-up. Each is driven through the
// window to its request and ended three ways: answered, refused by the
// service, and cut off. None may leave its HUD, a disabled control or a busy
// label behind.
#include "HudSweepFixture.h"

#include "app/Introduction/VLGuideView.h"
#include "app/Main/VLMainViewController.h"
#include "app/Setting/VLBlackViewController.h"
#include "app/Web/VLGameListWebViewController.h"
#include "app/Web/VLWebView.h"
#include "app/neighbours/IOpusTableViewCell.h"
#include "base/db/DBManagerFactory.h"
#include "base/db/MyListDBManager.h"
#include "base/model/ListInfo.h"
#include "base/model/ModelReader.h"
#include "base/model/UserInfo.h"
#include "devservice/content/PictureWriter.h"
#include "http/task/VLHTTPMatchAndTaskModel.h"
#include "platform/net/UIWebView.h"
#include "platform/system/LocationSimulator.h"
#include "platform/ui/InputEvent.h"
#include "platform/ui/PopupMenu.h"
#include "platform/ui/UIApplication.h"
#include "platform/ui/UIImagePickerController.h"
#include "platform/ui/UINavigationBar.h"
#include "platform/ui/UITableView.h"
#include "platform/ui/UITextField.h"
#include "platform/ui/UIWindow.h"
#include "ui/Common/Controls/VLSegmentedControl.h"
#include "ui/Common/Views/VLErrorView.h"
#include "ui/Common/Views/VLImagePlayerView.h"
#include "ui/family/VLFamilyHomeDynamicCommentViewController.h"
#include "ui/family/VLFamilySearchResultViewController.h"
#include "ui/songs/VLMusicResultViewController.h"
#include "ui/songs/VLSingerLibraryViewController.h"
#include "ui/square/AlbumViewController.h"
#include "ui/square/HomePageDataManager.h"
#include "ui/square/PersonHomePageViewController.h"
#include "ui/square/VLLocationManager.h"
#include "ui/square/VLNearbyFriendsTableViewCell.h"
#include "ui/square/VLNearbyViewController.h"
#include "ui/works/NowPlayingSongViewController.h"
#include "ui/works/PlayerTopMenuBar.h"
#include "ui/works/VLUserInfoTableViewCell.h"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <unistd.h>

namespace {

// An audio work of another singer, whom the user does not follow.
constexpr int64_t kUnfollowedSingersWork = 5004;
// The user's own work the home page deletes, put back before each visit.
constexpr int64_t kLyrasWork = 62000;
// A singer group of the song catalogue.
constexpr int64_t kSingerGroup = 31;

class HudSweepRestTest : public HudSweepFixture {
public:
    void SetUp() override {
        HudSweepFixture::SetUp();
        // The user's picture folder, for the home page's upload.
        pictures =
            std::filesystem::temp_directory_path() / ("sweep-rest-pictures-" + std::to_string(::getpid()));
        std::filesystem::remove_all(pictures);
        std::filesystem::create_directories(pictures);
        std::ofstream(pictures / "p0.jpg", std::ios::binary) << content::PictureWriter::jpeg(60, 40, 7);
        setenv("LYRANO_PICTURES", pictures.c_str(), 1);
        // The device stands where the seeded people are.
        platform::LocationSimulator::shared().reset();
        platform::LocationSimulator::shared().setTestPosition(CLLocationCoordinate2D{31.2304, 121.4737});
    }
    void TearDown() override {
        VLLocationManager::defaultLocationManager()->resetForTesting();
        platform::LocationSimulator::shared().reset();
        unsetenv("LYRANO_PICTURES");
        std::filesystem::remove_all(pictures);
        HudSweepFixture::TearDown();
    }
    static HudSweepRestTest& of(HudSweepFixture& f) { return static_cast<HudSweepRestTest&>(f); }
    template <class Screen> static std::shared_ptr<Screen> top(HudSweepFixture& f) {
        return std::dynamic_pointer_cast<Screen>(f.nav->topViewController());
    }

    // The play centre once the work's card names its singer, with any
    // first-use guide over the window tapped away as the user would.
    std::shared_ptr<NowPlayingSongViewController> openWork(int64_t wid) {
        VLAppDelegate::mainViewController()->showPlayCenterViewControllerWithWidArray({std::to_string(wid)},
                                                                                      0);
        auto center = NowPlayingSongViewController::defaultPlayCenterViewCtrl();
        EXPECT_TRUE(center);
        if (!center)
            return nullptr;
        EXPECT_TRUE(waitFor([&] {
            auto card = center->userInfoCell();
            return center->opusInfo() && card && !card->userNameLabel()->text().empty() && !loadingHUDUp();
        }));
        settle(0.5);
        tapGuidesAway();
        return center;
    }
    void tapGuidesAway() {
        for (const auto& window : UIApplication::sharedApplication().windows())
            // A tapped guide leaves the window's subviews: walk a copy.
            for (const auto& view : std::vector<std::shared_ptr<UIView>>(window->subviews()))
                if (std::dynamic_pointer_cast<VLGuideView>(view) && !view->isHidden()) {
                    tap(*view);
                    settle(0.5);
                }
    }
    static void closePlayCenter(HudSweepFixture&, Outcome) {
        if (auto center = NowPlayingSongViewController::defaultPlayCenterViewCtrl())
            center->closeView();
    }

    // The user's own home page with one work of theirs at the top.
    std::shared_ptr<PersonHomePageViewController> openOwnPage() {
        store().execute("DELETE FROM community_works WHERE id = ?", {std::to_string(kLyrasWork)});
        store().execute(
            "INSERT INTO community_works (id, uid, title, intro, url, pic, created, deleted, region, "
            "type, family, lat, lon) VALUES (?, ?, 'Evening Tide', '', '', '', 1999999999, 0, 11, 5, "
            "0, 0, 0)",
            {std::to_string(kLyrasWork), kLyra});
        auto page = std::make_shared<PersonHomePageViewController>();
        page->loadDataWithUID(kLyra, "Lyra");
        push(page);
        EXPECT_TRUE(waitFor([&] {
            const auto works = page->hpDataMgr()->getOpusInfoList();
            return works && !works->empty() &&
                   page->loadingStatus(PersonHomePageViewController::kWorks) !=
                       PersonHomePageViewController::kLoading;
        }));
        settle(0.5);
        return page;
    }
    // Chooses the folder's picture in the picker the page presents.
    void pickPicture(PersonHomePageViewController& page) {
        tap(*page.rightBtn());
        answerSheet(1);
        settle(0.6);
        auto presented =
            page.presentedViewController() ? page.presentedViewController() : nav->presentedViewController();
        auto picker = std::dynamic_pointer_cast<UIImagePickerController>(presented);
        ASSERT_TRUE(picker);
        platform::Compositor::shared().renderFrameNow();
        auto* grid = pickerGrid(*picker->topViewController()->view());
        ASSERT_TRUE(grid);
        CGRect cell = grid->convertRectToView(grid->cellRect(0), nullptr);
        touch.tap({CGRectGetMidX(cell), CGRectGetMidY(cell)});
        settle(0.6);
        platform::Compositor::shared().renderFrameNow();
        tap(*picker->navigationBar()->rightView());
    }

    // The nearby screen showing the people near the user, once their list is in.
    std::shared_ptr<VLNearbyViewController> openNearbyPeople() {
        auto nearby = push(std::make_shared<VLNearbyViewController>());
        EXPECT_TRUE(waitFor([&] { return !nearby->isRefreshing() && !loadingPageUp(); }));
        settle(0.3);
        showPeople(*nearby);
        return nearby;
    }
    void showPeople(VLNearbyViewController& nearby) {
        platform::Compositor::shared().renderFrameNow();
        // The second of the two segments, "有缘人".
        auto& control = *nearby.segmentControl();
        const CGRect rect = control.convertRectToView(control.bounds(), nullptr);
        touch.tap({rect.origin.x + rect.size.width * 3 / 4, CGRectGetMidY(rect)});
        settle(0.4);
    }
    std::shared_ptr<VLNearbyFriendsTableViewCell> firstPerson(VLNearbyViewController& nearby) {
        EXPECT_TRUE(waitFor([&] { return !nearby.isRefreshing() && !loadingPageUp(); }));
        settle(0.3);
        platform::Compositor::shared().renderFrameNow();
        return std::dynamic_pointer_cast<VLNearbyFriendsTableViewCell>(
            nearby.tableView()->cellForRowAtIndexPath(NSIndexPath::indexPathForRow(0, 0)));
    }

    // The first match's page, its sign-up link followed as the page's own
    // script follows it when the user taps it.
    std::shared_ptr<VLGameListWebViewController> openMatchAndJoin() {
        auto info = ListInfo::gameListInfoWithDic(nlohmann::json::object());
        info->detail = standIn.service().baseUrl("share") + "/match/1";
        info->name = "Spring Voices";
        auto page = push(VLGameListWebViewController::initWithGameListInfo(std::move(info)));
        EXPECT_TRUE(waitFor([&] { return !page->webView()->pWebView()->isLoading(); }));
        settle(0.3);
        page->webView()->pWebView()->stringByEvaluatingJavaScriptFromString(
            "location.href = 'lyrano://joinMatch?id=1'; 0");
        settle(0.3);
        return page;
    }
    static bool formShown(VLGameListWebViewController& page) {
        return page.infoView() && page.infoView()->superview();
    }
    // The form lies over the window, outside the screen: it goes with the visit.
    static void closeForm(HudSweepFixture& f, Outcome) {
        if (auto page = top<VLGameListWebViewController>(f))
            page->removeFillNameAndPhoneInfoView();
        f.settle(0.5);
    }

    std::filesystem::path pictures;
};

TEST_F(HudSweepRestTest, playCentre) {
    sweep({
        {"play centre: follow the singer", "api", "/nvl/mobile/payatt", "",
         [](HudSweepFixture& f) {
             auto center = of(f).openWork(kUnfollowedSingersWork);
             ASSERT_TRUE(center);
             f.tap(*center->userInfoCell()->followBtn());
         },
         500, "关注成功", "关注失败!", "关注失败!",
         [](HudSweepFixture& f, Outcome outcome) {
             auto center = NowPlayingSongViewController::defaultPlayCenterViewCtrl();
             ASSERT_TRUE(center);
             EXPECT_EQ(center->userInfoCell()->followBtn()->titleForState(UIControlStateNormal),
                       outcome == Outcome::Answered ? "已关注" : "关注");
             closePlayCenter(f, outcome);
         }},
        {"play centre: report the work", "api", "/nvl/mobile/Report", "",
         [](HudSweepFixture& f) {
             auto center = of(f).openWork(kUnfollowedSingersWork);
             ASSERT_TRUE(center);
             // The bars hide a while after the work starts; a tap on the picture brings them back.
             if (center->playTopMenuBar()->isHidden())
                 f.tap(*center->imgPlayerView());
             f.settle(0.5);
             f.tap(*center->playTopMenuBar()->moreButton());
             auto menu = center->moreMenu();
             ASSERT_TRUE(menu && menu->isVisible());
             f.tap(*menu->rowAtIndex(menu->items().size() - 1));
             f.answerSheet(0);
         },
         500, "举报成功, 我们会尽快处理！", "举报失败", "举报失败", closePlayCenter},
    });
}

TEST_F(HudSweepRestTest, homePage) {
    sweep({
        {"home page: upload a picture", "api", "/nvl/mobile/uploaduserpic", "",
         [](HudSweepFixture& f) { of(f).pickPicture(*of(f).openOwnPage()); }, 500, "上传成功", "数据获取失败",
         "数据获取失败", nullptr},
        {"home page: delete a work", "api", "/nvl/mobile/workOperate", "del",
         [](HudSweepFixture& f) {
             auto page = of(f).openOwnPage();
             platform::Compositor::shared().renderFrameNow();
             const NSIndexPath first{1, 0};
             page->tableView()->scrollToRowAtIndexPath(first, UITableViewScrollPosition::Top, false);
             f.settle(0.3);
             platform::Compositor::shared().renderFrameNow();
             auto row = std::dynamic_pointer_cast<IOpusTableViewCell>(
                 page->tableView()->cellForRowAtIndexPath(first));
             ASSERT_TRUE(row);
             f.tap(*row->deleteButton());
             f.answerAlert(1);
         },
         500, "删除成功", "", "数据获取失败",
         [](HudSweepFixture& f, Outcome outcome) {
             auto page = top<PersonHomePageViewController>(f);
             ASSERT_TRUE(page);
             const auto works = page->hpDataMgr()->getOpusInfoList();
             const bool listed = std::any_of(works->begin(), works->end(), [](const nlohmann::json& work) {
                 return ModelReader::integer(work, "id") == kLyrasWork;
             });
             EXPECT_EQ(listed, outcome != Outcome::Answered)
                 << "only a delete that went through takes the row";
         }},
    });
}

TEST_F(HudSweepRestTest, songLists) {
    sweep({
        {"singer index: the singers of a group as it opens", "song_server", "/melno.s", "",
         [](HudSweepFixture& f) {
             DBManagerFactory::getMyListDBManager()->clearTables();
             auto index = std::make_shared<VLSingerLibraryViewController>();
             index->setTitle("女歌手");
             index->setRid(kSingerGroup);
             f.push(index);
         },
         500, "", "", "", nullptr},
        {"song results: a search", "song_server", "/melno.s", "",
         [](HudSweepFixture& f) {
             auto results = std::make_shared<VLMusicResultViewController>();
             results->setTypeSearch("晚风");
             f.push(results);
         },
         500, "", "", "",
         [](HudSweepFixture& f, Outcome outcome) {
             auto results = top<VLMusicResultViewController>(f);
             ASSERT_TRUE(results);
             auto tip = results->tipBackground();
             // A refusal carries no songs: the search found nothing.
             if (outcome != Outcome::Answered) {
                 ASSERT_TRUE(tip && !tip->isHidden()) << "a failed search says so where its rows would be";
             }
             if (outcome == Outcome::Lost) {
                 EXPECT_EQ(tip->titleLabel()->text(), VLMusicResultViewController::kNoNetworkTitle);
             }
         }},
    });
}

TEST_F(HudSweepRestTest, nearbyPeople) {
    sweep({
        {"nearby: the people as they open", "api", "/nvl/mobile/UserLbs", "list",
         [](HudSweepFixture& f) {
             auto nearby = f.push(std::make_shared<VLNearbyViewController>());
             ASSERT_TRUE(f.waitFor([&] { return !nearby->isRefreshing() && !loadingPageUp(); }));
             f.settle(0.3);
             of(f).showPeople(*nearby);
         },
         500, "", "", "", nullptr},
        {"nearby: follow a person", "api", "/nvl/mobile/payatt", "",
         [](HudSweepFixture& f) {
             f.store().execute("DELETE FROM follows WHERE uid = ?", {kLyra});
             auto nearby = of(f).openNearbyPeople();
             auto person = of(f).firstPerson(*nearby);
             ASSERT_TRUE(person);
             f.tap(*person->followBtn());
         },
         500, "关注成功", "", "数据获取失败",
         [](HudSweepFixture& f, Outcome outcome) {
             auto nearby = top<VLNearbyViewController>(f);
             ASSERT_TRUE(nearby);
             auto person = of(f).firstPerson(*nearby);
             ASSERT_TRUE(person);
             EXPECT_EQ(person->followBtn()->titleForState(UIControlStateNormal),
                       outcome == Outcome::Answered ? "已关注" : "关注");
             EXPECT_TRUE(person->followBtn()->isEnabled());
         }},
    });
}

// Lists that show the loading picture in place of their rows as they open.
TEST_F(HudSweepRestTest, listsAsTheyOpen) {
    sweep({
        {"album: the pictures as it opens", "api", "/nvl/mobile/userpic", "",
         [](HudSweepFixture& f) {
             auto owner = std::make_shared<UserInfo>();
             owner->uid = std::stoll(kLyra);
             owner->nickName = "Lyra";
             f.push(std::make_shared<AlbumViewController>(owner));
         },
         500, "", "", "",
         [](HudSweepFixture& f, Outcome outcome) {
             auto album = top<AlbumViewController>(f);
             ASSERT_TRUE(album);
             if (outcome != Outcome::Answered) {
                 EXPECT_TRUE(album->errorView() && !album->errorView()->isHidden()) << "a failed list says so";
             }
         }},
        {"blacklist: the list as it opens", "api", "/nvl/mobile/message", "getblack",
         [](HudSweepFixture& f) { f.push(std::make_shared<VLBlackViewController>()); }, 500, "", "", "", nullptr},
        {"family comments: the comments as they open", "api", "/nvl/mobile/FmPostComment", "list",
         [](HudSweepFixture& f) { f.push(std::make_shared<VLFamilyHomeDynamicCommentViewController>("1")); }, 500,
         "", "", "", nullptr},
        {"family search: the results as they open", "api", "/nvl/mobile/SearchFm", "",
         [](HudSweepFixture& f) { f.push(std::make_shared<VLFamilySearchResultViewController>("星")); }, 500, "", "",
         "", nullptr},
    });
}

TEST_F(HudSweepRestTest, matchSignUp) {
    store().execute("DELETE FROM match_signups WHERE uid = ?", {kLyra});
    sweep({
        {"match page: may I sign up", "api", "/nvl/mobile/matchSign", "check",
         [](HudSweepFixture& f) { of(f).openMatchAndJoin(); }, 500, "",
         VLHTTPMatchAndTaskModel::kSignUpCheckFailedText, VLHTTPMatchAndTaskModel::kSignUpCheckFailedText,
         closeForm},
        {"match page: sign up with the form", "api", "/nvl/mobile/matchSign", "sign",
         [](HudSweepFixture& f) {
             auto page = of(f).openMatchAndJoin();
             ASSERT_TRUE(f.waitFor([&] { return formShown(*page); }));
             f.settle(0.5);
             f.tap(*page->nameField());
             f.touch.type("Lyra");
             f.tap(*page->phoneField());
             f.touch.type("13800138000");
             f.settle(0.5);
             f.tap(*page->submitBtn());
         },
         500, "报名成功", VLHTTPMatchAndTaskModel::kSignUpFailedText,
         VLHTTPMatchAndTaskModel::kSignUpFailedText,
         [](HudSweepFixture& f, Outcome outcome) {
             if (outcome == Outcome::Answered) {
                 f.answerAlert(0);
                 f.store().execute("DELETE FROM match_signups WHERE uid = ?", {kLyra});
             }
             closeForm(f, outcome);
         }},
    });
}

} // namespace
