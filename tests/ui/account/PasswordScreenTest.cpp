/*
 * Drives the password-change screen with taps and typed keys against a local service, then checks
 * the footer text, the requests the service received and the stored password. The tests open the
 * screen on top of a list, fill its three fields and confirm, by the bar button or by Return in
 * the last field. Answers arrive asynchronously, so results are read only after settle() or
 * drain(). Local rules are tried first, then a successful change, then refusal, a dropped
 * connection and a missing session.
 */
#include "AccountScreenFixture.h"

#include "devservice/server/LoginRoutes.h"
#include "platform/foundation/NSDate.h"
#include "platform/ui/UIBarButtonItem.h"
#include "platform/ui/UILabel.h"
#include "platform/ui/UINavigationItem.h"
#include "ui/account/VLPasswordViewController.h"

#include <gtest/gtest.h>

namespace {

using devservice::LoginRoutes;
using devservice::ScriptedReply;

constexpr const char* kChangePage = "/mlog/ChangePwdZuk";

class PasswordScreenTest : public AccountScreenFixture {
protected:
    // An own account of the stand-in, logged in through the login road.
    void logInOwnAccount(const std::string& password) {
        // The account has to exist in the service before the login asks for it. The callback only
        // records that an answer came, so isLogin() below decides whether it was a success.
        LoginRoutes::addAccount(service(), "pwuser", password);
        bool done = false;
        login().loginByZuvoAccount(
            "pwuser", password,
            [&](bool, const std::optional<std::string>&, const std::optional<std::string>&) { done = true; });
        ASSERT_TRUE(settle([&] { return done; }));
        ASSERT_TRUE(login().isLogin());
    }
    std::shared_ptr<VLPasswordViewController> open() {
        // The list gives the password screen something to return to, so a test can recognise
        // leaving by a change of top().
        push(std::make_shared<ListScreen>());
        return push(std::make_shared<VLPasswordViewController>());
    }
    std::shared_ptr<UIView> confirmButton(const std::shared_ptr<VLPasswordViewController>& screen) {
        return screen->navItem()->rightBarButtonItem()->customView();
    }
    void fill(const std::shared_ptr<VLPasswordViewController>& screen, const std::string& old,
              const std::string& fresh, const std::string& repeated) {
        screen->textField1()->setText(old);
        screen->textField2()->setText(fresh);
        screen->textField3()->setText(repeated);
    }
    std::string footer(const std::shared_ptr<VLPasswordViewController>& screen) {
        return screen->tipMessageLabel()->text();
    }
};

TEST_F(PasswordScreenTest, firstBrokenRuleIsWrittenUnderTheTableAndNothingIsSent) {
    logInAs("10001");
    info().name = "lyra";
    auto screen = open();
    EXPECT_EQ(screen->tipHeadLabel()->text(), "    账号:lyra");
    EXPECT_TRUE(screen->textField1()->isFirstResponder());
    struct Case {
        const char* old;
        const char* fresh;
        const char* repeated;
        const char* message;
    };
    // The rules run in the order old length, new length, repetition, and the first broken one
    // wins: the all-empty row breaks both length rules but names only the old password. The last
    // row has six Chinese characters as the new password, which pass the length rule, so only the
    // extra x in the repetition is reported.
    const Case cases[] = {
        {"abcde", "abcdef", "abcdef", "   旧密码不能少于6个"},
        {"", "", "", "   旧密码不能少于6个"},
        {"abcdef", "abcde", "abcde", "   新密码不能少于6个"},
        {"abcdef", "abcdef", "abcdeg", "   两次输入的新密码不相同"},
        {"abcdef", "中文密码中文", "中文密码中文x", "   两次输入的新密码不相同"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.message);
        fill(screen, c.old, c.fresh, c.repeated);
        tap(confirmButton(screen));
        EXPECT_EQ(footer(screen), c.message);
    }
    // A count of zero proves something only once pending work has run, hence the drain before it.
    drain();
    EXPECT_EQ(seenWith(kChangePage), 0u);
    EXPECT_FALSE(hudShows("loading:修改中"));
}

TEST_F(PasswordScreenTest, returnKeysWalkTheFieldsAndTheLastSendsTheChangeThatTheNextDayLogsInWith) {
    logInOwnAccount("abc123");
    auto screen = open();
    // Nothing is tapped first: the typing lands in the old-password field because the screen makes
    // it first responder on opening.
    touch.type("abc123");
    pressReturn();
    EXPECT_TRUE(screen->textField2()->isFirstResponder());
    touch.type("new&pw+1");
    pressReturn();
    EXPECT_TRUE(screen->textField3()->isFirstResponder());
    touch.type("new&pw+1");
    // Return in the third field acts as the confirm button and starts the request.
    pressReturn();
    EXPECT_TRUE(hudShows("loading:修改中"));
    ASSERT_TRUE(settle([&] { return top() != screen; }));
    drain();
    EXPECT_FALSE(UIResponder::currentFirstResponder()) << "no keyboard stays over the screen below";
    EXPECT_EQ(received(kChangePage, "oldpwd"), "abc123");
    // In form data a bare & would end the value and a bare + would read as a space, so the new
    // password arrives whole only if it was escaped.
    EXPECT_EQ(received(kChangePage, "newpwd"), "new&pw+1");
    EXPECT_EQ(presenter->calls.back(), "dismiss");
    EXPECT_EQ(info().password, "new&pw+1");

    // A later day logs in again with what was stored.
    login().resetForTesting();
    // Loading the record after the reset shows that the new password reached storage and was not
    // merely held in memory.
    login().loadLoginInfoFromDB();
    EXPECT_EQ(info().password, "new&pw+1");
    // Two full days (172,800 seconds) back is an earlier calendar day at whatever hour the test
    // runs.
    ConfigDBManager::sharedManager()->setLastLoginDate(NSDate::dateWithTimeIntervalSinceNow(-2 * 86400));
    // The log must exist before userReLogin(), or the notification could pass unrecorded.
    NotificationLog changed("vlNotificationLoginStateChanged");
    login().userReLogin();
    ASSERT_TRUE(settle([&] { return changed.count() > 0; }));
    EXPECT_TRUE(changed.lastIsYes());
    EXPECT_EQ(received("/login_zv_2014.jsp", "password"), "new&pw+1");

    // A second visit starts empty.
    auto again = push(std::make_shared<VLPasswordViewController>());
    EXPECT_EQ(again->textField1()->text(), "");
    EXPECT_EQ(again->tipMessageLabel()->text(), "");
}

TEST_F(PasswordScreenTest, refusalsAndLostConnectionsSayTheChangeFailed) {
    logInOwnAccount("abc123");
    auto screen = open();
    fill(screen, "wrong1", "abcdef", "abcdef");
    tap(confirmButton(screen));
    ASSERT_TRUE(settle([&] { return footer(screen) == VLPasswordViewController::kChangeFailed; }));
    EXPECT_EQ(lastAlert(), "原密码错误");
    EXPECT_EQ(top(), screen);
    EXPECT_EQ(screen->textField1()->text(), "wrong1");
    // A refused change must leave the stored password alone, or the next login would send one the
    // service does not know.
    EXPECT_EQ(info().password, "abc123");

    // The reply is scripted before the tap because it answers the next request to that page.
    service().scriptNext("account_zone", kChangePage, ScriptedReply::dropped(0, "{}"));
    presenter->calls.clear();
    // The footer still holds the failure text of the first half. Without clearing it the settle
    // below would succeed at once and prove nothing.
    screen->tipMessageLabel()->setText("");
    fill(screen, "abc123", "abcdef", "abcdef");
    tap(confirmButton(screen));
    ASSERT_TRUE(settle([&] { return footer(screen) == VLPasswordViewController::kChangeFailed; }));
    EXPECT_TRUE(hudShows("text:数据获取失败"));
    // The notice has to go before the back button can take the tap.
    wait(3.0);
    tap(screen->navItem()->leftBarButtonItem()->customView());
    wait(1.0);
    EXPECT_NE(top(), screen) << "the back button answers";
}

TEST_F(PasswordScreenTest, withoutASessionNothingIsSentAndTheChangeFails) {
    // A uid alone makes no session. The three entries pass each local rule, so the failure text
    // can only come from the missing login.
    info().uid = "10001";
    auto screen = open();
    fill(screen, "abcdef", "abcdeg", "abcdeg");
    tap(confirmButton(screen));
    drain();
    EXPECT_EQ(footer(screen), VLPasswordViewController::kChangeFailed);
    EXPECT_EQ(seenWith(kChangePage), 0u);
    EXPECT_TRUE(presenter->calls.empty());
}

} // namespace
