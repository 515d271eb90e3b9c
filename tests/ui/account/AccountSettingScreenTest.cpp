/*
 * Works the account setting screen by tapping its rows and answering its alerts, then compares the
 * result with the login record in memory, the stored record and the navigation stack. The helper
 * that opens the screen makes it through the neighbours, pushes it and waits for the phone number
 * query. The record belongs to the shared LoginManager, so a test that changes it directly either
 * does so before opening the screen or reloads the table afterwards.
 */
#include "AccountScreenFixture.h"

#include "platform/ui/UILabel.h"
#include "platform/ui/UITableView.h"
#include "platform/ui/UITableViewCell.h"
#include "ui/account/VLAccountSettingViewController.h"
#include "ui/account/VLAlreadyBingPhoneViewController.h"
#include "ui/account/VLBindPhoneViewController.h"
#include "ui/account/VLPasswordViewController.h"

#include <gtest/gtest.h>

namespace {

using devservice::ScriptedReply;

// Section first, then row: section 0 has the account name at row 0 and the password at row 1,
// section 1 the QQ, Weibo and phone rows.
constexpr NSIndexPath kPasswordRow{0, 1};
constexpr NSIndexPath kQQRow{1, 0};
constexpr NSIndexPath kWeiboRow{1, 1};
constexpr NSIndexPath kPhoneRow{1, 2};

class AccountSettingScreenTest : public AccountScreenFixture {
protected:
    void SetUp() override {
        AccountScreenFixture::SetUp();
        logInAs("10001");
        // The two names differ so that a test can tell which one a row shows: the name row reads
        // "lyra_name", the row of the platform logged in with reads "lyra".
        info().nickName = "lyra";
        info().name = "lyra_name";
    }
    // Made as the settings screen makes it, through the neighbours.
    std::shared_ptr<VLAccountSettingViewController> open() {
        auto screen = std::dynamic_pointer_cast<VLAccountSettingViewController>(
            VLNeighbours::shared().makeAccountSettingViewController());
        EXPECT_TRUE(screen);
        push(screen);
        settle([&] { return seenWith("/UserBind") > 0; });
        // The request having been seen does not mean its answer was handled, so the loop gets some
        // more time to bring the number to the row.
        drain(0.3);
        return screen;
    }
    std::string shownDetail(const std::shared_ptr<VLAccountSettingViewController>& screen, NSIndexPath path) {
        auto cell = screen->tableView()->cellForRowAtIndexPath(path);
        // The marker keeps a missing cell apart from a cell whose detail text is empty.
        return cell ? cell->detailTextLabel()->text() : "<no cell>";
    }
    void tapRow(const std::shared_ptr<VLAccountSettingViewController>& screen, NSIndexPath path) {
        tap(screen->tableView()->cellForRowAtIndexPath(path));
        // Gives the alert or the pushed screen time to come up before the caller looks for it.
        wait(0.6);
    }
    // What the next start reads back: the stored record, the one in memory left as it is.
    static bool storedBindsWeibo() {
        auto& manager = LoginManager::defaultManager();
        // This has to be a copy, because the record it is taken from is blanked on the next line
        // and put back at the end.
        LoginDataInfo kept = manager.loginDataInfo();
        // Blanked before loading, so a binding that exists only in memory cannot pass for a stored
        // one.
        manager.loginDataInfo() = LoginDataInfo();
        manager.loadLoginInfoFromDB();
        bool bound = manager.isBindWeiBo();
        manager.loginDataInfo() = kept;
        return bound;
    }
    // Changes the record in memory only and saves nothing. A non-empty token stands for a binding,
    // an empty one for none.
    static void bind(bool qq, bool bound, const std::string& nickName) {
        auto& record = LoginManager::defaultManager().loginDataInfo();
        (qq ? record.QQToken : record.WeiBoToken) = bound ? "token" : "";
        (qq ? record.QQNickName : record.WeiBoNickName) = nickName;
    }
};

TEST_F(AccountSettingScreenTest, platformRowsReadTheRecordByAccountTypeBindingAndNickname) {
    auto screen = open();
    EXPECT_EQ(shownDetail(screen, {0, 0}), "lyra_name");
    // Type 1 is a QQ login, 2 a Weibo login and 3 the service's own account. With binding,
    // nickname and platform this makes 3 x 2 x 2 x 2 = 24 cases.
    for (int64_t type : {1, 2, 3})
        for (bool bound : {false, true})
            for (const char* nickName : {"", "platform_nick"}) {
                for (bool qq : {true, false}) {
                    SCOPED_TRACE(std::to_string(type) + (bound ? " bound " : " unbound ") + nickName +
                                 (qq ? " QQ" : " Weibo"));
                    info().accountType = type;
                    bind(qq, bound, nickName);
                    // The record was changed behind the table's back, so the cells must be made
                    // again before they are read.
                    screen->tableView()->reloadData();
                    // The first match wins, so an unbound row offers binding whatever the type.
                    // With type 2 and both platforms bound as "platform_nick", the Weibo row shows
                    // "lyra" and the QQ row "platform_nick"; an empty nickname would turn the QQ
                    // row into the unbind label.
                    std::string expected = !bound                          ? "绑定"
                                           : type == (qq ? 1 : 2)          ? "lyra"
                                           : std::string(nickName).empty() ? "注销"
                                                                           : nickName;
                    EXPECT_EQ(shownDetail(screen, qq ? kQQRow : kWeiboRow), expected);
                }
            }
    EXPECT_EQ(shownDetail(screen, kPhoneRow), "绑定") << "the seeded user has no number";
}

TEST_F(AccountSettingScreenTest, qqUserKeepsQQCannotChangeThePasswordAndBindsAndUnbindsWeibo) {
    info().accountType = 1;
    bind(true, true, "qq_nick");
    auto screen = open();
    tapRow(screen, kPasswordRow);
    EXPECT_EQ(alertMessage(), "只有祖沃账号登录才能修改密码");
    // The alert has to be closed before the next row can be tapped.
    answerAlert(0);
    tapRow(screen, kQQRow);
    EXPECT_EQ(alertMessage(), "您是以QQ方式登录的 无法注销QQ的绑定");
    answerAlert(0);
    EXPECT_TRUE(login().isBindQQ());

    tapRow(screen, kWeiboRow);
    // Binding goes out to the platform app and back, so the test waits for the success message
    // before it looks at the record.
    ASSERT_TRUE(settle([&] { return hudShows("text:绑定成功"); }));
    EXPECT_TRUE(login().isBindWeiBo());
    EXPECT_TRUE(storedBindsWeibo()) << "the binding is saved at once";
    // Only the change away from the bind label is checked, because the new text depends on the
    // nickname the platform returns.
    EXPECT_NE(shownDetail(screen, kWeiboRow), "绑定") << "reloaded";

    tapRow(screen, kWeiboRow);
    EXPECT_EQ(alertMessage(), "是否确定注销微博的绑定");
    // Button 0 cancels and button 1 confirms, so the same alert is answered both ways.
    answerAlert(0);
    EXPECT_TRUE(login().isBindWeiBo()) << "取消 keeps it";
    tapRow(screen, kWeiboRow);
    answerAlert(1);
    EXPECT_FALSE(login().isBindWeiBo());
    EXPECT_FALSE(storedBindsWeibo()) << "the unbinding is saved at once";
    EXPECT_EQ(shownDetail(screen, kWeiboRow), "绑定");
    EXPECT_EQ(top(), screen);
}

TEST_F(AccountSettingScreenTest, ownAccountRowsOpenThePasswordAndPhoneScreens) {
    info().accountType = 3;
    auto screen = open();
    tapRow(screen, kPasswordRow);
    EXPECT_TRUE(std::dynamic_pointer_cast<VLPasswordViewController>(top()));
    nav->popViewControllerAnimated(false);
    wait(0.2);
    tapRow(screen, kPhoneRow);
    EXPECT_TRUE(std::dynamic_pointer_cast<VLBindPhoneViewController>(top())) << "no number bound";
    // Back to the root first, because the number is queried when a screen is opened and the change
    // below needs a new one.
    nav->popToRootViewControllerAnimated(false);
    wait(0.2);

    stateRun("UPDATE profiles SET phone = '13912345678' WHERE uid = '10001'");
    screen = open();
    EXPECT_EQ(shownDetail(screen, kPhoneRow), "13912345678");
    tapRow(screen, kPhoneRow);
    auto bound = std::dynamic_pointer_cast<VLAlreadyBingPhoneViewController>(top());
    ASSERT_TRUE(bound);
    // With this flag false, going back returns to the setting screen and not to the stack's root,
    // as the end of the test confirms.
    EXPECT_FALSE(bound->isPopToRoot());
    bound->backBtnItemClick();
    wait(1.0);
    EXPECT_EQ(top(), screen) << "back pops one screen";
}

TEST_F(AccountSettingScreenTest, failedNumberQueryLeavesTheBindRow) {
    // Scripted before opening, since opening sends the query. The status is 200, so the failure
    // lies in reading the body.
    service().scriptNext("api", "/nvl/mobile/UserBind", ScriptedReply(200, "not json"));
    auto screen = open();
    EXPECT_EQ(shownDetail(screen, kPhoneRow), "绑定");
    EXPECT_TRUE(VLAlertView::shownForTesting().empty()) << "this request shows no message";
}

} // namespace
