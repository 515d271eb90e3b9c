/*
 * Drives the bottom bar of a family's home screen, whose right button changes its title, width and
 * action with the viewer's relation to the family and office in it. A test logs in as one of the
 * fixture's users, opens the home screen, taps the button and answers the alert or picks from the
 * menu. It then compares the screen with the service's tables and its recorded requests. Login
 * comes before openHome(), because the record fetched on opening decides what the bar shows. Tests
 * that go through several users pop to the root after each, so the next one gets a new screen.
 */
#include "FamilyAdminFixture.h"

#include "platform/ui/PopupMenu.h"
#include "platform/ui/UILabel.h"
#include "ui/family/VLFamilyGroupSendingViewController.h"
#include "ui/family/VLFamilyHomeDividendRecordViewController.h"
#include "ui/family/VLFamilyHomeManageApplyViewController.h"

namespace {

class FamilyBottomBarTest : public FamilyAdminFixture {
protected:
    // Counts rows of family 1 alone, so an application to another family leaves the result
    // unchanged.
    int64_t applications(const std::string& uid) {
        return scalar("SELECT COUNT(*) FROM family_applications WHERE fid = 1 AND uid = '" + uid + "'");
    }
    int64_t memberships(const std::string& uid) {
        return scalar("SELECT COUNT(*) FROM family_members WHERE fid = 1 AND uid = '" + uid + "'");
    }
};

TEST_F(FamilyBottomBarTest, theRelationButtonFollowsTheViewersRelationAndOffice) {
    // The elder's row in the table below needs the office to exist before that user logs in and
    // the record is fetched.
    makeElder();
    const struct {
        const char* who;
        const char* uid;
        const char* title;
        double width;
        bool dot, postButton;
    } cases[] = {
        {"visitor", kOutsider, "申请加入", 80, false, false},
        {"applicant", kApplicant, "申请中", 66, false, false},
        {"member", kMember, "退出家族", 80, false, true},
        {"elder", kElder, "管理申请", 80, true, true},
        {"deputy", kDeputy, "更多", 80, true, true},
        {"leader", kLeader, "更多", 80, true, true},
    };
    for (const auto& c : cases) {
        logIn(c.uid);
        auto home = openHome();
        auto button = home->rightButton();
        ASSERT_TRUE(button) << c.who;
        EXPECT_FALSE(button->isHidden()) << c.who;
        EXPECT_EQ(button->titleForState(UIControlStateNormal), c.title) << c.who;
        EXPECT_EQ(button->frame().size.width, c.width) << c.who;
        // The left edge is fixed and the width varies: an 80-point button ends 5 points from the
        // screen's side, the 66-point one 19 points from it.
        EXPECT_EQ(button->frame().origin.x, UIScreen::mainScreen().bounds().size.width - 85) << c.who;
        // The dot and the post button may not have been created for a viewer who has no use for
        // them, so a null view counts the same as a hidden one.
        EXPECT_EQ(home->applyTipLabel() && !home->applyTipLabel()->isHidden(), c.dot) << c.who;
        EXPECT_EQ(home->dynamicButton() && !home->dynamicButton()->isHidden(), c.postButton) << c.who;
        nav->popToRootViewControllerAnimated(false);
        settle();
    }
}

TEST_F(FamilyBottomBarTest, theDotWaitsForApplicationsAndEachFetchHidesTheBarFirst) {
    // The applications have to go before the screen opens; with some waiting, the leader's button
    // carries the dot from the start, as in the test above.
    seed("DELETE FROM family_applications");
    logIn(kLeader);
    auto home = openHome();
    EXPECT_FALSE(home->applyTipLabel() && !home->applyTipLabel()->isHidden());

    seed("INSERT INTO family_applications VALUES (1, '20005')");
    // Scripted after openHome(), so the 500 meets the fetch below and not the one made on opening.
    service().scriptNext("api", "/nvl/mobile/GetFamilyInfo", devservice::ScriptedReply(500, "down"));
    home->fetchFamilyInfo();
    // The count includes the fetch made on opening, so two means the failing one has been sent.
    // The fixed settle then gives its reply time to be handled, as the bar shows no change to wait
    // for.
    ASSERT_TRUE(until([&] { return requestsTo("/GetFamilyInfo").size() == 2; }));
    settle(0.5);
    EXPECT_TRUE(home->rightButton()->isHidden()) << "a failed fetch leaves the bar hidden";
    EXPECT_TRUE(home->dynamicButton()->isHidden());

    home->fetchFamilyInfo();
    ASSERT_TRUE(until([&] { return !home->rightButton()->isHidden(); }));
    ASSERT_TRUE(home->applyTipLabel());
    EXPECT_FALSE(home->applyTipLabel()->isHidden());
    const CGRect button = home->rightButton()->frame();
    // The dot sits across the button's upper right corner. On a screen 320 points wide an 80-point
    // button runs from 235 to 315, so the dot runs from 310 to 320.
    EXPECT_EQ(home->applyTipLabel()->frame(),
              CGRectMake(CGRectGetMaxX(button) - 5, button.origin.y - 2.5, 10, 10));
}

TEST_F(FamilyBottomBarTest, aVisitorAppliesAndWithdrawsOnTheNewStateAtOnce) {
    int applied = 0;
    count("vlNotificationUserApplyFamilyStatusChanged", applied);
    logIn(kOutsider);
    auto home = openHome();

    tap(*home->rightButton());
    // Both conditions are needed: the row can appear in the service before the screen has handled
    // the reply, and the notification shows that it has.
    ASSERT_TRUE(until([&] { return applications(kOutsider) == 1 && applied == 1; }));
    EXPECT_EQ(alertMessage(), "申请成功，请等待家族管理员审批");
    EXPECT_EQ(home->rightButton()->titleForState(UIControlStateNormal), "申请中");
    EXPECT_EQ(home->rightButton()->frame().size.width, 66);
    // The record held by the screen changes along with the button, 1 while the application waits
    // and 0 after it is withdrawn, without the screen being opened again.
    EXPECT_EQ(home->familyInfo()->relationStatus, 1);
    EXPECT_TRUE(hud->has("loading:处理中"));
    EXPECT_TRUE(hud->loadingGone());
    answerAlert(0);

    tap(*home->rightButton());
    EXPECT_EQ(alertMessage(), "是否确定取消对该家族的申请请求？");
    // In the questions of this screen, answer 0 calls the action off and answer 1 confirms it.
    answerAlert(0);
    EXPECT_EQ(applications(kOutsider), 1) << "cancelling the question sends nothing";

    tap(*home->rightButton());
    answerAlert(1);
    // The counter runs on from the application, so 2 means that withdrawing posted the same
    // notification once more.
    ASSERT_TRUE(until([&] { return applications(kOutsider) == 0 && applied == 2; }));
    settle();
    EXPECT_TRUE(hud->has("text:取消申请成功"));
    EXPECT_EQ(home->rightButton()->titleForState(UIControlStateNormal), "申请加入");
    EXPECT_EQ(home->rightButton()->frame().size.width, 80);
    EXPECT_EQ(home->familyInfo()->relationStatus, 0);
}

// The service's refusals reach the visitor with the text of its reason, and
// the button stays as it was for another try.
TEST_F(FamilyBottomBarTest, aRefusedApplicationTellsTheServicesReasonAndKeepsTheButton) {
    // These two rows serve the kOutsider case, whose refusal speaks of a family already created
    // and still waiting for approval.
    seed("INSERT INTO families (fid, name, badge, state) VALUES (9, '待审', '待', 'review')");
    seed("INSERT INTO family_members VALUES (9, '10002', 'leader')");
    const struct {
        const char* uid;
        const char* told;
    } cases[] = {
        {kMember, "操作失败，您已加入其他家族"},
        {kApplicant, "操作失败，您已申请加入其他家族，取消申请后重试"},
        {kOutsider, "您已创建家族，正在申请中"},
    };
    // The users apply to family 2, where none of them has a relation yet. That is why the button
    // starts out the same even for a member or an applicant of family 1.
    const int64_t dawn = 2;
    for (const auto& c : cases) {
        hud->calls.clear();
        logIn(c.uid);
        auto home = openHome(dawn);
        ASSERT_EQ(home->rightButton()->titleForState(UIControlStateNormal), "申请加入") << c.uid;
        tap(*home->rightButton());
        ASSERT_TRUE(until([&] { return requestsTo("/ApplyAddFm").size() > 0 && hud->loadingGone(); }))
            << c.uid;
        settle();
        EXPECT_TRUE(hud->has(std::string("text:") + c.told)) << c.uid;
        EXPECT_EQ(home->rightButton()->titleForState(UIControlStateNormal), "申请加入") << c.uid;
        EXPECT_EQ(home->familyInfo()->relationStatus, 0) << c.uid;
        EXPECT_EQ(scalar("SELECT COUNT(*) FROM family_applications WHERE fid = 2"), 0) << c.uid;
        // Without this the next round's wait would find the request of this round and could end
        // before its own was sent.
        service().requests().clear();
        nav->popToRootViewControllerAnimated(false);
        settle();
    }
}

TEST_F(FamilyBottomBarTest, aMemberLeavesAfterConfirmingAndTheRecordIsFetchedAgain) {
    int changed = 0;
    count("vlNotificationFamilyUserRelationChanged", changed);
    logIn(kMember);
    auto home = openHome();
    ASSERT_FALSE(home->dynamicButton()->isHidden());

    tap(*home->rightButton());
    EXPECT_EQ(alertMessage(), "退出该家族将失去在在这里的一切荣誉，你确定这样做吗？");
    answerAlert(1);
    ASSERT_TRUE(until([&] { return changed == 1 && requestsTo("/GetFamilyInfo").size() == 2; }));
    // The request count shows that the second fetch was sent, not that it was answered. The bar is
    // hidden while a fetch runs, so its return together with status 0 marks the new record as
    // applied.
    ASSERT_TRUE(
        until([&] { return home->familyInfo()->relationStatus == 0 && !home->rightButton()->isHidden(); }));
    settle();
    EXPECT_EQ(memberships(kMember), 0);
    EXPECT_TRUE(hud->has("text:退出家族成功"));
    EXPECT_EQ(home->rightButton()->titleForState(UIControlStateNormal), "申请加入");
    EXPECT_EQ(home->rightButton()->frame().size.width, 80);
    EXPECT_TRUE(home->dynamicButton()->isHidden()) << "the fresh record takes the post button away";
}

TEST_F(FamilyBottomBarTest, theOfficesReachTheirPagesThroughTheMenuOrStraight) {
    makeElder();
    const struct {
        const char* uid;
        std::vector<std::string> items;
    } cases[] = {
        {kLeader, {"管理申请", "群发消息", "分红记录"}},
        {kDeputy, {"管理申请", "群发消息"}},
    };
    for (const auto& c : cases) {
        logIn(c.uid);
        auto home = openHome();
        tap(*home->rightButton());
        auto menu = home->menuView();
        ASSERT_TRUE(menu && menu->isVisible()) << c.uid;
        std::vector<std::string> titles;
        for (const auto& item : menu->items())
            titles.push_back(item.title);
        EXPECT_EQ(titles, c.items) << c.uid;
        // The button's rectangle is brought into the home view's coordinates to be comparable with
        // the menu's frame. The check allows one point of overlap at the menu's lower edge.
        const CGRect anchor =
            home->rightButton()->convertRectToView(home->rightButton()->bounds(), home->view().get());
        EXPECT_LE(menu->frame().origin.y + menu->frame().size.height, anchor.origin.y + 1)
            << "the menu points at the button from above, the bar being at the bottom";

        // The last row differs by office: index 2, the dividend record, for the leader, and index
        // 1, the group message, for the deputy. The branch below tells them apart by the number of
        // items.
        tap(*menu->rowAtIndex(c.items.size() - 1));
        if (c.items.size() == 3)
            EXPECT_TRUE(std::dynamic_pointer_cast<VLFamilyHomeDividendRecordViewController>(top()));
        else
            EXPECT_TRUE(std::dynamic_pointer_cast<VLFamilyGroupSendingViewController>(top()));
        nav->popViewControllerAnimated(false);
        settle();
        // The menu is opened a second time for its first row and read from the screen again, since
        // `menu` belongs to the earlier tap.
        tap(*home->rightButton());
        tap(*home->menuView()->rowAtIndex(0));
        auto applications = std::dynamic_pointer_cast<VLFamilyHomeManageApplyViewController>(top());
        ASSERT_TRUE(applications) << c.uid;
        EXPECT_EQ(applications->familyId(), kStarRiver);
        nav->popToRootViewControllerAnimated(false);
        settle();
    }

    logIn(kElder);
    auto home = openHome();
    tap(*home->rightButton());
    EXPECT_FALSE(home->menuView()) << "an elder has no menu";
    EXPECT_TRUE(std::dynamic_pointer_cast<VLFamilyHomeManageApplyViewController>(top()));
}

TEST_F(FamilyBottomBarTest, loggedOutEveryRelationAsksToLogInAndSendsNothing) {
    logIn(kMember);
    auto home = openHome();
    // The login is dropped after the screen has opened, so the bar is already showing and its
    // button can still be tapped.
    LoginManager::defaultManager().resetForTesting();
    for (int64_t relation : {0, 1, 2}) {
        // Written straight into the screen's record, so one open screen can play several relations
        // without a fetch; 0 and 1 are the values seen above for a visitor and an applicant.
        home->familyInfo()->relationStatus = relation;
        tap(*home->rightButton());
        EXPECT_EQ(alertMessage(), "您还没有登录，现在去登录?") << relation;
        answerAlert(0);
    }
    EXPECT_TRUE(requestsTo("/ApplyAddFm").empty());
    EXPECT_TRUE(requestsTo("/OutFm").empty());
    EXPECT_EQ(top(), home);

    tap(*home->rightButton());
    answerAlert(1);
    EXPECT_NE(top(), home) << "the login screen is pushed";
    // The three are the root, the family home and the login screen on top of it.
    EXPECT_EQ(nav->viewControllers().size(), 3u);
}

} // namespace
