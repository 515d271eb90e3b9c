#include "ChatRoomFixture.h"

#include "platform/ui/PopupMenu.h"
#include "platform/ui/UIActionSheet.h"
#include "ui/account/AccountNeighbours.h"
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
    }
    // Opens the more menu and taps its item.
    // The bars hide themselves after a while; a person taps them back first.
    void tapMoreButton() {
        screen->showControlBarWithAnimate(false);
        frame();
        touch.tap(*screen->topBar()->moreBtn());
    }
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
        if (menu)
            menu->dismiss();
        touch.wait(0.3);
        return title;
    }
    std::string hudText() {
        auto label = ProgressHUD::shared()->label();
        return label && !ProgressHUD::shared()->hud()->isHidden() ? label->text() : "";
    }
    bool hudShows(const std::string& text) {
        return runUntil([&] { return hudText() == text; }, 10);
    }
    bool errorShown(const std::string& text) {
        return runUntil(
            [&] {
                for (const auto& shown : VLAlertView::shownForTesting())
                    if (shown.text == text)
                        return true;
                return false;
            },
            10);
    }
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
        ASSERT_TRUE(runUntil([&] { return joined(100, uid) && !screen->memberList().empty(); }));
    }
};

TEST_F(RoomButtonsTest, theFavouriteItemFollowsEachSuccessfulChange) {
    enterAndJoin();
    ASSERT_FALSE(screen->isCollected());
    EXPECT_EQ(menuTitle(0), "收藏房间");
    tapMenuItem(0);
    EXPECT_TRUE(hudShows("收藏成功!"));
    EXPECT_EQ(menuTitle(0), "取消收藏房间");
    tapMenuItem(0);
    EXPECT_TRUE(hudShows("取消收藏成功!"));
    EXPECT_EQ(menuTitle(0), "收藏房间");

    devservice::ScriptedReply refused(200, R"({"status":4,"statusdesc":"busy"})");
    refused.command = "opfavroom";
    service().scriptNext("live_room", "/zvsinger.s", refused);
    tapMenuItem(0);
    EXPECT_TRUE(errorShown("操作失败!"));
    EXPECT_EQ(menuTitle(0), "收藏房间");
}

TEST_F(RoomButtonsTest, roomInformationOpensInOwnerModeOnlyForTheOwner) {
    struct Case {
        const char* uid;
        const char* sql;
        bool owner;
    };
    for (const Case& c :
         {Case{"10001", "", true}, Case{"10003", "INSERT INTO live_admins VALUES (100, '10003')", false},
          Case{"10002", "", false}}) {
        SCOPED_TRACE(c.uid);
        stateRun(c.sql);
        enterAs(c.uid);
        tapMenuItem(1);
        auto settings = std::dynamic_pointer_cast<VLChangeRoomInfoViewController>(nav->topViewController());
        ASSERT_TRUE(settings);
        EXPECT_EQ(settings->isOwner(), c.owner);
        screen->destroy();
        nav->popToRootViewControllerAnimated(false);
        screen.reset();
        touch.wait(0.3);
    }
}

TEST_F(RoomButtonsTest, eachReportReachesTheServiceWithItsType) {
    enterAndJoin();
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
        const size_t before = service().requests().all().size();
        touch.tap(*sheet->buttonAtIndex(button == 4 ? sheet->cancelButtonIndex() : button));
        touch.wait(0.5);
        if (button == 4) {
            settle(0.5);
            EXPECT_EQ(service().requests().all().size(), before) << "cancel sends nothing";
        } else {
            EXPECT_TRUE(hudShows("举报成功, 我们会尽快处理！"));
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
    login.setIsAnonyUser(true);
    login.setAnonyUserUID("600000009");
    ASSERT_FALSE(login.isLogin());
    for (size_t item : {0u, 1u, 2u}) {
        SCOPED_TRACE(item);
        tapMenuItem(item);
        ASSERT_TRUE(shownAlert()) << "the menu itself opened without a login";
        EXPECT_EQ(shownAlert()->message(), "您还没有登录，现在去登录?");
        tapAlertButton(0);
        EXPECT_EQ(nav->topViewController(), screen);
    }
}

} // namespace
