// The play centre's actions on the work and its singer, driven through the
// screen's buttons against the stand-in.
#include "PlayCenterActionsFixture.h"

#include "app/neighbours/VLGiftNeighbours.h"
#include "app/neighbours/VLPlaceholderPersonHomePage.h"
#include "app/neighbours/VLPlaceholderScreen.h"
#include "app/neighbours/VLPlaceholderSendGiftScreen.h"
#include "app/neighbours/VLPlaceholderSendMessageScreen.h"
#include "base/Tools/VLFileManager.h"
#include "base/category/NSStringExtended.h"
#include "base/db/VLCollectionDBManager.h"
#include "base/model/MySongInfo.h"
#include "base/model/UserInfo.h"
#include "platform/ui/PopupMenu.h"
#include "platform/ui/UIButton.h"
#include "platform/ui/UINavigationController.h"
#include "ui/Common/Views/VLImagePlayerView.h"
#include "ui/works/PlayerBottomMenuBar.h"
#include "ui/works/VLCollectionManager.h"
#include "ui/works/VLWorkPopularView.h"

#include <filesystem>

// The sing, collect and gift fixtures below derive from this class, so a change to openReportSheet
// reaches them too; the gift tests use it for their report action.
class PlayCenterActionsTest : public PlayCenterActionsFixture {
protected:
    // Opens the more menu over the shown bars and chooses its last item, the report.
    std::shared_ptr<UIActionSheet> openReportSheet() {
        // The bars hide by themselves after a while, so they are brought back first, without
        // animation, to have the more button in place for the tap.
        playCenter()->showPlayerMenuWithAnimated(false);
        tapAndSettle(*topBar()->moreButton());
        auto menu = playCenter()->moreMenu();
        // The row count depends on the barrage flag: with two items the report is row 1, with one
        // item it is row 0. Counting from the end finds it in both.
        tapAndSettle(*menu->rowAtIndex(menu->items().size() - 1));
        // The sheet slides in; waiting for the whole slide lets the caller's next tap find the
        // buttons at their final place. The result is null when the top panel is no action sheet,
        // so callers check it.
        touch.wait(UIActionSheet::kSlideDuration);
        return shownSheet();
    }
};

// Logged out, an action that needs a user asks first; "确定" pushes the login
// screen and the action itself never reaches the service.
TEST_F(PlayCenterActionsTest, loggedOutActionsAskToLogInAndSendNothing) {
    // The work is opened before logOut, so only the taps below run without a user.
    openWork(kUnfollowedWork);
    logOut();
    struct Case {
        const char* name;
        std::shared_ptr<UIButton> button;
    };
    // The three buttons are fetched once, before the first turn, and stay valid because each Case
    // holds a shared pointer.
    for (const Case& c : {Case{"follow", card()->followBtn()}, Case{"message", card()->sendMsgBtn()},
                          Case{"gifts", playCenter()->sendGiftBtn()}}) {
        tapAndSettle(*c.button);
        ASSERT_TRUE(shownAlert()) << c.name;
        EXPECT_EQ(shownAlert()->message(), "您还没有登录，现在去登录?") << c.name;
        tapAlertButton("确定");
        touch.wait(0.5);
        auto login = std::dynamic_pointer_cast<VLPlaceholderScreen>(nav->topViewController());
        ASSERT_TRUE(login) << c.name;
        EXPECT_EQ(login->className(), "VLLoginViewController") << c.name;
        // Each turn must leave the play centre on top again, or the next button's tap would land
        // on the login screen.
        nav->popViewControllerAnimated(false);
        touch.wait(0.3);
    }
    EXPECT_EQ(requestsOf("payatt"), 0u);
}

// Following one's own singer is refused here; another singer is followed,
// then unfollowed by the next tap, and the card says which.
TEST_F(PlayCenterActionsTest, followTogglesAndRefusesOneself) {
    openWork(kOwnWork);
    tapAndSettle(*card()->followBtn());
    EXPECT_TRUE(waitForHud("text:不能关注自己"));
    EXPECT_EQ(requestsOf("payatt"), 0u);

    openWork(kUnfollowedWork);
    const std::string singer = std::to_string(playCenter()->opusInfo()->uid);
    auto follows = [&] {
        return store().count("SELECT COUNT(*) FROM follows WHERE uid = ? AND attuid = ?",
                             {devservice::ServiceState::kSeededUid, singer});
    };
    ASSERT_EQ(follows(), 0);
    tapAndSettle(*card()->followBtn());
    // The loading message is checked without waiting, since the tap itself must bring it up; the
    // outcome depends on the answer and is waited for.
    EXPECT_TRUE(hudShowed("loading:关注中"));
    ASSERT_TRUE(waitForHud("text:关注成功"));
    EXPECT_EQ(follows(), 1);
    EXPECT_EQ(card()->followBtn()->titleForState(UIControlStateNormal), "已关注");

    tapAndSettle(*card()->followBtn());
    EXPECT_TRUE(hudShowed("loading:取消关注"));
    // The HUD log is not cleared between the two taps. That works because hudShowed compares whole
    // entries, so the earlier "text:关注成功" cannot pass for this longer message.
    ASSERT_TRUE(waitForHud("text:取消关注成功"));
    EXPECT_EQ(follows(), 0);
    EXPECT_EQ(card()->followBtn()->titleForState(UIControlStateNormal), "关注");
}

// A refused follow says so and leaves the card as it was.
TEST_F(PlayCenterActionsTest, aRefusedFollowSaysSoAndKeepsTheCard) {
    openWork(kUnfollowedWork);
    // The reply has to be scripted before the tap, as the tap sends the request.
    scriptApi("/nvl/mobile/payatt", replyWithStatus(500));
    tapAndSettle(*card()->followBtn());
    ASSERT_TRUE(waitForHud("text:关注失败!"));
    EXPECT_FALSE(card()->alreadyPayattion());
}

// A message to oneself is refused; to another singer the chat is pushed with
// the owner as the work names them.
TEST_F(PlayCenterActionsTest, theMessageButtonOpensTheChatWithTheOwner) {
    openWork(kOwnWork);
    tapAndSettle(*card()->sendMsgBtn());
    EXPECT_TRUE(waitForHud("text:不能给自己发消息"));
    EXPECT_EQ(nav->topViewController(), playCenter());

    openWork(kUnfollowedWork);
    tapAndSettle(*card()->sendMsgBtn());
    touch.wait(0.5);
    auto chat = std::dynamic_pointer_cast<VLPlaceholderSendMessageScreen>(nav->topViewController());
    ASSERT_TRUE(chat);
    // The expected values come from the work on show, so the test does not depend on the seeded
    // names.
    const auto& work = *playCenter()->opusInfo();
    ASSERT_TRUE(chat->userInfo());
    EXPECT_EQ(chat->userInfo()->uid, work.uid);
    EXPECT_EQ(chat->userInfo()->nickName, work.uname);
    EXPECT_EQ(chat->userInfo()->pic, work.userpic);
}

// The more menu: the barrage item by the server's flag and the picture's
// barrage, the report always last; while it is open the bars stay.
TEST_F(PlayCenterActionsTest, theMoreMenuFollowsTheBarrageFlagAndItsState) {
    struct Case {
        const char* config;
        bool closeBarrageFirst;
        std::vector<std::string> items;
    };
    // The flag decides whether the barrage item exists, and the picture's state decides its title:
    // an open barrage offers "关闭弹幕", a closed one "打开弹幕". In the first case the barrage is open,
    // yet the item is missing because the flag is NO.
    const Case cases[] = {
        {"kConfigOpenBarrage=NO", false, {"举报作品"}},
        {"kConfigOpenBarrage=YES", false, {"关闭弹幕", "举报作品"}},
        {"kConfigOpenBarrage=YES", true, {"打开弹幕", "举报作品"}},
    };
    openWork(kLrcWork);
    for (const Case& c : cases) {
        ASSERT_TRUE(VLConfig::parseConfigWithString(c.config));
        // Set on every turn in both directions, because all cases share one screen and the state
        // of the previous turn would carry over.
        playCenter()->imgPlayerView()->setIsOpenBarrage(!c.closeBarrageFirst);
        playCenter()->showPlayerMenuWithAnimated(false);
        tapAndSettle(*topBar()->moreButton());
        auto menu = playCenter()->moreMenu();
        ASSERT_TRUE(menu && menu->isVisible()) << c.config;
        std::vector<std::string> titles;
        for (const auto& item : menu->items())
            titles.push_back(item.title);
        EXPECT_EQ(titles, c.items) << c.config;
        // Half a second longer than the auto-hide delay, so bars that were still on their timer
        // would be gone by the next check.
        touch.wait(NowPlayingSongViewController::kMenuAutoHideSeconds + 0.5);
        EXPECT_TRUE(menusShown()) << c.config << ": the menu stops the bars' auto-hide";
        // Closed here so that the next case opens its own menu under its own flag.
        menu->dismiss();
        touch.wait(0.3);
    }
}

// The menu's barrage item switches the picture's barrage.
TEST_F(PlayCenterActionsTest, theBarrageItemSwitchesTheBarrage) {
    // Row 0 is the barrage item only while the flag is YES; with NO the tap below would hit the
    // report.
    ASSERT_TRUE(VLConfig::parseConfigWithString("kConfigOpenBarrage=YES"));
    openWork(kLrcWork);
    playCenter()->showPlayerMenuWithAnimated(false);
    const bool before = playCenter()->imgPlayerView()->isOpenBarrage();
    tapAndSettle(*topBar()->moreButton());
    tapAndSettle(*playCenter()->moreMenu()->rowAtIndex(0));
    EXPECT_NE(playCenter()->imgPlayerView()->isOpenBarrage(), before);
}

// Each reason of the report sheet stores its type for the work; cancelling sends nothing.
TEST_F(PlayCenterActionsTest, theReportSheetStoresTheReasonsType) {
    openWork(kLrcWork);
    const std::string work = std::to_string(kLrcWork);
    // Matches work, type and a tid of '0' together, so a report stored with another tid would
    // count as none.
    auto reportsOfType = [&](int64_t type) {
        return store().count("SELECT COUNT(*) FROM work_reports WHERE tid = '0' AND wid = ? AND type = ?",
                             {work, std::to_string(type)});
    };
    // Pairs of button index and stored type. The first three reasons store index plus one, so
    // button 2 stores 3, but the last one, button 3, stores 0.
    const std::pair<long, int64_t> cases[] = {{0, 1}, {1, 2}, {2, 3}, {3, 0}};
    for (auto [button, type] : cases) {
        auto sheet = openReportSheet();
        ASSERT_TRUE(sheet) << button;
        EXPECT_EQ(sheet->buttonTitleAtIndex(sheet->cancelButtonIndex()), "取消");
        tapAndSettle(*sheet->buttonAtIndex(button));
        EXPECT_TRUE(hudShowed("loading:举报中"));
        ASSERT_TRUE(waitForHud("text:举报成功, 我们会尽快处理！")) << button;
        EXPECT_EQ(reportsOfType(type), 1) << button;
        // Without clearing, the next turn's wait would be met by this turn's success message.
        // After the last turn it also lets the final check see only what the cancelled sheet
        // logged.
        hud->calls.clear();
        touch.wait(0.5);
    }
    auto sheet = openReportSheet();
    ASSERT_TRUE(sheet);
    tapAndSettle(*sheet->buttonAtIndex(sheet->cancelButtonIndex()));
    touch.wait(0.5);
    // The four requests are those of the loop above; a fifth would have come from the cancel
    // button.
    EXPECT_EQ(requestsOf("Report"), 4u);
    EXPECT_FALSE(hudShowed("loading:举报中"));
}

// The sheet reports the work it was opened for, even when the list moved on
// before the reason was chosen.
TEST_F(PlayCenterActionsTest, theReportSheetReportsTheWorkItWasOpenedFor) {
    // Two works are queued, so there is a next one to move to while the sheet is open.
    openAndAppear({kUnfollowedWork, kOwnWork}, 0);
    ASSERT_TRUE(waitUntilPlaying(kUnfollowedWork));
    ASSERT_TRUE(
        runUntil([&] { return playCenter()->opusInfo() && !card()->userNameLabel()->text().empty(); }));
    frame();
    auto sheet = openReportSheet();
    ASSERT_TRUE(sheet);
    playCenter()->fastForwardBtnClick();
    ASSERT_TRUE(waitUntilPlaying(kOwnWork));
    // Playing the next work is not enough: the screen's own record must have changed too.
    // Otherwise the reason could be chosen while the screen still described the first work, and
    // the test would prove nothing.
    ASSERT_TRUE(
        runUntil([&] { return playCenter()->opusInfo() && playCenter()->opusInfo()->kid == kOwnWork; }));
    tapAndSettle(*sheet->buttonAtIndex(0));
    ASSERT_TRUE(waitForHud("text:举报成功, 我们会尽快处理！"));
    // Counts reports of any type, so the 0 for the second work means that nothing at all was
    // stored for it.
    auto reported = [&](int64_t work) {
        return store().count("SELECT COUNT(*) FROM work_reports WHERE wid = ?", {std::to_string(work)});
    };
    EXPECT_EQ(reported(kUnfollowedWork), 1);
    EXPECT_EQ(reported(kOwnWork), 0);
}

// The failing reply is in place before the sheet opens, since choosing a reason sends the request
// at once.
TEST_F(PlayCenterActionsTest, aFailedReportSaysSo) {
    openWork(kLrcWork);
    scriptApi("/nvl/mobile/Report", replyWithStatus(500));
    auto sheet = openReportSheet();
    ASSERT_TRUE(sheet);
    tapAndSettle(*sheet->buttonAtIndex(0));
    EXPECT_TRUE(waitForHud("text:举报失败"));
}

// Puts a plain controller in the sing screen's place and records the song of each request, so a
// test can tell whether the screen was asked for and with which song.
class PlayCenterSingTest : public PlayCenterActionsTest {
protected:
    void SetUp() override {
        PlayCenterActionsTest::SetUp();
        VLNeighbours::shared().setSingViewControllerMaker([this](std::shared_ptr<MySongInfo> song, int64_t) {
            sung.push_back(song);
            return std::make_shared<UIViewController>();
        });
    }
    // Taps the card's sing button and, when a sing screen came, leaves it again.
    void singAndReturn() {
        // When the work cannot be sung nothing is presented and this returns quietly, so the
        // caller has to check the outcome. The second wait lets the play centre react to the
        // return before its status is read.
        tapAndSettle(*card()->singBtn());
        touch.wait(0.5);
        if (auto shown = nav->presentedViewController()) {
            nav->dismissViewControllerAnimated(true);
            touch.wait(0.5);
        }
    }
    // One entry for each call of the maker, in order; it is not cleared within a test.
    std::vector<std::shared_ptr<MySongInfo>> sung;
};

// A rid of 0 means the work has no song to sing. The refusal must come before anything else
// happens: no sing screen is made, the work keeps playing with status 1, and the 1010 count, which
// goes up when singing does start, stays at 0.
TEST_F(PlayCenterSingTest, aWorkWithoutItsSongCannotBeSungAndPlaysOn) {
    openWork(kFreeWork);
    ASSERT_EQ(playCenter()->opusInfo()->rid, 0);
    tapAndSettle(*card()->singBtn());
    EXPECT_TRUE(waitForHud("text:找不到歌曲资源"));
    EXPECT_FALSE(nav->presentedViewController());
    EXPECT_TRUE(sung.empty());
    EXPECT_EQ(status(), 1);
    EXPECT_EQ(countsOf(1010), 0u);
}

// The sing screen gets the work's song; a playing work pauses and plays on
// after, a paused one stays paused, and a later pause survives the next return.
TEST_F(PlayCenterSingTest, singingPausesThePlayingWorkAndReturningResumesIt) {
    openWork(kLrcWork);
    const auto& work = *playCenter()->opusInfo();
    tapAndSettle(*card()->singBtn());
    touch.wait(0.5);
    ASSERT_EQ(sung.size(), 1u);
    EXPECT_EQ(sung[0]->rid, work.rid);
    EXPECT_EQ(sung[0]->name, work.title);
    EXPECT_EQ(sung[0]->artist, work.artist);
    // The maker returned a bare UIViewController, so this cast shows that it was presented inside
    // a navigation controller.
    auto shown = std::dynamic_pointer_cast<UINavigationController>(nav->presentedViewController());
    ASSERT_TRUE(shown);
    EXPECT_EQ(status(), 2);
    EXPECT_FALSE(playCenter()->playBtnState());
    // The count arrives some time after the tap, so it is waited for instead of read once.
    EXPECT_TRUE(runUntil([&] { return countsOf(1010) == 1; }));
    nav->dismissViewControllerAnimated(true);
    touch.wait(0.5);
    EXPECT_EQ(status(), 1) << "the work plays on";

    // Second round: the work is already paused before the tap, so coming back must not start it.
    playCenter()->pausePlay();
    singAndReturn();
    EXPECT_EQ(status(), 2) << "a paused work stays paused";

    // Third round: the work plays on after singing and is then paused by hand. The visit to the
    // home page is another return to this screen, and a leftover wish to resume from the sing
    // screen would show here as status 1.
    playCenter()->startPlay();
    singAndReturn();
    ASSERT_EQ(status(), 1);
    playCenter()->pausePlay();
    tapAndSettle(*card()->userPhotoBtn());
    touch.wait(0.5);
    nav->popViewControllerAnimated(true);
    touch.wait(0.5);
    EXPECT_EQ(status(), 2) << "the pause after the sing screen holds";
}

// Collections outlive a single test in the table, the download folder and the shared manager, so
// every test here starts by emptying the first two and then reloading the manager.
class PlayCenterCollectTest : public PlayCenterActionsTest {
protected:
    void SetUp() override {
        PlayCenterActionsTest::SetUp();
        auto table = VLCollectionDBManager::sharedManager();
        for (const auto& row : table->getCollectionList())
            table->deleteCollectionInfo(row->wid.value_or(""));
        // The same folder type that downloadedFile looks in, so a file left from an earlier test
        // cannot pass for a fresh download.
        std::filesystem::remove_all(VLFileManager::getPathWithType(8));
        // Reloading must come last, after rows and files are gone, or the manager would keep
        // entries in memory that no longer exist.
        store().reloadForTesting();
    }
    void TearDown() override {
        store().reloadForTesting();
        PlayCenterActionsTest::TearDown();
    }
    static VLCollectionManager& store() { return *VLCollectionManager::defaultManager(); }
    // The bar's iwantSingBtn is the button that collects here, whatever its name says; singing
    // starts from the card's singBtn.
    std::shared_ptr<UIButton> collectButton() const { return bottomBar()->iwantSingBtn(); }
    void tapCollect() {
        playCenter()->showPlayerMenuWithAnimated(false);
        tapAndSettle(*collectButton());
    }
    static std::string downloadedFile(int64_t work) {
        return VLFileManager::getPathWithType(8) + "/" + std::to_string(work) + ".aac";
    }
};

// Collecting stores the work and downloads it; uncollecting asks, keeps all
// on "取消" and removes entry and file on "确认".
TEST_F(PlayCenterCollectTest, collectingDownloadsAndUncollectingAsksFirst) {
    openWork(kLrcWork);
    const std::string wid = std::to_string(kLrcWork);
    ASSERT_FALSE(collectButton()->isSelected());
    tapCollect();
    EXPECT_TRUE(collectButton()->isSelected());
    ASSERT_TRUE(store().isCollected(wid));
    // SetUp emptied the collections, so the front entry is the one just added.
    const auto& entry = *store().collectionArray()->front();
    // Title and artist are stored encoded and have to be decoded before comparing, while the image
    // address is compared as stored. The entry's artist is the singer of the work, uname, not the
    // song's artist.
    EXPECT_EQ(stringDecode(entry.title.value_or("")), playCenter()->opusInfo()->title);
    EXPECT_EQ(stringDecode(entry.artist.value_or("")), playCenter()->opusInfo()->uname);
    EXPECT_EQ(entry.imageUrl, playCenter()->opusInfo()->userpic);
    // Both conditions are needed: the file alone would not show that the entry's downloading flag
    // was cleared again.
    ASSERT_TRUE(runUntil([&] {
        return std::filesystem::exists(downloadedFile(kLrcWork)) &&
               !store().collectionArray()->front()->isDownLoading;
    }));

    // A tap on a collected work only asks; entry and button must stay unchanged until the alert is
    // answered.
    tapCollect();
    ASSERT_TRUE(shownAlert());
    EXPECT_EQ(shownAlert()->message(), "取消收藏将会删除本地已下载的歌曲，是否确认取消?");
    tapAlertButton("取消");
    EXPECT_TRUE(store().isCollected(wid));
    EXPECT_TRUE(collectButton()->isSelected());

    tapCollect();
    tapAlertButton("确认");
    EXPECT_FALSE(store().isCollected(wid));
    EXPECT_FALSE(collectButton()->isSelected());
    EXPECT_FALSE(std::filesystem::exists(downloadedFile(kLrcWork)));
}

// Titles and names with characters that mean something in an address
// reach the sing screen, the collections, the chat and the home page as the
// singer wrote them.
TEST_F(PlayCenterCollectTest, theWorksTextsReachEachActionAsWritten) {
    // In a form-encoded address a plus stands for a space and an ampersand ends a value. One
    // decoding too many would turn "Bo+Cai" into "Bo Cai".
    const std::string title = "1+1=2 A&B";
    const std::string singer = "Bo+Cai";
    auto standIn = devservice::CommunityStore(service().state());
    standIn.execute("UPDATE community_works SET title = ? WHERE id = ?", {title, std::to_string(kLrcWork)});
    standIn.execute("UPDATE profiles SET nickname = ? WHERE uid = '10002'", {singer});
    std::shared_ptr<HomePageStandIn> homePage;
    VLNeighbours::shared().setPersonHomePageViewControllerMaker([&] {
        homePage = std::make_shared<HomePageStandIn>();
        return homePage;
    });
    std::vector<std::shared_ptr<MySongInfo>> sung;
    VLNeighbours::shared().setSingViewControllerMaker([&](std::shared_ptr<MySongInfo> song, int64_t) {
        sung.push_back(song);
        return std::make_shared<UIViewController>();
    });
    openWork(kLrcWork);
    ASSERT_EQ(playCenter()->opusInfo()->title, title);

    tapAndSettle(*card()->singBtn());
    touch.wait(0.5);
    ASSERT_EQ(sung.size(), 1u);
    EXPECT_EQ(sung[0]->name, title);
    nav->dismissViewControllerAnimated(false);
    touch.wait(0.5);

    tapCollect();
    ASSERT_TRUE(store().isCollected(std::to_string(kLrcWork)));
    const auto& entry = *store().collectionArray()->front();
    EXPECT_EQ(stringDecode(entry.title.value_or("")), title);
    EXPECT_EQ(stringDecode(entry.artist.value_or("")), singer);

    tapAndSettle(*card()->sendMsgBtn());
    touch.wait(0.5);
    auto chat = std::dynamic_pointer_cast<VLPlaceholderSendMessageScreen>(nav->topViewController());
    ASSERT_TRUE(chat && chat->userInfo());
    EXPECT_EQ(chat->userInfo()->nickName, singer);
    nav->popViewControllerAnimated(false);
    touch.wait(0.3);

    tapAndSettle(*card()->userPhotoBtn());
    touch.wait(0.5);
    ASSERT_TRUE(homePage);
    EXPECT_EQ(homePage->nick, singer);
}

class PlayCenterGiftTest : public PlayCenterActionsTest {
protected:
    // The panel stands at the screen's bottom as the real one does, so the dimmed top takes taps.
    void SetUp() override {
        PlayCenterActionsTest::SetUp();
        VLGiftNeighbours::setSendGiftViewControllerMaker([](uint64_t type) {
            auto panel = std::make_shared<VLPlaceholderSendGiftScreen>(type);
            const CGRect screen = UIScreen::mainScreen().bounds();
            // A square as wide as the screen, set against its lower edge. On a screen of 320 by
            // 480 it starts at y = 160, so closePanel's tap at (20, 20) lands above it.
            panel->view()->setFrame(CGRectMake(0, screen.size.height - screen.size.width, screen.size.width,
                                               screen.size.width));
            return panel;
        });
    }
    void TearDown() override {
        // A test's fetcher may capture its local variables by reference, and those are gone by
        // now, so it is removed before the rest of the teardown runs.
        LoginManager::setRemainAssetFetcher(nullptr);
        PlayCenterActionsTest::TearDown();
    }
    std::shared_ptr<VLPlaceholderSendGiftScreen> panel() const {
        return std::dynamic_pointer_cast<VLPlaceholderSendGiftScreen>(playCenter()->sendGiftViewCtrl());
    }
    // Shown means that the panel's view sits directly in the play centre's view; no panel at all
    // counts as not shown.
    bool panelShown() const { return panel() && panel()->view()->superview() == playCenter()->view(); }
    void openPanel() {
        tapAndSettle(*playCenter()->sendGiftBtn());
        touch.wait(0.5);
    }
    // A tap on the dimmed screen above the panel, then the slides.
    void closePanel() {
        frame();
        touch.tap(CGPointMake(20, 20));
        touch.wait(0.6);
    }
    int64_t giftCounter() const { return card()->popularView()->giftCount(); }
};

// The panel opens for the work on show over a dimmed screen; closing it after
// 5 gifts counts them on the card and asks the detail again for the VIP
// seats, closing it after none asks nothing.
TEST_F(PlayCenterGiftTest, closingThePanelCountsWhatWasSentAndReloadsTheGivers) {
    openWork(kLrcWork);
    openPanel();
    ASSERT_TRUE(panel());
    EXPECT_EQ(panel()->type(), 1u);
    EXPECT_EQ(panel()->userID(), std::to_string(playCenter()->opusInfo()->uid));
    EXPECT_EQ(panel()->workID(), std::to_string(kLrcWork));
    EXPECT_TRUE(panelShown());
    EXPECT_NEAR(playCenter()->modelessView()->alpha(), 0.3, 1e-6);
    // The play centre is cast to the delegate interface first, because a base class part can have
    // another address than the whole object.
    EXPECT_EQ(panel()->delegate().get(), dynamic_cast<VLSendGiftViewCtrlDelegate*>(playCenter().get()));

    const int64_t before = giftCounter();
    // Opening the work has already asked for the detail, so later checks count from this number
    // and not from zero.
    const size_t details = requestsTo(kDetail).size();
    // No gift is really sent here; the test sets the number the play centre reads when the panel
    // closes.
    panel()->setSendToUserGiftCount(5);
    closePanel();
    EXPECT_FALSE(panelShown());
    EXPECT_FALSE(playCenter()->modelessView()->superview());
    EXPECT_EQ(giftCounter(), before + 5);
    EXPECT_TRUE(runUntil([&] { return requestsTo(kDetail).size() == details + 1; }));

    openPanel();
    // The count starts at 0 again, so the 5 gifts of the first visit cannot be added twice.
    EXPECT_EQ(panel()->sendToUserGiftCount(), 0);
    closePanel();
    // The condition is never true, so this just runs the screen for half a second and gives an
    // unwanted request time to show up.
    runUntil([] { return false; }, 0.5);
    EXPECT_EQ(requestsTo(kDetail).size(), details + 1);
    EXPECT_EQ(giftCounter(), before + 5);
}

TEST_F(PlayCenterGiftTest, aFailedDetailAfterGiftsSaysSo) {
    openWork(kLrcWork);
    openPanel();
    panel()->setSendToUserGiftCount(1);
    // Scripted only now because openWork needs a good answer from the same path.
    scriptApi(kDetail, replyWithStatus(500));
    closePanel();
    EXPECT_TRUE(waitForHud("text:数据获取失败"));
}

// A fan chosen on the panel closes it and opens the fan's home page.
TEST_F(PlayCenterGiftTest, aFanTapClosesThePanelAndOpensTheFansPage) {
    openWork(kLrcWork);
    openPanel();
    panel()->delegate()->didSelectFansWithUID("10004", "Dee");
    touch.wait(0.6);
    EXPECT_FALSE(panelShown());
    auto page = std::dynamic_pointer_cast<VLPlaceholderPersonHomePage>(nav->topViewController());
    ASSERT_TRUE(page);
    EXPECT_EQ(page->uid(), "10004");
}

// Only a gift to one's own work asks for the balance again.
TEST_F(PlayCenterGiftTest, aGiftToOnesOwnWorkRefetchesTheBalance) {
    int fetched = 0;
    // The fetcher only counts its calls and never uses its third argument, so no new balance is
    // delivered.
    LoginManager::setRemainAssetFetcher([&](const std::string&, const std::string&, auto) { ++fetched; });
    openWork(kLrcWork);
    openPanel();
    panel()->delegate()->didSendGiftSuccess(1);
    EXPECT_EQ(fetched, 0);
    closePanel();
    openWork(kOwnWork);
    openPanel();
    panel()->delegate()->didSendGiftSuccess(1);
    EXPECT_EQ(fetched, 1);
}

// Answers the actions cannot use: each action says it failed and keeps what
// the screen showed, the card's counters and the work's detail included.
TEST_F(PlayCenterGiftTest, unusableAnswersSayTheActionFailedAndKeepTheScreen) {
    struct Reply {
        const char* name;
        devservice::ScriptedReply reply;
    };
    // Only the first reply has a failing status. The other two arrive as 200, so the failure has
    // to be noticed while reading the body.
    const Reply replies[] = {
        {"a server error page", devservice::ScriptedReply(502, "<html>Bad Gateway</html>", "text/html")},
        {"a page that is no JSON", devservice::ScriptedReply(200, "<html>busy</html>", "text/html")},
        {"JSON cut off", devservice::ScriptedReply(200, R"({"status":0,"msg":)")},
    };
    openWork(kUnfollowedWork);
    const std::string singer = std::to_string(playCenter()->opusInfo()->uid);
    // A copy, so the later comparisons are made against the detail as it was before any bad
    // answer.
    const nlohmann::json detail = playCenter()->opusDetailInfo();
    const int64_t gifts = giftCounter();
    struct Action {
        const char* name;
        const char* path;
        std::function<void()> act;
        const char* message;
    };
    const Action actions[] = {
        {"follow", "/nvl/mobile/payatt", [&] { tapAndSettle(*card()->followBtn()); }, "text:关注失败!"},
        {"report", "/nvl/mobile/Report",
         [&] {
             auto sheet = openReportSheet();
             // A failed ASSERT leaves only this lambda, not the test; the wait for the action's
             // message then fails as well.
             ASSERT_TRUE(sheet);
             tapAndSettle(*sheet->buttonAtIndex(2));
         },
         "text:举报失败"},
        {"gifts", kDetail,
         [&] {
             openPanel();
             panel()->setSendToUserGiftCount(2);
             closePanel();
         },
         "text:数据获取失败"},
    };
    int64_t sent = 0;
    for (const Reply& reply : replies)
        for (const Action& action : actions) {
            SCOPED_TRACE(std::string(action.name) + " answered with " + reply.name);
            // The same messages return with each reply, so an old one must not satisfy this turn's
            // wait.
            hud->calls.clear();
            scriptApi(action.path, reply.reply);
            action.act();
            EXPECT_TRUE(waitForHud(action.message));
            // Each gifts turn adds 2, also when the detail fails, because the gifts themselves
            // were sent. After the three replies the counter stands 6 above its start.
            sent += std::string(action.name) == "gifts" ? 2 : 0;
            EXPECT_FALSE(card()->alreadyPayattion());
            EXPECT_EQ(card()->followBtn()->titleForState(UIControlStateNormal), "关注");
            EXPECT_EQ(giftCounter(), gifts + sent) << "the gifts sent count whatever the detail answered";
            EXPECT_EQ(playCenter()->opusDetailInfo(), detail);
        }
    EXPECT_EQ(store().count("SELECT COUNT(*) FROM follows WHERE uid = ? AND attuid = ?",
                            {devservice::ServiceState::kSeededUid, singer}),
              0);
    EXPECT_EQ(store().count("SELECT COUNT(*) FROM work_reports"), 0);
}

// A detail that parses but is no record says so; a record short of keys
// keeps the ones it lacks, so the work can still be collected and shared.
TEST_F(PlayCenterGiftTest, aDetailShortOfKeysAfterGiftsKeepsWhatItLacks) {
    openWork(kLrcWork);
    const nlohmann::json detail = playCenter()->opusDetailInfo();
    ASSERT_TRUE(detail.contains("url"));
    openPanel();
    panel()->setSendToUserGiftCount(1);
    // Valid JSON, but an array instead of an object, so parsing alone does not make it usable.
    scriptApi(kDetail, devservice::ScriptedReply(200, "[1, 2]"));
    closePanel();
    EXPECT_TRUE(waitForHud("text:数据获取失败"));
    EXPECT_EQ(playCenter()->opusDetailInfo(), detail);

    openPanel();
    panel()->setSendToUserGiftCount(1);
    // Brings a new mycost and a hotfans that is a string, but neither url nor kid; those two must
    // keep their old values below.
    scriptApi(kDetail, devservice::ScriptedReply(200, R"({"status":0,"mycost":"40","hotfans":"none"})"));
    closePanel();
    // The new mycost marks the moment the answer has been taken in; checking url and kid earlier
    // would only see the old detail.
    ASSERT_TRUE(runUntil([&] { return playCenter()->opusDetailInfo().value("mycost", nlohmann::json()) == "40"; }));
    frame();
    EXPECT_EQ(playCenter()->opusDetailInfo()["url"], detail["url"]);
    EXPECT_EQ(playCenter()->opusDetailInfo()["kid"], detail["kid"]);
}

// An answer that comes after the work changed leaves the next work's card alone.
TEST_F(PlayCenterActionsTest, aFollowAnsweredAfterTheWorkChangedLeavesTheNextCard) {
    openAndAppear({kUnfollowedWork, kOwnWork}, 0);
    ASSERT_TRUE(waitUntilPlaying(kUnfollowedWork));
    ASSERT_TRUE(runUntil([&] { return playCenter()->opusInfo() && !card()->userNameLabel()->text().empty(); }));
    // The answer is held back for 1.5 seconds so that the move to the next work can happen before
    // it arrives.
    scriptApi("/nvl/mobile/payatt", devservice::ScriptedReply::late(1.5));
    tapAndSettle(*card()->followBtn());
    playCenter()->showPlayerMenuWithAnimated(false);
    tapAndSettle(*bottomBar()->fastForwardBtn());
    ASSERT_TRUE(waitUntilPlaying(kOwnWork));
    // The success message still appears although the work has changed; only the card must not take
    // the answer over.
    ASSERT_TRUE(waitForHud("text:关注成功"));
    frame();
    EXPECT_FALSE(card()->alreadyPayattion()) << "one's own work: nobody to follow";
    EXPECT_EQ(card()->followBtn()->titleForState(UIControlStateNormal), "关注");
}
