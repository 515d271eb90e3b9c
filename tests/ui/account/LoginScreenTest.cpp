/*
 * Works the login screen through touches and typed text in a navigation stack, and checks what
 * follows: frames, enabled buttons, alerts, HUD calls, the screen on top, the login-state
 * notification and the requests the service received. Each test starts as a channel build, and a
 * test that needs another build or screen size sets it before opening the screen. Taps start
 * animations and requests, so the helpers wait for a visible end before anything is checked.
 * Inside the tests a local named login often hides the fixture's login(), which is then reached
 * through this->.
 */
#include "AccountScreenFixture.h"

#include "app/Web/VLWebViewController.h"
#include "platform/ui/UINavigationItem.h"

#include "devservice/server/LoginRoutes.h"
#include "platform/ui/UIScrollView.h"
#include "ui/account/VLChangePersonalInfoViewController.h"
#include "ui/account/VLLoginViewController.h"
#include "ui/account/VLRegisterViewController.h"

#include <gtest/gtest.h>

namespace {

using devservice::LoginRoutes;
using devservice::PlatformRoutes;
using devservice::ScriptedReply;

// Store and channel builds differ here in one bundle entry, the channel name, so switching the
// build is a matter of replacing that dictionary.
class LoginScreenTest : public AccountScreenFixture {
protected:
    // A channel build unless the test says otherwise.
    void SetUp() override {
        AccountScreenFixture::SetUp();
        // Comes after the base fixture's set-up, so the channel name set here is the one in force
        // when the test body starts.
        channelBuild();
    }
    static void channelBuild() {
        NSBundle::setInfoDictionaryForTesting(nlohmann::json{{"Channel Name", "huawei"}});
    }
    std::shared_ptr<VLLoginViewController> openLogin() {
        auto login = std::make_shared<VLLoginViewController>();
        return push(login);
    }
    static void storeBuild() {
        NSBundle::setInfoDictionaryForTesting(nlohmann::json{{"Channel Name", VLConfig::kStoreChannelName}});
    }
    // Typing names no field and goes to the one being edited, so each field is cleared, and
    // thereby entered, right before its text is typed.
    void typeAccount(const std::shared_ptr<VLLoginViewController>& login, const std::string& name,
                     const std::string& password) {
        clearField(login->zukUserNameTxt());
        touch.type(name);
        clearField(login->passWordTxt());
        touch.type(password);
    }
    // Taps the login button and waits for the road to end.
    void tapLoginAndSettle(const std::shared_ptr<VLLoginViewController>& login) {
        // The presenter's call list keeps growing through a test, so the wait is for one dismissal
        // more than there were before the tap.
        size_t dismissals = std::count(presenter->calls.begin(), presenter->calls.end(), "dismiss");
        tap(login->loginBtn());
        settle([&] {
            return static_cast<size_t>(
                       std::count(presenter->calls.begin(), presenter->calls.end(), "dismiss")) > dismissals;
        });
        // The HUD goes before the screen change is over; this leaves time for a pop to finish
        // before a test asks for the top screen.
        wait(0.5);
    }
    // Ends when another screen lies on top, so it suits the QQ logins that lead away from the
    // login screen.
    void qqLoginAndSettle(const std::shared_ptr<VLLoginViewController>& login) {
        tap(login->qqLoginBtn());
        settle([&] { return top() != login; });
        wait(0.5);
    }
};

TEST_F(LoginScreenTest, storeBuildShowsTheFormOnlyWhoseAgreementStillSwitchesLogin) {
    storeBuild();
    auto login = openLogin();
    EXPECT_FALSE(login->qqLoginBtn());
    EXPECT_FALSE(login->sinaLoginBtn());
    EXPECT_FALSE(login->registerBtn());
    EXPECT_FALSE(login->bottomScrollView()->isScrollEnabled());
    // Without the platform buttons the login button stands alone: 320 - 26 = 294 points wide.
    EXPECT_EQ(login->loginBtn()->frame(), CGRectMake(12, 139, 320 - 26, 40));
    typeAccount(login, "lyra", "lyrano123");
    EXPECT_TRUE(login->loginBtn()->isEnabled());
    // The agreement is ticked when the screen opens, so the first tap clears it.
    tap(login->agreeBtn());
    EXPECT_FALSE(login->agreeBtn()->isSelected());
    EXPECT_FALSE(login->loginBtn()->isEnabled());
    tap(login->agreeBtn());
    EXPECT_TRUE(login->loginBtn()->isEnabled());
}

TEST_F(LoginScreenTest, channelBuildOrSharingShowsTheFullViewAtEachWidth) {
    struct Case {
        double width, height;
        bool store, sharing;
        double qqX, sinaX, buttonWidth, agreeX;
    };
    // The two own buttons share the width less margins of 30 and a gap of 10: (320 - 70) / 2 = 125
    // and (375 - 70) / 2 = 152.5. The QQ button starts at a quarter of the width less 12.5, so 80
    // - 12.5 = 67.5. The last row is a store build with sharing switched on, which must match the
    // first row exactly.
    const Case cases[] = {
        {320, 568, false, false, 67.5, 197.5, 125, 26},
        {375, 667, false, false, 81.25, 238.75, 152.5, 53.5},
        {320, 568, true, true, 67.5, 197.5, 125, 26},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.width);
        useScreen(c.width, c.height);
        if (c.store)
            storeBuild();
        if (c.sharing)
            VLConfig::parseConfigWithString("EnableShare=True");
        auto login = openLogin();
        ASSERT_TRUE(login->qqLoginBtn());
        EXPECT_EQ(login->qqLoginBtn()->frame(), CGRectMake(c.qqX, 50, 55, 71));
        EXPECT_EQ(login->sinaLoginBtn()->frame(), CGRectMake(c.sinaX, 50, 55, 71));
        EXPECT_EQ(login->registerBtn()->frame(), CGRectMake(30, 295, c.buttonWidth, 40));
        EXPECT_EQ(login->loginBtn()->frame(), CGRectMake(40 + c.buttonWidth, 295, c.buttonWidth, 40));
        EXPECT_EQ(login->agreeBtn()->frame(), CGRectMake(c.agreeX, 345, 18, 18));
        // Starts at 64 and is 112 shorter than the screen, which leaves 48 points free below it.
        EXPECT_EQ(login->bottomScrollView()->frame(), CGRectMake(0, 64, c.width, c.height - 112));
        nav->popToRootViewControllerAnimated(false);
        wait(0.1);
        // Sharing and the build name are global settings, so they are put back before the next
        // case opens its screen.
        VLConfig::resetForTesting();
        channelBuild();
    }
}

TEST_F(LoginScreenTest, storedOwnAccountComesBackTypedWithLoginEnabled) {
    // The record is filled before the screen opens, since the screen takes its texts from there.
    info().userName = "lyra";
    info().password = "lyrano123";
    auto login = openLogin();
    EXPECT_EQ(login->zukUserNameTxt()->text(), "lyra");
    EXPECT_EQ(login->passWordTxt()->text(), "lyrano123");
    EXPECT_TRUE(login->loginBtn()->isEnabled());
    EXPECT_TRUE(login->passWordTxt()->isSecureTextEntry());
}

TEST_F(LoginScreenTest, badNamesAndPasswordsAreRefusedWithFocusAndNoRequest) {
    struct Case {
        std::string name, password;
        const char* tip;
        bool focusOnName;
    };
    // Names of one letter, of 21 letters and with a space inside, then passwords of 5 and 17
    // characters. Each case has one bad field, so the tip and the focus can be traced to that
    // field.
    const Case cases[] = {
        {"a", "lyrano123", VLLoginViewController::kBadName, true},
        {std::string(21, 'a'), "lyrano123", VLLoginViewController::kBadName, true},
        {"ly ra", "lyrano123", VLLoginViewController::kBadName, true},
        {"lyra", "12345", VLLoginViewController::kBadPassword, false},
        {"lyra", std::string(17, '1'), VLLoginViewController::kBadPassword, false},
    };
    auto login = openLogin();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name + "/" + c.password);
        typeAccount(login, c.name, c.password);
        // The button follows the password length only, so the long password is sent by the return key.
        login->passWordTxt()->becomeFirstResponder();
        pressReturn();
        wait(0.3);
        EXPECT_EQ(alertMessage(), c.tip);
        auto field = c.focusOnName ? login->zukUserNameTxt() : login->passWordTxt();
        EXPECT_TRUE(field->isFirstResponder());
        // The alert is answered first, so that the tap below reaches the screen behind it.
        answerAlert(0);
        // A tap on the background puts the keyboard away.
        touch.tap(CGPointMake(10, 64 + 150));
        wait(0.5);
        EXPECT_FALSE(field->isFirstResponder());
    }
    drain();
    // Checked after the whole loop: the refusals are all made on the device.
    EXPECT_EQ(seenWith(kOwnPage), 0u);
}

TEST_F(LoginScreenTest, untickedAgreementDisablesAllLoginsUntilTheNextEdit) {
    auto login = openLogin();
    typeAccount(login, "lyra", "lyrano123");
    tap(login->agreeBtn());
    EXPECT_FALSE(login->loginBtn()->isEnabled());
    EXPECT_FALSE(login->qqLoginBtn()->isEnabled());
    EXPECT_FALSE(login->sinaLoginBtn()->isEnabled());
    // The agreement stays unticked here. An edit switches the own login button back on, while the
    // QQ button doesn't depend on the texts and stays off.
    tap(login->zukUserNameTxt());
    touch.type("x");
    EXPECT_TRUE(login->loginBtn()->isEnabled());
    EXPECT_FALSE(login->qqLoginBtn()->isEnabled());
}

TEST_F(LoginScreenTest, withoutNetworkNothingIsSent) {
    auto login = openLogin();
    typeAccount(login, "lyra", "lyrano123");
    // The network goes down after typing, so the button is enabled and the tap does reach the
    // login code.
    setNetworkUp(false);
    tap(login->loginBtn());
    drain();
    EXPECT_TRUE(hudShows(std::string("text:") + VLLoginViewController::kNoNetwork));
    // The waiting HUD must not appear either: the network is checked before the login is started.
    EXPECT_FALSE(hudShows(std::string("modal:") + VLLoginViewController::kLoggingIn));
    EXPECT_EQ(seenWith(kOwnPage), 0u);
    EXPECT_EQ(top(), login);
}

TEST_F(LoginScreenTest, ownLoginPopsAnnouncesAndHidesTheHud) {
    // Created before the login so that it hears the notification; the count of 1 below also rules
    // out a doubled one.
    NotificationLog changes(VLLoginViewController::kLoginStateChanged);
    auto login = openLogin();
    typeAccount(login, LoginRoutes::kSeededUserName, LoginRoutes::kSeededPassword);
    tapLoginAndSettle(login);
    EXPECT_TRUE(hudShows(std::string("modal:") + VLLoginViewController::kLoggingIn));
    EXPECT_EQ(presenter->calls.back(), "dismiss");
    // The login screen was pushed on the root, so a successful login pops back to it.
    EXPECT_EQ(top(), root);
    ASSERT_EQ(changes.count(), 1u);
    EXPECT_TRUE(changes.lastIsYes());
    EXPECT_TRUE(this->login().isLogin());
}

TEST_F(LoginScreenTest, wrongPasswordShowsTheRoadsMessageAndKeepsTheTexts) {
    auto login = openLogin();
    typeAccount(login, LoginRoutes::kSeededUserName, "wrong-one");
    tapLoginAndSettle(login);
    EXPECT_EQ(alertMessage(), "用户名或密码错误,请重新输入");
    // A refused login leaves the screen open with both texts in place, so the user can correct the
    // password without typing the name again.
    EXPECT_EQ(top(), login);
    EXPECT_EQ(login->zukUserNameTxt()->text(), LoginRoutes::kSeededUserName);
    EXPECT_EQ(login->passWordTxt()->text(), "wrong-one");
}

TEST_F(LoginScreenTest, serverFirstLoginPushesTheProfileWithoutAnnouncing) {
    m_qq.signInAs(PlatformRoutes::kNewQQAccount);
    // An extra screen under the login gives the profile a place to return to. The stack ends up as
    // root, this screen, login, profile.
    auto below = push(std::make_shared<ListScreen>());
    auto login = openLogin();
    NotificationLog changes(VLLoginViewController::kLoginStateChanged);
    qqLoginAndSettle(login);
    auto profile = std::dynamic_pointer_cast<VLChangePersonalInfoViewController>(top());
    ASSERT_TRUE(profile);
    // Leaving the profile goes straight to the screen below the login, so the user doesn't pass
    // the login screen again.
    EXPECT_EQ(profile->popToViewController(), below);
    EXPECT_EQ(nav->viewControllers()[2], login);
    // The login has succeeded, but nothing is announced while the profile is still open.
    EXPECT_EQ(changes.count(), 0u);
    EXPECT_EQ(presenter->calls.back(), "dismiss");
}

TEST_F(LoginScreenTest, recordFirstLoginPushesTheProfileAndAnnouncesFromTheSecondScreen) {
    // The reply marks a first login only in "isFrist".
    nlohmann::json scripted{
        {"result", "succ"},   {"uid", "10001"}, {"sid", service().state().openSession("10001")},
        {"nickName", "lyra"}, {"isFrist", "1"}, {"sFrist", "0"}};
    service().scriptNext("login", "/US/2014/belto/login_by_qq.jsp", ScriptedReply(200, scripted.dump()));
    auto login = openLogin();
    NotificationLog changes(VLLoginViewController::kLoginStateChanged);
    qqLoginAndSettle(login);
    auto profile = std::dynamic_pointer_cast<VLChangePersonalInfoViewController>(top());
    ASSERT_TRUE(profile);
    // Here the login lies directly on the root. The profile gets no screen to return to, and the
    // login is announced at once, unlike in the test above.
    EXPECT_FALSE(profile->popToViewController());
    ASSERT_EQ(changes.count(), 1u);
    EXPECT_TRUE(changes.lastIsYes());
}

TEST_F(LoginScreenTest, guestsFirstQQLoginSavesTheProfileAsTheNewUser) {
    // A guest is active before the login, so that a profile saved under the old identity would
    // show up in the request.
    login().setAnonyUserUID("guest-7");
    login().setAnonyUserSID("guest-sid");
    login().setIsAnonyUser(true);
    m_qq.signInAs(PlatformRoutes::kNewQQAccount);
    auto login = openLogin();
    qqLoginAndSettle(login);
    auto profile = std::dynamic_pointer_cast<VLChangePersonalInfoViewController>(top());
    ASSERT_TRUE(profile);
    EXPECT_TRUE(this->login().isLogin());
    EXPECT_FALSE(this->login().isAnonyUser());
    tap(profile->saveBtn());
    EXPECT_TRUE(hudShows("loading:正在保存..."));
    settle([&] { return seenWith("/UpdateUserInfo") > 0; }, 5);
    EXPECT_EQ(received("/UpdateUserInfo", "uid"), this->login().getUID());
    EXPECT_EQ(received("/UpdateUserInfo", "sid"), this->login().getSID());
    // The comparison above would also hold if the guest's uid were still in use on both sides;
    // this line rules that out.
    EXPECT_NE(this->login().getUID(), "guest-7");
}

TEST_F(LoginScreenTest, editingScrollsByTheScreensPixelHeight) {
    struct Case {
        double height;
        bool password;
        double offset;
    };
    // At height 568 only the password field needs the view moved, by 48. At 480 there is less room
    // above the keyboard, so both fields move it by 120.
    const Case cases[] = {{568, true, 48}, {568, false, 0}, {480, false, 120}, {480, true, 120}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.height);
        useScreen(320, c.height);
        auto login = openLogin();
        tap(c.password ? login->passWordTxt() : login->zukUserNameTxt());
        wait(0.5);
        EXPECT_EQ(login->bottomScrollView()->contentOffset().y, c.offset);
        // Ends the editing, and the view has to scroll back to 0; the pop below then clears the
        // stack for the next height.
        login->backClicked();
        wait(0.5);
        EXPECT_EQ(login->bottomScrollView()->contentOffset().y, 0);
        nav->popToRootViewControllerAnimated(false);
        wait(0.1);
    }
}

TEST_F(LoginScreenTest, theShellsLoginGateOpensThisScreen) {
    // The shell asks the neighbours for a login screen without naming its class, so the type of
    // what comes back is checked here.
    auto made = VLNeighbours::shared().makeLoginViewController();
    EXPECT_TRUE(std::dynamic_pointer_cast<VLLoginViewController>(made));
    auto login = openLogin();
    tap(login->registerBtn());
    wait(0.5);
    EXPECT_TRUE(std::dynamic_pointer_cast<VLRegisterViewController>(top()));
}

TEST_F(LoginScreenTest, theTermsLinkOpensTheTermsPageWithoutTheBar) {
    auto login = openLogin();
    tap(login->protocolBtn());
    wait(0.5);
    auto terms = std::dynamic_pointer_cast<VLWebViewController>(top());
    ASSERT_TRUE(terms);
    EXPECT_EQ(terms->navItem()->title(), "使用协议");
    EXPECT_TRUE(terms->bottomView()->isHidden());
    // The page opened must be the address the login screen itself holds for its terms.
    EXPECT_EQ(terms->webView()->pRequest(), login->protocolURLString());
}

TEST_F(LoginScreenTest, hugePastedTextLeavesTheScreenUsable) {
    auto login = openLogin();
    tap(login->zukUserNameTxt());
    // A name far beyond the allowed length has to end in the ordinary refusal, with the focus back
    // on the name field and no request sent.
    touch.type(std::string(100000, 'x'));
    tap(login->passWordTxt());
    touch.type("lyrano123");
    pressReturn();
    wait(0.3);
    EXPECT_EQ(alertMessage(), VLLoginViewController::kBadName);
    EXPECT_TRUE(login->zukUserNameTxt()->isFirstResponder());
    drain();
    EXPECT_EQ(seenWith(kOwnPage), 0u);
}

} // namespace
