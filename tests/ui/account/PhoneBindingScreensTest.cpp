/*
 * Walks through binding a phone number: entering it, asking for a code, confirming the code, and
 * showing the bound number there and in the account settings. The tests type into real fields and
 * use waits to move through the count-down and the notices. The token returned with a code request
 * is kept by the code screen and sent again when binding, so several checks follow it. The later
 * tests feed wrong codes, dropped connections and odd replies, and check that the user can still
 * go back.
 */
#include "AccountScreenFixture.h"

#include "devservice/server/LoginRoutes.h"
#include "devservice/server/community/BindRoutes.h"
#include "platform/ui/UILabel.h"
#include "ui/account/VLAccountSettingViewController.h"
#include "ui/account/VLAlreadyBingPhoneViewController.h"
#include "ui/account/VLBindPhoneViewController.h"
#include "ui/account/VLGetValidateCodeViewController.h"

#include <gtest/gtest.h>

namespace {

using devservice::LoginRoutes;
using devservice::ScriptedReply;

constexpr const char* kSmsPage = "/bind_send_sms.jsp";
// Scripting a reply takes the full path, while looking up what was received uses the short page
// name above.
constexpr const char* kSmsRoute = "/US/2014/belto/bind_send_sms.jsp";
// The code screen binds through this route, and the settings screen reads the bound number from it
// as well.
constexpr const char* kBindRoute = "/nvl/mobile/UserBind";

class PhoneBindingScreensTest : public AccountScreenFixture {
protected:
    void SetUp() override {
        AccountScreenFixture::SetUp();
        logInAs("10001");
    }

    // Takes the first button lying directly in the bottom bar; null if there is none.
    std::shared_ptr<UIButton> backButton(const std::shared_ptr<BaseViewController>& screen) {
        for (const auto& view : screen->bottomBarView()->subviews())
            if (auto button = std::dynamic_pointer_cast<UIButton>(view))
                return button;
        return nullptr;
    }
    // Types a number on a new bind screen and asks for its code.
    std::shared_ptr<VLGetValidateCodeViewController> askCodeFor(const std::string& phone) {
        auto bind = push(std::make_shared<VLBindPhoneViewController>());
        typeInto(bind->phoneNumField(), phone);
        tap(bind->nextStepBtn());
        // The new screen appears only after the service has answered. If it never does, the cast
        // below gives null and the caller's ASSERT_TRUE stops the test.
        settle([&] { return std::dynamic_pointer_cast<VLGetValidateCodeViewController>(top()) != nullptr; });
        wait(0.5);
        return std::dynamic_pointer_cast<VLGetValidateCodeViewController>(top());
    }
    std::string resendTitle(const std::shared_ptr<VLGetValidateCodeViewController>& screen) {
        // The count-down is read from the disabled title, since the button is disabled while it
        // runs.
        return screen->reSendBtn()->titleForState(UIControlStateDisabled);
    }
};

TEST_F(PhoneBindingScreensTest, nextStepFollowsThePhonePattern) {
    auto bind = push(std::make_shared<VLBindPhoneViewController>());
    EXPECT_EQ(bind->phoneNumField()->placeholder(), "请输入您的手机号");
    struct Case {
        const char* typed;
        bool enabled;
    };
    // The rows build on each other in one field: ten digits, an eleventh, a twelfth, then a
    // Backspace that returns to eleven. Only the eleven-digit states enable the button.
    const Case cases[] = {
        {"1391234567", false},
        {"8", true},
        {"9", false},
        {"", true},
    };
    // Typing an empty text puts the cursor in the field, so the plain key strokes below reach it.
    typeInto(bind->phoneNumField(), "");
    for (const auto& c : cases) {
        SCOPED_TRACE(c.typed);
        if (*c.typed)
            touch.type(c.typed);
        else
            touch.pressKey(platform::Key::Backspace);
        EXPECT_EQ(bind->nextStepBtn()->isEnabled(), c.enabled) << bind->phoneNumField()->text();
    }
    bind->phoneNumField()->setText("23912345678");
    // Setting text from code does not raise the editing event, so the handler is called by hand.
    // The number has eleven digits and fails only on its first one.
    bind->textFieldDidChange();
    EXPECT_FALSE(bind->nextStepBtn()->isEnabled()) << "a number must begin with 1";
}

TEST_F(PhoneBindingScreensTest, resentCodeBindsTheNumberAndTheBoundScreenLeadsToTheRoot) {
    auto code = askCodeFor(kPhone);
    ASSERT_TRUE(code);
    EXPECT_TRUE(hudShows("modal:正在获取验证码"));
    EXPECT_EQ(received(kSmsPage, "mobile"), kPhone);
    // The first token is kept to show later that a resend replaces it.
    std::string firstTm = code->tm();
    EXPECT_FALSE(firstTm.empty());
    EXPECT_EQ(code->hintLabel()->text(),
              std::string("验证码短信已发送到手机") + kPhone + "上，请输入短信中的验证码数字");
    EXPECT_FALSE(code->reSendBtn()->isEnabled());
    EXPECT_FALSE(code->nextStepBtn()->isEnabled());
    // Half a second already passed in askCodeFor(), so 0.6 more crosses the first tick and the
    // title reads 59. Another 58 ticks bring it to 1, and one more enables the button.
    wait(0.6);
    EXPECT_EQ(resendTitle(code), "重新获取（59）");
    wait(58.0);
    EXPECT_EQ(resendTitle(code), "重新获取（1）");
    EXPECT_FALSE(code->reSendBtn()->isEnabled());
    wait(1.0);
    EXPECT_TRUE(code->reSendBtn()->isEnabled());
    EXPECT_EQ(code->reSendBtn()->currentTitle(), "重新获取");

    tap(code->reSendBtn());
    settle([&] { return hudShows("text:验证码已发送，请注意查收"); });
    EXPECT_NE(code->tm(), firstTm);
    EXPECT_FALSE(code->reSendBtn()->isEnabled()) << "a fresh count-down";
    wait(3.0);
    // Read after the resend, this is the newest code, and it has to go with the newest token,
    // which the check on "tm" below confirms.
    typeInto(code->validateCodeField(), LoginRoutes::lastSmsCode(service(), kPhone));
    EXPECT_TRUE(code->nextStepBtn()->isEnabled());
    tap(code->nextStepBtn());
    settle([&] { return hudShows("text:绑定成功"); });
    EXPECT_EQ(received("/UserBind", "tm"), code->tm());
    EXPECT_EQ(stateValue("SELECT phone FROM profiles WHERE uid = '10001'"), kPhone);
    // At 0.8 seconds the code screen is still on top; 0.7 later, at 1.5, the bound screen has
    // replaced it. The two waits bracket the one-second delay.
    wait(0.8);
    EXPECT_EQ(top(), code) << "the success notice stays a second";
    wait(0.7);
    auto bound = std::dynamic_pointer_cast<VLAlreadyBingPhoneViewController>(top());
    ASSERT_TRUE(bound);
    EXPECT_FALSE(code->isCountingDown());
    EXPECT_TRUE(bound->isPopToRoot());
    EXPECT_EQ(bound->phoneLabel()->text(), std::string("您的手机号：") + kPhone);
    tap(backButton(bound));
    wait(1.0);
    EXPECT_EQ(top(), root);

    // The account settings learn the number from the service.
    auto settings = std::make_shared<VLAccountSettingViewController>();
    nav->pushViewController(settings, false);
    // The row shows its placeholder until the service answers, so it must be read before anything
    // waits.
    EXPECT_EQ(settings->detailForRow({1, 2}), "绑定") << "before the answer";
    settle([&] { return settings->bindPhone().has_value(); });
    EXPECT_EQ(settings->detailForRow({1, 2}), kPhone);
    // A table hands out cells only for rows it has laid out, so a frame is rendered first.
    platform::Compositor::shared().renderFrameNow();
    EXPECT_EQ(settings->tableView()->cellForRowAtIndexPath({1, 2})->detailTextLabel()->text(), kPhone);
}

TEST_F(PhoneBindingScreensTest, wrongCodeShowsItsTextAndKeepsTheScreen) {
    auto code = askCodeFor(kPhone);
    ASSERT_TRUE(code);
    // Seven characters with a letter cannot equal a code of six, so the refusal does not depend on
    // which code was sent.
    typeInto(code->validateCodeField(), "000000x");
    tap(code->nextStepBtn());
    settle([&] { return seenWith("/UserBind") > 0 && !VLAlertView::shownForTesting().empty(); });
    EXPECT_EQ(lastAlert(), "验证码输入有误，请核实后再试");
    EXPECT_TRUE(hudShows("modal:正在处理..."));
    wait(3.0);
    EXPECT_EQ(top(), code);
    EXPECT_EQ(stateValue("SELECT phone FROM profiles WHERE uid = '10001'"), "");
}

TEST_F(PhoneBindingScreensTest, backDuringTheCountDownStopsTheTimer) {
    // The screen is built directly with a number and a token, so its count-down starts without a
    // code request.
    auto code = push(std::make_shared<VLGetValidateCodeViewController>(kPhone, "tm-1"));
    wait(5.0);
    EXPECT_TRUE(code->isCountingDown());
    tap(backButton(code));
    wait(1.0);
    EXPECT_EQ(top(), root);
    EXPECT_FALSE(code->isCountingDown());
    // The test's own pointer keeps the screen alive after it was popped. An unchanged title three
    // seconds later shows that the timer stopped, not that the screen vanished.
    std::string title = resendTitle(code);
    wait(3.0);
    EXPECT_EQ(resendTitle(code), title);
}

// A dropped connection reaches no status: the screen ends the modal notice
// itself, so the back bar under it answers again.
TEST_F(PhoneBindingScreensTest, droppedConnectionsLeaveTheBackBarUsable) {
    service().scriptNext("login", kSmsRoute, ScriptedReply::dropped(0, "{}"));
    auto bind = push(std::make_shared<VLBindPhoneViewController>());
    typeInto(bind->phoneNumField(), kPhone);
    tap(bind->nextStepBtn());
    settle([&] { return hudShows("text:数据获取失败"); });
    wait(3.0);
    EXPECT_EQ(top(), bind);

    auto code = push(std::make_shared<VLGetValidateCodeViewController>(kPhone, "tm-1"));
    service().scriptNext("api", kBindRoute, ScriptedReply::dropped(0, "{}"));
    typeInto(code->validateCodeField(), "123456");
    // The same failure text was already shown in the first half, so the recorded calls are emptied
    // before the tap that has to show it again.
    presenter->calls.clear();
    tap(code->nextStepBtn());
    settle([&] { return hudShows("text:数据获取失败"); });
    wait(3.0);
    tap(backButton(code));
    wait(1.0);
    // Each back step uncovers the screen below: the code screen gives way to the bind screen, and
    // that one to the root.
    EXPECT_EQ(top(), bind);
    tap(backButton(bind));
    wait(1.0);
    EXPECT_EQ(top(), root);
}

TEST_F(PhoneBindingScreensTest, oddRepliesKeepTheScreensUsable) {
    // A code reply without its token still opens the code screen.
    service().scriptNext("login", kSmsRoute, ScriptedReply(200, R"({"status":0})"));
    auto code = askCodeFor(kPhone);
    ASSERT_TRUE(code);
    // The missing token becomes an empty string, and the screen opens all the same.
    EXPECT_EQ(code->tm(), "");
    // A number sent as a number still reads as the bound number.
    service().scriptNext("api", kBindRoute, ScriptedReply(200, R"({"status":0,"phone":13912345678})"));
    auto settings = push(std::make_shared<VLAccountSettingViewController>());
    settle([&] { return settings->bindPhone().has_value(); });
    EXPECT_EQ(settings->detailForRow({1, 2}), kPhone);
    // 100,000 characters pasted into the number field.
    auto bind = push(std::make_shared<VLBindPhoneViewController>());
    tap(bind->phoneNumField());
    // The text breaks both parts of the pattern, the length and the leading 1. The back button
    // must still answer after it.
    touch.type(std::string(100000, '7'));
    EXPECT_FALSE(bind->nextStepBtn()->isEnabled());
    tap(backButton(bind));
    wait(1.0);
    EXPECT_EQ(top(), settings);
}

} // namespace
