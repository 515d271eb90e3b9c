/*
 * Covers registration by phone number, from the form's button states and error texts to a finished
 * registration that logs in and opens the profile form. A code is requested first; its answer
 * brings a token that travels with the registration, and starts the count-down on the code button.
 * The helpers work on the member that holds the current screen, so a test sets it before calling
 * them. Already registered numbers, mismatched passwords and the link back to the login are
 * covered too.
 */
#include "AccountScreenFixture.h"

#include "base/Tools/VLPhoneNumberPattern.h"
#include "devservice/server/LoginRoutes.h"
#include "platform/ui/RichTextLabel.h"
#include "platform/ui/UIScrollView.h"
#include "ui/account/VLChangePersonalInfoViewController.h"
#include "ui/account/VLLoginViewController.h"
#include "ui/account/VLRegisterViewController.h"

#include <gtest/gtest.h>

namespace {

using devservice::LoginRoutes;

constexpr const char* kCodePage = "/send_sms.jsp";
constexpr const char* kRegisterPage = "/sign_mobile.jsp";

class RegisterScreenTest : public AccountScreenFixture {
protected:
    std::shared_ptr<VLRegisterViewController> openRegister() {
        return push(std::make_shared<VLRegisterViewController>());
    }

    std::string validateTitle(unsigned state) { return screen->validateBtn()->titleForState(state); }
    // Asks for a code and waits for the answer.
    void requestCode() {
        tap(screen->validateBtn());
        // Success shows a notice and refusal shows an alert, so either one ends the wait. An alert
        // left from earlier in the same test would end it at once.
        settle([&] { return hudShows("text:验证码发送成功，请查收") || alertCount() > 0; });
    }
    size_t alertCount() { return VLAlertView::shownForTesting().size(); }
    void fillForm(const std::string& phone, const std::string& password, const std::string& code) {
        typeInto(screen->nameField(), phone);
        typeInto(screen->passwordField(), password);
        typeInto(screen->confirmPasswordField(), password);
        typeInto(screen->validateField(), code);
    }

    std::shared_ptr<VLRegisterViewController> screen;
};

TEST_F(RegisterScreenTest, buttonsFollowThePhoneLengthAndTheOtherFields) {
    screen = openRegister();
    typeInto(screen->nameField(), "1391234567");
    EXPECT_FALSE(screen->validateBtn()->isEnabled()) << "ten digits";
    EXPECT_FALSE(screen->registerBtn()->isEnabled());
    touch.type("8");
    EXPECT_TRUE(screen->validateBtn()->isEnabled()) << "the eleventh digit";
    EXPECT_FALSE(screen->registerBtn()->isEnabled());

    // The phone completed last: only the register button changes.
    screen = openRegister();
    typeInto(screen->passwordField(), "abc123");
    typeInto(screen->confirmPasswordField(), "abc123");
    typeInto(screen->validateField(), "123456");
    typeInto(screen->nameField(), "1391234567");
    EXPECT_FALSE(screen->registerBtn()->isEnabled());
    EXPECT_FALSE(screen->validateBtn()->isEnabled());
    // The same eleventh digit enabled the code button in the first half. Here the other fields
    // were filled before it, and the code button stays disabled.
    touch.type("8");
    EXPECT_TRUE(screen->registerBtn()->isEnabled());
    EXPECT_FALSE(screen->validateBtn()->isEnabled());
}

TEST_F(RegisterScreenTest, eachFieldHasItsErrorText) {
    struct Case {
        const char* phone;
        const char* password;
        const char* confirmation;
        const char* code;
        const char* error;
    };
    // Each row is valid up to the field whose text is expected. The third leaves the password
    // empty and also has a differing confirmation, yet the password is reported. The length limits
    // are tested from both sides: "abc12" has 5 characters, and a to q makes 17, one over the
    // limit of 16.
    const Case cases[] = {
        {"", "abc123", "abc123", "1", "手机号码不能为空"},
        {"23912345678", "abc123", "abc123", "1", "手机号码格式有误，请重新输入"},
        {"12912345678", "", "abc123", "1", "密码不能为空"},
        {kPhone, "abc12", "abc12", "1", "密码格式有误(密码为6~16位数字或英文)，请重新输入"},
        {kPhone, "abcdefghijklmnopq", "abcdefghijklmnopq", "1",
         "密码格式有误(密码为6~16位数字或英文)，请重新输入"},
        {kPhone, "abcdef", "abcdef", "", "验证码不能为空"},
        {kPhone, "abcdef", "abcdeg", "1", "两次输入密码必须一致"},
    };
    screen = openRegister();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.error);
        screen->nameField()->setText(c.phone);
        screen->passwordField()->setText(c.password);
        screen->confirmPasswordField()->setText(c.confirmation);
        screen->validateField()->setText(c.code);
        std::optional<std::string> first;
        // The order matters because only the first error is kept: phone, password, code, then
        // confirmation. A mismatch is therefore reported only when the code is filled in.
        for (const auto& field : {screen->nameField(), screen->passwordField(), screen->validateField(),
                                  screen->confirmPasswordField()})
            if (!first)
                first = screen->checkTextField(*field);
        EXPECT_EQ(first, c.error);
    }
    // The pattern accepts 120 as a beginning, but rejects twelve digits and a letter in the
    // eleventh place.
    EXPECT_TRUE(VLPhoneNumberPattern::matches("12012345678"));
    EXPECT_FALSE(VLPhoneNumberPattern::matches("139123456789"));
    EXPECT_FALSE(VLPhoneNumberPattern::matches("1391234567x"));
}

TEST_F(RegisterScreenTest, codeButtonCountsDownSixtySecondsThenReadsAsBefore) {
    screen = openRegister();
    typeInto(screen->nameField(), kPhone);
    requestCode();
    EXPECT_EQ(received(kCodePage, "mobile"), kPhone);
    EXPECT_FALSE(screen->tm().value_or("").empty());
    // One second after the answer the title still reads 60. After 59 more it reads 1, and the next
    // second enables the button, 61 in all.
    wait(1.0);
    EXPECT_FALSE(screen->validateBtn()->isEnabled());
    EXPECT_EQ(validateTitle(UIControlStateDisabled), "重新获取(60)");
    wait(59.0);
    EXPECT_EQ(validateTitle(UIControlStateDisabled), "重新获取(1)");
    EXPECT_FALSE(screen->validateBtn()->isEnabled());
    wait(1.0);
    EXPECT_TRUE(screen->validateBtn()->isEnabled());
    // The count-down changes the disabled title, so each state is checked for the original text,
    // not only the visible one.
    for (unsigned state : {UIControlStateNormal, UIControlStateDisabled, UIControlStateHighlighted})
        EXPECT_EQ(validateTitle(state), "获取验证码");
    // Shortening the number disables it again with the same title.
    tap(screen->nameField());
    // The tap may put the cursor anywhere in the number; End moves it behind the last digit, so
    // Backspace leaves ten.
    touch.pressKey(platform::Key::End);
    touch.pressKey(platform::Key::Backspace);
    EXPECT_FALSE(screen->validateBtn()->isEnabled());
    EXPECT_EQ(screen->validateBtn()->currentTitle(), "获取验证码");
}

TEST_F(RegisterScreenTest, sentCodeRegistersTheNumberAndLogsItIn) {
    NSBundle::setInfoDictionaryForTesting(nlohmann::json{{"Channel Name", "huawei"}});
    // This list is where the user should land at the end, with the login and register screens
    // above it skipped.
    auto below = push(std::make_shared<ListScreen>());
    auto login = push(std::make_shared<VLLoginViewController>());
    tap(login->registerBtn());
    wait(0.5);
    // The screen was opened by the login screen's button and not by openRegister(), so it has to
    // be picked up from the top of the stack.
    screen = std::dynamic_pointer_cast<VLRegisterViewController>(top());
    ASSERT_TRUE(screen);
    typeInto(screen->nameField(), kPhone);
    requestCode();
    std::string code = LoginRoutes::lastSmsCode(service(), kPhone);
    ASSERT_EQ(code.size(), 6u);
    // The success message keeps the screen under it until it hides itself.
    wait(3.0);
    // The phone is passed as empty because it was entered before the code was requested; typing
    // nothing leaves it in place, as the "nick" check below confirms.
    fillForm("", "a&b=c#d+e", code);
    EXPECT_TRUE(screen->registerBtn()->isEnabled());
    tap(screen->registerBtn());
    settle([&] { return std::dynamic_pointer_cast<VLChangePersonalInfoViewController>(top()) != nullptr; });
    EXPECT_EQ(received(kRegisterPage, "nick"), kPhone);
    EXPECT_EQ(received(kRegisterPage, "password"), "a&b=c#d+e");
    // The token from the code answer must go with the registration.
    EXPECT_EQ(received(kRegisterPage, "tm"), *screen->tm());
    // The local variable login hides the fixture's method of that name, hence the explicit this.
    EXPECT_TRUE(this->login().isLogin());
    EXPECT_EQ(stateValue(std::string("SELECT uid FROM accounts WHERE mobile = '") + kPhone + "'"),
              this->login().getUID());
    EXPECT_TRUE(hudShows("modal:注册成功，正在登录..."));
    auto profile = std::dynamic_pointer_cast<VLChangePersonalInfoViewController>(top());
    ASSERT_TRUE(profile);
    // The profile form carries its return target, so leaving it goes straight to the list.
    EXPECT_EQ(profile->popToViewController(), below);
    wait(1.0);
    tap(profile->bottomBarView()->subviews()[1]);
    wait(1.0);
    EXPECT_EQ(top(), below);
}

TEST_F(RegisterScreenTest, registeredNumberGetsTheServicesTextAndNoCountDown) {
    LoginRoutes::addAccount(service(), kPhone, "abc123");
    // The account was added under the number as its user name; setting the mobile column as well
    // makes the number count as registered.
    stateRun(std::string("UPDATE accounts SET mobile = '") + kPhone + "' WHERE username = '" + kPhone + "'");
    screen = openRegister();
    typeInto(screen->nameField(), kPhone);
    requestCode();
    EXPECT_EQ(VLAlertView::shownForTesting().back().text, "您的手机号已经注册，请直接登录");
    // Two seconds would be enough for a count-down to show, so an enabled button with its usual
    // title means none was started.
    wait(2.0);
    EXPECT_TRUE(screen->validateBtn()->isEnabled());
    EXPECT_EQ(screen->validateBtn()->currentTitle(), "获取验证码");
    // A refused request brings no token, and the value stays unset, not empty.
    EXPECT_EQ(screen->tm(), std::nullopt);
}

TEST_F(RegisterScreenTest, loginLinkPopsAndTheDoneKeySends) {
    screen = openRegister();
    typeInto(screen->passwordField(), "abc123");
    pressReturn();
    EXPECT_TRUE(screen->confirmPasswordField()->isFirstResponder());
    // One character differs from abc123, so the mismatch is the only error in the form.
    touch.type("abc124");
    typeInto(screen->validateField(), "1");
    typeInto(screen->nameField(), kPhone);
    // Return sends the form only from the confirmation field, so the cursor goes back there after
    // the other fields are filled.
    tap(screen->confirmPasswordField());
    pressReturn();
    wait(0.2);
    EXPECT_EQ(VLAlertView::shownForTesting().back().text, "两次输入密码必须一致");
    EXPECT_EQ(seenWith(kRegisterPage), 0u);

    auto label = screen->loginTipLabel();
    EXPECT_EQ(label->plainText(), "已经注册过祖沃？点此登录");
    // The link is the line's last word.
    CGRect bounds = label->bounds();
    // The point lies 8 from the right edge at half height, then moves to window coordinates for
    // the touch. In a label of 200 by 20 it would be (192, 10).
    CGPoint link = label->convertPointToWindow({bounds.size.width - 8, bounds.size.height / 2});
    touch.tap(link);
    wait(1.0);
    // This screen was opened directly over the root, so one pop ends there.
    EXPECT_EQ(top(), root);
}

} // namespace
