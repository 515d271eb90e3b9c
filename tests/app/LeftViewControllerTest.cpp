#include "ShellFixture.h"
#include "TestNeighbours.h"

#include "app/Introduction/VLGuideView.h"
#include "app/Left/VLLeftItemTableViewCell.h"
#include "app/Left/VLLeftViewController.h"
#include "app/VLShellNotifications.h"
#include "app/neighbours/IVLChatManager.h"
#include "app/neighbours/IVLMusicViewController.h"
#include "app/neighbours/VLPlaceholderPersonHomePage.h"
#include "app/neighbours/VLPlaceholderScreen.h"
#include "base/ServiceProfile.h"
#include "base/VLConfig.h"
#include "base/category/UIImage+Extended.h"
#include "devservice/server/RouteStore.h"
#include "devservice/server/ServiceState.h"
#include "http/VLHTTPManager.h"
#include "http/VLHTTPOtherModel.h"
#include "http/urlutil/VLRechargeUrlUtil.h"
#include "platform/foundation/NSNotificationCenter.h"
#include "platform/foundation/NSNumber.h"
#include "platform/net/WebImageStandIn.h"
#include "platform/system/NSBundle.h"
#include "platform/ui/LayerState.h"
#include "platform/ui/UIActivityIndicatorView.h"
#include "platform/ui/UIImageView.h"
#include "platform/ui/UILabel.h"
#include "platform/ui/UINavigationController.h"
#include "ui/Common/Views/VLMessageTipView.h"
#include "ui/Common/Views/VLWebImageView.h"

#include <algorithm>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

namespace {

using namespace VLShellNotifications;

// A chat manager that counts what the menu asks of it.
class RecordingChatManager : public IVLChatManager {
public:
    void fetchRecvChatMessage() override { ++fetches; }
    void setIsCanNotification(bool granted) override { canNotify = granted; }
    bool isCanNotification() override { return canNotify; }
    void updateTokenToServer(const std::string& token) override { tokens.push_back(token); }

    // Decides whether the menu collects chats itself: while this is false an opening calls
    // fetchRecvChatMessage(), and once it is true the opening leaves that out.
    bool canNotify = false;
    int fetches = 0;
    std::vector<std::string> tokens;
};

// The song-library tab, which is where the tab screen stops work previews.
class MusicTab : public VLPlaceholderScreen, public IVLMusicViewController {
public:
    MusicTab() : VLPlaceholderScreen("VLMusicViewController", true) {}
    void setScrollToTop(bool) override {}
    void checkMusicLibraryDataArray() override {}
    void stopOpusMedia() override { ++stops; }
    // Keeps running for the whole test, so a test compares it with the value it had before its own
    // tap.
    int stops = 0;
};

// The shell with the side menu, against the stand-in: its picture host
// serves the photos and its pay server the balances.
class LeftViewControllerTest : public ShellFixture {
protected:
    void SetUp() override {
        web.setUp();
        ServiceProfile::setCurrent(ServiceProfile::fromFile(standIn().service().effectiveProfilePath()));
        ShellFixture::SetUp();
        // Nothing here reads pixels: drawn at scale 1, the frames the waits render cost a quarter.
        UIScreen::mainScreen().setProfile({{320, 568}, 1});
        // The HTTP manager is shared by the process; resetting it drops what an earlier test left
        // there. The fetcher set next is how LoginManager reaches the balance requests that
        // balanceRequests() counts.
        VLHTTPManager::defaultManager().resetForTesting();
        LoginManager::setRemainAssetFetcher(VLHTTPOtherModel::remainAssetFetcher());
        notices = std::make_shared<CountingMessageManager>();
        chat = std::make_shared<RecordingChatManager>();
        music = std::make_shared<MusicTab>();
        VLNeighbours::shared().setOtherMessageManager(notices);
        VLNeighbours::shared().setChatManager(chat);
        // The maker hands out the same object on each call, so the tab inside the shell is the one
        // whose stops the tests read.
        VLNeighbours::shared().setMusicViewControllerMaker([this] { return music; });
        // The shake hint of a first opening would take the first tap; its own test clears this.
        ConfigDBManager::sharedManager()->setShakeViewTip(true);
    }
    void TearDown() override {
        // The fixture's own reference goes first; otherwise it would keep the menu alive while the
        // shell underneath is taken down.
        menu.reset();
        ShellFixture::TearDown();
        LoginManager::setRemainAssetFetcher(nullptr);
        VLHTTPManager::defaultManager().resetForTesting();
        WebImageStandIn::forgetEverything();
        // Undoes the setCurrent() of the set-up, so that later tests do not ask a server that
        // belongs to this one.
        ServiceProfile::reload();
    }
    devservice::LocalStandIn& standIn() { return web.m_standIn; }

    // The root tree with the menu, logged in as the seeded user when asked.
    void build(bool loggedIn) {
        // The login is filled in before the menu is created, so the menu starts out logged in and
        // no login notification is needed.
        if (loggedIn)
            logInForReal();
        menu = VLLeftViewController::create();
        buildShell(menu);
        // Choosing the third tab makes the song library exist. Without it there would be no tab to
        // receive stopOpusMedia().
        main->tabBarView()->selectTabAtIndex(2);
        settle(0.1);
    }
    void logInForReal() {
        auto& info = LoginManager::defaultManager().loginDataInfo();
        info.uid = devservice::ServiceState::kSeededUid;
        info.sid = standIn().service().state().openSession(devservice::ServiceState::kSeededUid);
        info.nickName = "Lyra";
    }
    void openMenu() {
        side->showLeftViewController(false);
        settle(0.1);
        frame();
    }
    // The row is scrolled into view first, since a table holds cells only for rows on the screen
    // and a later row could give null. The ASSERT leaves only this helper, not the calling test;
    // the longer settle lets a push or an alert finish.
    void tapRow(long row) {
        auto table = menu->tableView();
        table->scrollToRowAtIndexPath({0, row}, false);
        frame();
        auto cell = table->cellForRowAtIndexPath({0, row});
        ASSERT_TRUE(cell);
        touch.tap(*cell);
        settle(0.4);
    }
    // Gives an empty string when the top screen is not a placeholder, which the tests read as
    // "nothing was pushed".
    std::string topScreenName() {
        auto screen = std::dynamic_pointer_cast<VLPlaceholderScreen>(nav->topViewController());
        return screen ? screen->className() : std::string();
    }
    size_t balanceRequests() {
        auto seen = standIn().service().requests().all();
        return static_cast<size_t>(std::count_if(seen.begin(), seen.end(), [](const auto& request) {
            return request.path.find("/beltopay/acont/canuseqcbk-") != std::string::npos;
        }));
    }
    // Replies arrive over the real run loop while fades and timers follow the test clock, so each
    // poll also moves that clock by 0.05 s. How much test time has passed afterwards depends on
    // how many polls were needed; a test that needs a finished fade advances the clock once more.
    bool waitFor(const std::function<bool()>& done) {
        return platform::RunLoop::main().runUntil(
            [&] {
                clock->advance(0.05);
                return done();
            },
            30);
    }
    std::shared_ptr<VLLeftItemTableViewCell> cell(long row) {
        return std::dynamic_pointer_cast<VLLeftItemTableViewCell>(
            menu->tableView()->cellForRowAtIndexPath({0, row}));
    }

    WebImageStandIn web;
    std::shared_ptr<VLLeftViewController> menu;
    std::shared_ptr<CountingMessageManager> notices;
    std::shared_ptr<RecordingChatManager> chat;
    std::shared_ptr<MusicTab> music;
};

TEST_F(LeftViewControllerTest, loggedOutTheGatedActionsAskAndThePhotoOpensTheLoginAtOnce) {
    // A count that would show a badge if the menu were logged in, which makes the hidden badge
    // below meaningful.
    notices->total = 5;
    build(false);
    openMenu();
    EXPECT_TRUE(cell(2)->messTip()->isHidden()) << "no badge whatever the counters hold";
    EXPECT_EQ(menu->userNameLabel()->text(), "点击登录");

    struct Case {
        const char* name;
        std::function<void()> tap;
    };
    // These actions ask before they open the login, unlike the photo, which is tapped after the
    // loop and goes there without an alert.
    const Case gated[] = {
        {"任务", [&] { tapRow(0); }},
        {"消息", [&] { tapRow(2); }},
        {"兑换充值",
         [&] {
             touch.tap(*menu->rechargeBtn());
             settle(0.4);
         }},
    };
    for (const auto& c : gated) {
        SCOPED_TRACE(c.name);
        c.tap();
        auto alert = shownAlert();
        ASSERT_TRUE(alert);
        EXPECT_EQ(alert->message(), "您还没有登录，现在去登录?");
        EXPECT_EQ(alert->buttonTitleAtIndex(1), "确定");
        EXPECT_EQ(topScreenName(), "") << "nothing opens before the answer";
        tapAlertButton(1);
        EXPECT_EQ(topScreenName(), "VLLoginViewController");
        // Back to the root, so that the next case again starts with an empty top screen name.
        nav->popToRootViewControllerAnimated(false);
        settle(0.05);
    }

    touch.tap(*menu->userPhotoImageView());
    settle(0.6);
    EXPECT_FALSE(shownAlert());
    EXPECT_EQ(topScreenName(), "VLLoginViewController");
}

TEST_F(LeftViewControllerTest, eachRowAndButtonPushesItsScreenAndStopsThePreviews) {
    notices->total = 3;
    build(true);
    openMenu();
    EXPECT_FALSE(cell(2)->messTip()->isHidden());
    EXPECT_EQ(cell(2)->messTip()->messageCountLabel()->text(), "3");
    EXPECT_EQ(cell(2)->titleLab()->text(), "消息");

    struct Case {
        const char* name;
        std::function<void()> tap;
        const char* screen;
    };
    auto tapButton = [&](const std::shared_ptr<UIView>& button) {
        // The button is captured by copy because the returned function outlives the parameter,
        // which is only a reference and may be bound to a temporary.
        return [&, button] {
            touch.tap(*button);
            settle(0.4);
        };
    };
    const Case cases[] = {
        {"任务", [&] { tapRow(0); }, "TaskListViewController"},
        {"找朋友", [&] { tapRow(1); }, "VLSearchUserViewController"},
        {"消息", [&] { tapRow(2); }, "VLMessageViewController"},
        {"摇一摇", [&] { tapRow(3); }, "VLShakeViewController"},
        {"收藏", [&] { tapRow(4); }, "VLCollectionViewController"},
        {"公告", [&] { tapRow(5); }, "AnnounceViewController"},
        {"反馈", [&] { tapRow(6); }, "VLFeedBackViewController"},
        {"兑换充值", tapButton(menu->rechargeBtn()), "VLRechargeHomeViewController"},
        {"settings", tapButton(menu->setupBtn()), "VLSettingViewController"},
        {"photo", tapButton(menu->userPhotoImageView()), "PersonHomePageViewController"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Read before the tap, as build() and the earlier cases may have raised the counter
        // already; each case has to add exactly one.
        int stops = music->stops;
        c.tap();
        EXPECT_FALSE(shownAlert());
        EXPECT_EQ(topScreenName(), c.screen);
        EXPECT_EQ(music->stops, stops + 1);
        // Only the photo leads to a page of this type. It has to be opened for the logged-in user,
        // whose id is 10001.
        if (auto page = std::dynamic_pointer_cast<VLPlaceholderPersonHomePage>(nav->topViewController())) {
            EXPECT_EQ(page->uid(), "10001");
        }
        // The menu stays open underneath and shows again when the screen is left.
        nav->popToRootViewControllerAnimated(false);
        settle(0.05);
        EXPECT_TRUE(side->isOpened());
    }
}

TEST_F(LeftViewControllerTest, openingTheMenuFetchesNoticesBalancesAndChatsWithoutPush) {
    // Writes the wallet on the server side, so 70 and 12 can reach the labels only through a
    // balance answer.
    devservice::RouteStore(standIn().service().state(), "")
        .execute("UPDATE wallets SET coins = 70, shells = 12 WHERE uid = ?",
                 {devservice::ServiceState::kSeededUid});
    build(true);
    // As at the app's start, the balances were asked once already.
    LoginManager::defaultManager().fetchRemainQCValue();
    ASSERT_TRUE(waitFor([&] { return LoginManager::defaultManager().isFetchQCValueSuccess(); }));
    // Taken after the first answer has arrived, so that this request is not counted as belonging
    // to an opening.
    size_t before = balanceRequests();
    EXPECT_FALSE(menu->activityView()->isAnimating());

    struct Case {
        bool pushGranted;
        int chatFetches;
    };
    // Without push the opening collects the chats once; with push it does not. Notices and
    // balances are asked in both cases.
    for (const Case c : {Case{false, 1}, Case{true, 0}}) {
        SCOPED_TRACE(c.pushGranted ? "push granted" : "push not granted");
        chat->canNotify = c.pushGranted;
        chat->fetches = 0;
        notices->updates = 0;
        // Clears the coins from the round before; otherwise the 70 found at the end could be a
        // leftover instead of the new answer.
        LoginManager::defaultManager().setQCCount(0);
        // The menu has to be closed first, since only a real opening starts the requests. The
        // spinner is checked right after showing, before the run loop has had a chance to deliver
        // an answer.
        side->hideSideViewController(false);
        settle(0.1);
        side->showLeftViewController(false);
        EXPECT_TRUE(menu->activityView()->isAnimating()) << "spins while the balances are asked";
        EXPECT_EQ(notices->updates, 1);
        EXPECT_EQ(chat->fetches, c.chatFetches);
        ASSERT_TRUE(waitFor([&] { return balanceRequests() == before + 1; }));
        ASSERT_TRUE(waitFor([&] { return !menu->activityView()->isAnimating(); }));
        // This round's request becomes part of the base, so the next round again expects exactly
        // one more. After the loop the same count shows that a logged-out opening asks for no
        // balance.
        ++before;
        EXPECT_EQ(menu->coinLabel()->titleLabel()->text(), "70");
        EXPECT_EQ(menu->shellLabel()->titleLabel()->text(), "12");
    }

    // Logged out, only the chat messages are collected.
    LoginManager::defaultManager().logout();
    notices->updates = 0;
    chat->canNotify = false;
    chat->fetches = 0;
    side->hideSideViewController(false);
    settle(0.1);
    openMenu();
    EXPECT_EQ(notices->updates, 0);
    EXPECT_EQ(chat->fetches, 1);
    EXPECT_FALSE(menu->activityView()->isAnimating());
    EXPECT_EQ(balanceRequests(), before);
}

TEST_F(LeftViewControllerTest, aFailedNoticeFetchLeavesTheBadgeAndAReceivedMessageRenewsIt) {
    // Raises the count to 9 and then reports an error, so a menu that read the count in spite of
    // the error would show 9 at once.
    class FailingNotices : public CountingMessageManager {
    public:
        void updateMessageNotice(std::function<void(const NSErrorPtr& error)> completion) override {
            total = 9;
            completion(NSError::make("test", -1, "offline"));
        }
    };
    auto failing = std::make_shared<FailingNotices>();
    failing->total = 2;
    // Replaces the manager from the set-up and therefore has to come before build().
    VLNeighbours::shared().setOtherMessageManager(failing);
    build(true);
    openMenu();
    EXPECT_EQ(cell(2)->messTip()->messageCountLabel()->text(), "2");
    // The opening has already moved the count to 9 while the badge kept 2. This notification makes
    // the menu read the count again, with no successful fetch in between.
    NSNotificationCenter::defaultCenter().postNotificationName(kRecvMessage);
    EXPECT_EQ(cell(2)->messTip()->messageCountLabel()->text(), "9");
}

TEST_F(LeftViewControllerTest, festiveHeaderTakesTheNewYearPictureOverThePhoto) {
    // Read when the menu is built, so the festive picture is there before the first opening.
    VLConfig::parseConfigWithString("EnableHappyNewYear=YES");
    LoginManager::defaultManager().setPicUrl(web.url("/head/10001s.jpg"));
    build(true);
    auto background = menu->backgroundImageView();
    EXPECT_EQ(background->image(), imageFromCacheWithName("head_bg_new_year"));
    // Hidden by hand, so that the opening has to bring the background back itself. A photo address
    // is set as well, which would normally start the blurred header.
    background->setAlpha(0);
    openMenu();
    ASSERT_TRUE(waitFor([&] { return background->alpha() == 1; }));
    // The fade lasts one second; 1.05 s takes the layer past its end whatever waitFor() had
    // already used.
    advance(1.05);
    EXPECT_NEAR(background->layer()->presentationState().opacity, 1, 1e-6);
    EXPECT_EQ(background->image(), imageFromCacheWithName("head_bg_new_year"));
    EXPECT_FALSE(menu->userPhoto()) << "nothing is blurred under the festive picture";
}

TEST_F(LeftViewControllerTest, theShakeHintShowsOnTheFirstOpeningOnly) {
    // Takes back the flag that the set-up stores for the other tests, so this opening counts as
    // the first.
    ConfigDBManager::sharedManager()->setShakeViewTip(false);
    build(false);
    auto guides = [&] {
        int count = 0;
        // The hint is looked for in the window, not in the menu, because it covers the whole
        // screen.
        for (const auto& view : window->subviews())
            count += std::dynamic_pointer_cast<VLGuideView>(view) ? 1 : 0;
        return count;
    };
    openMenu();
    ASSERT_EQ(guides(), 1);
    // The flag is stored when the hint is shown, before any tap, so a hint that is never dismissed
    // does not come back either.
    EXPECT_TRUE(ConfigDBManager::sharedManager()->isShowShakeViewTip());
    // A tap anywhere takes the hint away, and the next opening brings none.
    touch.tap({160, 300});
    settle(0.4);
    EXPECT_EQ(guides(), 0);
    side->hideSideViewController(false);
    settle(0.1);
    openMenu();
    EXPECT_EQ(guides(), 0);
}

TEST_F(LeftViewControllerTest, iconsPopFromATenthOverHalfASecond) {
    build(false);
    // Opened without openMenu(), whose settling would move the clock before the starting scale is
    // read.
    side->showLeftViewController(false);
    auto icon = cell(0)->iconImg();
    auto scale = [&] { return icon->layer()->presentationState().transform.a; };
    // The view's own transform is at its end value from the start; the growth is seen only in the
    // presentation state, which is why scale() reads that.
    EXPECT_NEAR(icon->transform().a, 1, 1e-9) << "the model is back at full size";
    EXPECT_NEAR(scale(), 0.1, 1e-6);
    advance(0.25);
    EXPECT_GT(scale(), 0.3);
    EXPECT_LT(scale(), 0.8);
    // Together 0.51 s, just past the half second.
    advance(0.26);
    EXPECT_NEAR(scale(), 1, 1e-6);
}

TEST_F(LeftViewControllerTest, versionShowsTheBuildForThreeSecondsFromTheFirstTap) {
    // Fixed version numbers, set before the menu is built so that its title is made from them.
    NSBundle::setInfoDictionaryForTesting(
        nlohmann::json{{"CFBundleShortVersionString", "3.3.4"}, {"CFBundleVersion", "127"}});
    build(false);
    openMenu();
    auto title = [&] { return menu->versonBtn()->titleForState(UIControlStateNormal); };
    EXPECT_EQ(title(), "澜韵 3.3.4");
    touch.tap(*menu->versonBtn());
    EXPECT_EQ(title(), "澜韵 3.3.4.127");
    // On a time line from the first tap: second tap at 2 s, build still shown at 2.9 s, gone at
    // 3.1 s. Had the second tap restarted the timer, the build would stay until 5 s.
    advance(2);
    touch.tap(*menu->versonBtn());
    advance(0.9);
    EXPECT_EQ(title(), "澜韵 3.3.4.127");
    advance(0.2);
    EXPECT_EQ(title(), "澜韵 3.3.4") << "three seconds after the first tap, not the second";
    // The dictionary is global, so the override is removed for the tests that follow.
    NSBundle::setInfoDictionaryForTesting(std::nullopt);
}

TEST_F(LeftViewControllerTest, anInCallBarMovesTheSettingsButtonOnlyVertically) {
    build(false);
    openMenu();
    CGRect before = menu->setupBtn()->frame();
    EXPECT_EQ(before, CGRectMake(0, 568 - 45, 82, 37));
    // An in-call bar leaves the menu 20 points less room.
    menu->view()->setFrame(CGRectMake(0, 20, 235, 548));
    UIApplication::sharedApplication().setInCallStatusBarForTesting(true);
    // The button is placed by the menu's lower edge: 20 + 548 gives 568, so y is 523 as before.
    // With the view at 40 the edge is 588 and y becomes 543; x and the size stay the same.
    CGRect after = menu->setupBtn()->frame();
    EXPECT_EQ(after, CGRectMake(before.origin.x, 568 - 45, before.size.width, before.size.height));
    EXPECT_EQ(menu->versonBtn()->frame(), CGRectMake(130, 568 - 25, 100, 12));
    menu->view()->setFrame(CGRectMake(0, 40, 235, 548));
    UIApplication::sharedApplication().setInCallStatusBarForTesting(false);
    EXPECT_EQ(menu->setupBtn()->frame(), CGRectMake(0, 588 - 45, 82, 37));
}

TEST_F(LeftViewControllerTest, aNewPhotoFadesInBlurredAndTheSameOneOnlyFadesTheBackground) {
    LoginManager::defaultManager().setPicUrl(web.url("/head/10001s.jpg"));
    build(true);
    // The header takes the photo when the menu first shows.
    openMenu();
    // The photo comes over the network, so its arrival is polled for; the fade starts once it is
    // there.
    ASSERT_TRUE(waitFor([&] { return menu->userPhoto() != nullptr; }));
    auto blurred = menu->blurredPhotoView();
    ASSERT_TRUE(blurred);
    auto background = menu->backgroundImageView();
    auto photo = menu->userPhoto();
    // The login holds the address ending in "s.jpg", but the photo kept by the menu is the cached
    // picture whose name lacks the "s".
    EXPECT_EQ(photo, WebImageStandIn::cache().imageFromMemoryCache(web.url("/head/10001.jpg")));
    // Directly below the background picture, at first unseen.
    auto siblings = menu->view()->subviews();
    // Later subviews lie in front, so the one following the blurred view is the one directly above
    // it.
    auto at = std::find(siblings.begin(), siblings.end(), blurred);
    ASSERT_NE(at, siblings.end());
    EXPECT_EQ(*(at + 1), background);
    // The two pictures cross over: the blurred one goes from 0 to 1 while the background goes from
    // 1 to 0. The tolerance of 0.05 leaves room for one polling step of the one-second fade.
    EXPECT_NEAR(blurred->layer()->presentationState().opacity, 0, 0.05);
    advance(1.05);
    EXPECT_NEAR(blurred->layer()->presentationState().opacity, 1, 1e-6);
    EXPECT_NEAR(background->layer()->presentationState().opacity, 0, 1e-6);
    // The blurred copy: the photo's size, its sharp edges spread.
    auto copy = blurred->image();
    ASSERT_TRUE(copy);
    EXPECT_EQ(copy->size(), photo->size());
    auto expected = photo->imageByBlurring(8);
    // Comparing a few pixels with a blur of radius 8 made here shows that the copy was blurred
    // with that radius.
    for (auto [x, y] : {std::pair{10, 10}, std::pair{100, 100}, std::pair{190, 60}}) {
        auto a = copy->pixelAt(x, y), b = expected->pixelAt(x, y);
        EXPECT_EQ(std::tie(a.r, a.g, a.b), std::tie(b.r, b.g, b.b)) << x << "," << y;
    }

    // The same picture again leaves the blurred copy as it was.
    background->setAlpha(1);
    // Announces a head picture although the address is unchanged. The same image pointer
    // afterwards proves that no new blur was made, yet the background, set back to 1 above, fades
    // out again.
    NSNotificationCenter::defaultCenter().postNotificationName(kLoginUserHeadPicChanged);
    EXPECT_EQ(blurred->image(), copy);
    advance(1.05);
    EXPECT_NEAR(background->layer()->presentationState().opacity, 0, 1e-6);
    EXPECT_EQ(menu->userPhoto(), photo);

    // A photo that does not load shows the plain background picture.
    LoginManager::defaultManager().setPicUrl(web.url("/head/missing.txt"));
    // The new address alone sets this off; the test posts no notification. The model alpha turns 1
    // when the fade begins, so the layer is checked only after a further 1.05 s.
    ASSERT_TRUE(waitFor([&] { return background->alpha() == 1; }));
    advance(1.05);
    EXPECT_NEAR(background->layer()->presentationState().opacity, 1, 1e-6);
}

TEST_F(LeftViewControllerTest, aLoginSavesAndAsksTheMessagesAtOnceAndTheTokenAndBalancesTwoSecondsLater) {
    ConfigDBManager::sharedManager()->setDeviceToken("push-token-1");
    // Built logged out, so that the login happens while the menu is already open.
    build(false);
    openMenu();
    double nameY = menu->userNameLabel()->frame().origin.y;
    EXPECT_TRUE(menu->coinLabel()->isHidden());
    logInForReal();
    // Cleared after the opening, so the counts below belong to the login alone.
    notices->updates = 0;
    chat->fetches = 0;
    size_t before = balanceRequests();
    // The balances are answered late, so that the spinner still turns however
    // fast the run goes.
    const auto& info = LoginManager::defaultManager().loginDataInfo();
    const std::string balances = VLRechargeUrlUtil::defaultManager().buildGetRemainAssetURLString(
        info.uid.value_or(""), info.sid.value_or(""));
    standIn().service().scriptNext("pay", balances.substr(balances.find("/beltopay/")),
                                   devservice::ScriptedReply::late(0.5));
    // The login state travels as a boxed NSNumber; other kinds of object are not read as a state,
    // as a test further down shows.
    NSNotificationCenter::defaultCenter().postNotificationName(kLoginStateChanged,
                                                               NSNumber::numberWithBool(true));
    EXPECT_EQ(ConfigDBManager::sharedManager()->queryItem("kDBConfigOfLastLoginUID"), "10001");
    EXPECT_NE(ConfigDBManager::sharedManager()->loginAccountInfo().find("10001"), std::string::npos);
    EXPECT_EQ(menu->userNameLabel()->text(), "Lyra");
    // The name moves up by 22 points when the balances appear; the logout test checks the same
    // distance downwards.
    EXPECT_EQ(menu->userNameLabel()->frame().origin.y, nameY - 22);
    EXPECT_FALSE(menu->coinLabel()->isHidden());
    // The menu stays open under the login screen: no opening asks for these.
    EXPECT_EQ(notices->updates, 1);
    EXPECT_EQ(chat->fetches, 1);
    // Checks at 1.9 s and 2.1 s enclose the two-second delay: neither the token nor the balance
    // request may come before it.
    advance(1.9);
    EXPECT_TRUE(chat->tokens.empty());
    EXPECT_FALSE(menu->activityView()->isAnimating());
    advance(0.2);
    EXPECT_EQ(chat->tokens, std::vector<std::string>{"push-token-1"});
    EXPECT_TRUE(menu->activityView()->isAnimating());
    EXPECT_TRUE(waitFor([&] { return balanceRequests() == before + 1; }));
    EXPECT_TRUE(waitFor([&] { return !menu->activityView()->isAnimating(); })) << "stops with the answer";
}

TEST_F(LeftViewControllerTest, aLogoutClearsTheLoginShowsZeroBalancesAndLowersTheInvitation) {
    build(true);
    openMenu();
    // Both balances are given values other than zero, so the zeros after the logout must come from
    // clearing them.
    LoginManager::defaultManager().setQCCount(300);
    LoginManager::defaultManager().setShellCount(4);
    EXPECT_EQ(menu->coinLabel()->titleLabel()->text(), "300");
    LoginManager::defaultManager().loginDataInfo().nickName = "Lyra 小雨";
    NSNotificationCenter::defaultCenter().postNotificationName("vlNotificationUserInfoChanged");
    EXPECT_EQ(menu->userNameLabel()->text(), "Lyra 小雨");
    double nameY = menu->userNameLabel()->frame().origin.y;
    // The account screens only announce the logout; the menu carries it out.
    NSNotificationCenter::defaultCenter().postNotificationName(kLoginStateChanged,
                                                               NSNumber::numberWithBool(false));
    auto& login = LoginManager::defaultManager();
    EXPECT_FALSE(login.isLogin());
    EXPECT_EQ(login.getUID(), "");
    EXPECT_EQ(menu->coinLabel()->titleLabel()->text(), "0");
    EXPECT_EQ(menu->shellLabel()->titleLabel()->text(), "0");
    EXPECT_EQ(menu->userNameLabel()->text(), "点击登录");
    EXPECT_EQ(menu->userNameLabel()->frame().origin.y, nameY + 22);
    EXPECT_TRUE(menu->coinLabel()->isHidden());
    EXPECT_TRUE(menu->shellLabel()->isHidden());
}

TEST_F(LeftViewControllerTest, aLoginStateOfAnUnreadableKindIsJudgedByTheRecord) {
    build(true);
    openMenu();
    struct Case {
        const char* name;
        std::shared_ptr<void> object;
    };
    // The last two would mean a logout if their contents were read. As neither is an NSNumber, the
    // menu asks the login record instead, which still holds the user, and so nothing changes.
    const Case cases[] = {
        {"nothing", nullptr},
        {"a text", std::make_shared<std::string>("NO")},
        {"a plain bool", std::make_shared<bool>(false)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        NSNotificationCenter::defaultCenter().postNotificationName(kLoginStateChanged, c.object);
        EXPECT_TRUE(LoginManager::defaultManager().isLogin());
        EXPECT_EQ(menu->userNameLabel()->text(), "Lyra");
    }
}

} // namespace
