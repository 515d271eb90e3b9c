/*
 * Taps the buttons of a live room as a person would and checks what they open, send or share. Most
 * tests enter the room, bring up the more menu or the bottom bar through the helpers here, and
 * then look at the screen, the service's request log or the alerts. Shares end in a ShareLog, and
 * WeChat and QQ are simulators that tests can remove or install in an old version. The slides are
 * timed, so the helpers wait for them to finish before they tap again; a tap made too early could
 * miss its target.
 */
#include "ChatRoomFixture.h"

#include "app/neighbours/VLNeighbours.h"
#include "base/base64/VLBase64.h"
#include "platform/system/QQAppSimulator.h"
#include "platform/system/WeChatAppSimulator.h"
#include "platform/ui/PopupMenu.h"
#include "platform/ui/UIActionSheet.h"
#include "support/ShareLog.h"
#include "ui/Common/Alert/VLModelessView.h"
#include "ui/Common/Views/VLActionSheet.h"
#include "ui/Common/Views/VLActionSheetCell.h"
#include "ui/account/AccountNeighbours.h"
#include "ui/gifts/GiftsNeighbours.h"
#include "ui/gifts/VLSendGiftViewController.h"
#include "ui/live/VLChangeRoomInfoViewController.h"
#include "ui/live/VLChatToUserView.h"
#include "ui/live/VLLiveRoomBottomControlBar.h"
#include "ui/live/VLLiveRoomTopControlBar.h"

namespace {

class RoomButtonsTest : public ChatRoomFixture {
protected:
    void SetUp() override {
        ChatRoomFixture::SetUp();
        AccountNeighbours::install();
        GiftsNeighbours::install();
        shares = std::make_shared<ShareLog>();
        // The share manager and the test hold the same log, so what the room shares can be read
        // from shares->calls. It has to be in place before an invite item is tapped.
        VLNeighbours::shared().setShareManager(shares);
        // Both apps start out installed, so invites go through unless a test changes that.
        m_wechat.install();
        m_qq.install();
    }
    void TearDown() override {
        m_wechat.uninstall();
        m_qq.uninstall();
        ChatRoomFixture::TearDown();
    }
    // The bottom bar's buttons: 0 chat, 1 gifts, 2 queue, 3 invite.
    void tapBarButton(size_t index) {
        frame();
        touch.tap(*screen->buttonBarButtons()[index]);
    }
    void putSingerOnMic(const std::string& uid) {
        auto singer = member(uid);
        // The room screen must know the member before the microphone command is sent. The wait
        // afterwards is for exactly one entry, so this helper expects an empty queue and can't be
        // used for a second singer.
        ASSERT_TRUE(runUntil([&] { return screen->findUserInfoWithUID(uid) != nullptr; }));
        singer->command(ScriptedMember::urls().buildOpMicWithUID(uid, singer->sid(), "100", "1", "歌", 0, 1));
        ASSERT_TRUE(runUntil([&] { return screen->micInfoList().size() == 1; }));
    }
    // Null until the room has made its panel, which happens on the first tap of the gift button.
    std::shared_ptr<VLSendGiftViewController> giftPanel() {
        return std::dynamic_pointer_cast<VLSendGiftViewController>(screen->sendGiftViewCtrl());
    }
    // The link's parameters, from the Base64 after "s=".
    static std::string linkParams(const std::string& link) {
        const auto at = link.find("/downRewriteC?s=");
        // 16 is the length of "/downRewriteC?s=", so with the marker found at 20 decoding starts
        // at 36 and runs to the end of the link. A link without the marker gives "", which matches
        // none of the expected parameters.
        return at == std::string::npos ? "" : VLBase64::Base64Decode(link.substr(at + 16));
    }
    // Opens the invite sheet and taps one of its items.
    void invite(long item) {
        tapBarButton(3);
        // The sheet slides in; the extra tenth of a second makes sure that its cells are at rest
        // when one is tapped.
        touch.wait(VLActionSheet::kSlideSeconds + 0.1);
        auto sheet = screen->inviteSheet();
        ASSERT_TRUE(sheet && sheet->superview());
        std::shared_ptr<UIButton> button;
        for (const auto& view : sheet->scrollView()->subviews())
            if (auto cell = std::dynamic_pointer_cast<VLActionSheetCell>(view);
                cell && cell->iconBtnView()->tag() == item)
                button = cell->iconBtnView();
        ASSERT_TRUE(button);
        touch.tap(*button);
        // Lets the slide time pass again, so that a loop can open the sheet anew for its next
        // case.
        touch.wait(VLActionSheet::kSlideSeconds + 0.1);
    }

    std::shared_ptr<ShareLog> shares;
    platform::WeChatAppSimulator m_wechat;
    platform::QQAppSimulator m_qq;
    // Opens the more menu and taps its item.
    // The bars hide themselves after a while; a person taps them back first.
    void tapMoreButton() {
        screen->showControlBarWithAnimate(false);
        frame();
        touch.tap(*screen->topBar()->moreBtn());
    }
    // Item 0 is the favourite, 1 the room information and 2 the report. The waits on both sides
    // cover the menu's opening and what the tap sets off.
    void tapMenuItem(size_t index) {
        tapMoreButton();
        touch.wait(0.3);
        auto menu = screen->moreMenu();
        ASSERT_TRUE(menu && menu->isVisible());
        touch.tap(*menu->rowAtIndex(index));
        touch.wait(0.3);
    }
    std::string menuTitle(size_t index) {
        tapMoreButton();
        touch.wait(0.3);
        auto menu = screen->moreMenu();
        const std::string title = menu ? menu->items()[index].title : "";
        // The menu is closed without a choice, so reading a title changes nothing in the room and
        // the next tap finds the more button uncovered.
        if (menu)
            menu->dismiss();
        touch.wait(0.3);
        return title;
    }
    // A hidden HUD counts as empty, so text left in its label by an earlier message can't pass for
    // a new one.
    std::string hudText() {
        auto label = ProgressHUD::shared()->label();
        return label && !ProgressHUD::shared()->hud()->isHidden() ? label->text() : "";
    }
    bool hudShows(const std::string& text) {
        return runUntil([&] { return hudText() == text; }, 10);
    }
    // Counts reports of one type since the test began. Matching "&sort=2" right behind the type
    // ends the value, so type "1" would not match a target with "&type=12".
    size_t reports(const std::string& type) {
        size_t count = 0;
        for (const auto& request : service().requests().all())
            count += request.path == "/nvl/mobile/FeedBackNew" &&
                     request.target.find("&type=" + type + "&sort=2") != std::string::npos;
        return count;
    }
    void enterAs(const std::string& uid) {
        logInAs(uid);
        enter("100");
        // Waits for both sides: the service must have the user in the room's chat, and the screen
        // must have its member list.
        ASSERT_TRUE(runUntil([&] { return joined(100, uid) && !screen->memberList().empty(); }));
    }
};

TEST_F(RoomButtonsTest, theFavouriteItemFollowsEachSuccessfulChange) {
    enterAndJoin();
    ASSERT_FALSE(screen->isCollected());
    // The title offers the opposite of the present state, so it shows whether the last change was
    // taken over: add, then remove, then add again.
    EXPECT_EQ(menuTitle(0), "收藏房间");
    tapMenuItem(0);
    EXPECT_TRUE(hudShows("收藏成功!"));
    EXPECT_EQ(menuTitle(0), "取消收藏房间");
    tapMenuItem(0);
    EXPECT_TRUE(hudShows("取消收藏成功!"));
    EXPECT_EQ(menuTitle(0), "收藏房间");

    devservice::ScriptedReply refused(200, R"({"status":4,"statusdesc":"busy"})");
    // The path doesn't name a command, so this ties the refusal to opfavroom. The room's other
    // commands can go on while the test waits.
    refused.command = "opfavroom";
    service().scriptNext("live_room", "/zvsinger.s", refused);
    tapMenuItem(0);
    EXPECT_TRUE(errorShown("操作失败!"));
    // The refused change leaves the title as it was, so the item still offers to add the room.
    EXPECT_EQ(menuTitle(0), "收藏房间");
}

TEST_F(RoomButtonsTest, roomInformationOpensInOwnerModeOnlyForTheOwner) {
    struct Case {
        const char* uid;
        const char* sql;
        bool owner;
    };
    // The second user is made an administrator of the room, which still doesn't give owner mode.
    // The third has no role at all.
    for (const Case& c :
         {Case{"10001", "", true}, Case{"10003", "INSERT INTO live_admins VALUES (100, '10003')", false},
          Case{"10002", "", false}}) {
        SCOPED_TRACE(c.uid);
        // Runs before entering, so the administrator row is there when the room is loaded. The
        // other two cases pass an empty statement.
        stateRun(c.sql);
        enterAs(c.uid);
        tapMenuItem(1);
        auto settings = std::dynamic_pointer_cast<VLChangeRoomInfoViewController>(nav->topViewController());
        ASSERT_TRUE(settings);
        EXPECT_EQ(settings->isOwner(), c.owner);
        // The next case enters as another user, so this room is shut down, taken off the stack and
        // released first.
        screen->destroy();
        nav->popToRootViewControllerAnimated(false);
        screen.reset();
        touch.wait(0.3);
    }
}

TEST_F(RoomButtonsTest, eachReportReachesTheServiceWithItsType) {
    enterAndJoin();
    // The type sent is not the button's index: buttons 0 to 2 send 1 to 3, and button 3 sends 0.
    // Button 4 is cancel and has no entry, so the array must not be read for it.
    const char* const types[] = {"1", "2", "3", "0"};
    for (long button = 0; button < 5; ++button) {
        SCOPED_TRACE(button);
        tapMenuItem(2);
        auto sheet = screen->reportSheet();
        ASSERT_TRUE(sheet);
        EXPECT_EQ(sheet->numberOfButtons(), 5);
        EXPECT_EQ(sheet->buttonTitleAtIndex(sheet->cancelButtonIndex()), "取消");
        touch.wait(UIActionSheet::kSlideDuration + 0.1);
        frame();
        // The room's own requests go on meanwhile; only reports are counted.
        auto allReports = [&] { return reports("0") + reports("1") + reports("2") + reports("3"); };
        const size_t before = allReports();
        touch.tap(*sheet->buttonAtIndex(button == 4 ? sheet->cancelButtonIndex() : button));
        touch.wait(0.5);
        if (button == 4) {
            // Gives a report sent by mistake time to reach the log before the count is compared.
            settle(0.5);
            EXPECT_EQ(allReports(), before) << "cancel sends nothing";
        } else {
            EXPECT_TRUE(hudShows("举报成功, 我们会尽快处理！"));
            // Each type is sent by one button, so its total for the whole test is 1.
            EXPECT_EQ(reports(types[button]), 1u);
        }
    }
}

TEST_F(RoomButtonsTest, theSingersPhotoAndFollowButton) {
    enterAndJoin();
    auto dee = member("10004");
    ASSERT_TRUE(runUntil([&] { return screen->findUserInfoWithUID("10004") != nullptr; }));
    dee->command(ScriptedMember::urls().buildOpMicWithUID("10004", dee->sid(), "100", "1", "歌", 0, 1));
    ASSERT_TRUE(runUntil([&] { return screen->micInfoList().size() == 1; }));
    screen->showControlBarWithAnimate(false);
    frame();
    touch.tap(*screen->bottomBar()->userPhotoBtn());
    touch.wait(VLChatToUserView::kSlideSeconds + 0.1);
    auto card = screen->chatToUserView();
    ASSERT_TRUE(card && card->superview());
    EXPECT_EQ(card->userIDLabel()->text(), "ID:10004");
    card->dismiss();
    // The card has to be out of the way before the follow button in the bottom bar is tapped.
    touch.wait(VLChatToUserView::kSlideSeconds + 0.1);

    screen->showControlBarWithAnimate(false);
    frame();
    touch.tap(*screen->bottomBar()->focusBtn());
    EXPECT_TRUE(hudShows("关注成功"));
    EXPECT_TRUE(screen->bottomBar()->focusBtnState());
    // Followed already at the service: the button takes the state asked for.
    screen->bottomBar()->updateFocusBtnWithState(false);
    touch.tap(*screen->bottomBar()->focusBtn());
    ASSERT_TRUE(runUntil([&] { return screen->bottomBar()->focusBtnState(); }));
}

TEST_F(RoomButtonsTest, loggedOutTheGuardedItemsAskToLogIn) {
    enterAndJoin();
    auto& login = LoginManager::defaultManager();
    // The user becomes anonymous after joining, so the login has to be checked when an item is
    // tapped, not when the room is entered.
    login.setIsAnonyUser(true);
    login.setAnonyUserUID("600000009");
    ASSERT_FALSE(login.isLogin());
    for (size_t item : {0u, 1u, 2u}) {
        SCOPED_TRACE(item);
        tapMenuItem(item);
        ASSERT_TRUE(shownAlert()) << "the menu itself opened without a login";
        EXPECT_EQ(shownAlert()->message(), "您还没有登录，现在去登录?");
        tapAlertButton(0);
        // Button 0 declines, so the person stays in the room and the next item can be tried.
        EXPECT_EQ(nav->topViewController(), screen);
    }
}

TEST_F(RoomButtonsTest, theGiftPanelSlidesInForTheSingerAndTheDimmedBackgroundTakesItAway) {
    enterAndJoin();
    // With nobody singing the panel has no receiver: a gift would go to nobody.
    tapBarButton(1);
    auto panel = giftPanel();
    ASSERT_TRUE(panel) << "the room's gift panel is made on first use";
    EXPECT_EQ(panel->giftType(), 2u);
    EXPECT_EQ(panel->toUserID(), "");
    EXPECT_EQ(panel->roomID(), "100");
    touch.wait(0.6);
    // A point high in the dimmed part closes the panel, and the wait lets it slide out before the
    // gift button is tapped again.
    touch.tap(CGPointMake(20, 20));
    touch.wait(0.6);

    putSingerOnMic("10004");
    tapBarButton(1);
    EXPECT_EQ(giftPanel(), panel) << "made once and kept";
    // The kept panel had no receiver on its first showing, so the singer must be set anew each
    // time it opens.
    EXPECT_EQ(panel->toUserID(), "10004");
    EXPECT_EQ(panel->roomID(), "100");
    auto panelView = panel->view();
    auto dimmed = screen->modelessView();
    ASSERT_TRUE(dimmed);
    EXPECT_EQ(panelView->superview(), screen->view());
    EXPECT_EQ(dimmed->superview(), screen->view());
    // The view's frame is already the final one while the panel moves; the movement shows in the
    // presentation layer alone.
    const CGRect rest = panelView->frame();
    touch.wait(0.25);
    // y grows downwards, so a larger value on the presentation layer means the panel is still
    // below its resting place, here by more than 10 points.
    EXPECT_GT(panelView->layer()->presentationLayer()->position().y, panelView->layer()->position().y + 10)
        << "still on its way up after a quarter second";
    // With the quarter second above this makes 0.6 seconds, the time the other slides in this test
    // are given.
    touch.wait(0.35);
    EXPECT_NEAR(dimmed->alpha(), 0.3, 1e-9);
    EXPECT_EQ(panelView->frame(), rest);

    // The dimmed part above the panel.
    touch.tap(CGPointMake(20, 20));
    touch.wait(0.6);
    // Both views leave the screen, though the room keeps the panel itself for the next time.
    EXPECT_FALSE(panelView->superview());
    EXPECT_FALSE(dimmed->superview());
}

TEST_F(RoomButtonsTest, theQueueButtonOpensTheSongLibraryForTheMicrophone) {
    enterAndJoin();
    tapBarButton(2);
    touch.wait(0.5);
    auto library = std::dynamic_pointer_cast<BaseViewController>(nav->topViewController());
    ASSERT_TRUE(library && library != screen);
    // The flag tells the library that it was opened to choose a song for the room's microphone.
    EXPECT_TRUE(library->isFromLiveRoomMic());
}

TEST_F(RoomButtonsTest, eachInviteItemSharesTheRoomsLinkWithItsSource) {
    enterAndJoin();
    const std::string text = "我正在和小伙伴在#澜韵#KTV包房里唱歌，嗨翻天了，就差你了，快来吧～～ ";
    struct Case {
        long item;
        const char* platform;
        const char* source;
        bool friendOrZone;
    };
    // The flag's meaning depends on the platform: for WeChat true is a chat and false the
    // timeline, while for QQ true is the zone and false a friend.
    for (const Case& c : {Case{0, "wechat", "WXSceneSession", true},
                          Case{1, "wechat", "WXSceneTimeline", false}, Case{2, "qq-picture", "qq", false},
                          Case{3, "qq-picture", "qqzone", true}, Case{4, "weibo", "sinaweibo", false}}) {
        SCOPED_TRACE(c.source);
        shares->calls.clear();
        invite(c.item);
        ASSERT_EQ(shares->calls.size(), 1u);
        const auto& call = shares->calls[0];
        EXPECT_EQ(call.platform, c.platform);
        EXPECT_EQ(call.toFriendsOrZone, c.friendOrZone);
        const std::string params = std::string("uid=10001&source=") + c.source + "&page=liveroom";
        // Weibo gets its link inside the title, right after the text, whose trailing space
        // separates the two. The fields checked further down don't apply, so the case ends here.
        if (c.item == 4) {
            ASSERT_EQ(call.title.rfind(text, 0), 0u) << call.title;
            EXPECT_EQ(linkParams(call.title.substr(text.size())), params);
            continue;
        }
        EXPECT_EQ(call.type, 2);
        EXPECT_EQ(linkParams(call.url), params);
        EXPECT_EQ(call.url.rfind(ServiceProfile::current()->baseUrl("share") + "/downRewriteC?s=", 0), 0u);
        // The timeline takes the invitation itself as its title; the other three show the app's
        // name.
        EXPECT_EQ(call.title, c.item == 1 ? text : "澜韵");
        EXPECT_EQ(call.dataUrl, c.item < 2 ? call.url : "");
        // For the zone the link is repeated in the description, and it has to be the very link
        // given as url.
        EXPECT_EQ(call.description, c.item == 3 ? text + "下载地址：" + call.url : text)
            << "one link in both places";
    }
}

TEST_F(RoomButtonsTest, inviteItemsOfMissingOrOldAppsShowTheirAlerts) {
    enterAndJoin();
    struct Case {
        platform::PlatformAppSimulator* app;
        int version;
        long item;
        const char* message;
    };
    // Version 0 means that the app is absent and 1 that it is too old to share. Both apps are
    // tried in both states, with a different item each time.
    for (const Case& c :
         {Case{&m_wechat, 0, 0, "您还未安装微信"},
          Case{&m_wechat, 1, 1, "您当前微信版本不支持分享，请升级后再试！"},
          Case{&m_qq, 0, 2, "您还未安装QQ"}, Case{&m_qq, 1, 3, "您当前的QQ版本不支持分享，请升级后再试！"}}) {
        SCOPED_TRACE(c.message);
        c.app->uninstall();
        if (c.version > 0)
            c.app->install(c.version);
        shares->calls.clear();
        invite(c.item);
        ASSERT_TRUE(shownAlert());
        EXPECT_EQ(shownAlert()->message(), c.message);
        EXPECT_EQ(shownAlert()->title(), "提示");
        tapAlertButton(0);
        // The alert replaces the share: nothing may have reached the log.
        EXPECT_TRUE(shares->calls.empty());
        // Puts the app back in its default version, so a later case doesn't inherit the old one.
        c.app->uninstall();
        c.app->install();
    }
}

TEST_F(RoomButtonsTest, loggedOutTheBarsButtonsAskToLogIn) {
    enterAndJoin();
    auto& login = LoginManager::defaultManager();
    login.setIsAnonyUser(true);
    login.setAnonyUserUID("600000009");
    // Button 0, the chat, is not among the buttons tried here.
    for (size_t button : {1u, 2u, 3u}) {
        SCOPED_TRACE(button);
        tapBarButton(button);
        ASSERT_TRUE(shownAlert());
        EXPECT_EQ(shownAlert()->message(), "您还没有登录，现在去登录?");
        tapAlertButton(0);
        EXPECT_EQ(nav->topViewController(), screen);
        // Neither the panel nor the sheet may even have been made, so the login check has to come
        // before their creation.
        EXPECT_FALSE(screen->sendGiftViewCtrl());
        EXPECT_FALSE(screen->inviteSheet());
    }
}

} // namespace
