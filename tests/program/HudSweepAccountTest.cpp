// The account screens' loading HUDs, driven through the window to their
// requests and ended three ways: answered, refused by the service and cut
// off. None may leave its HUD or a disabled control behind; each row names
// the screen and the request it waited for. Beside the sweep, the waits that
// once never ended: a login asked for while another runs, and a code reply
// without a record.
#include "HudSweepFixture.h"

#include "devservice/server/LoginRoutes.h"
#include "platform/graphics/CGContext.h"
#include "platform/graphics/UIGraphics.h"
#include "platform/graphics/UIImage.h"
#include "platform/foundation/NSDate.h"
#include "platform/system/QQAppSimulator.h"
#include "platform/system/SdkExchange.h"
#include "platform/ui/InputEvent.h"
#include "platform/ui/UIImagePickerController.h"
#include "platform/ui/UINavigationBar.h"
#include "platform/ui/UITextField.h"
#include "ui/account/LoginRoads.h"
#include "ui/account/VLBindPhoneViewController.h"
#include "ui/account/VLChangePersonalInfoViewController.h"
#include "ui/account/VLGetValidateCodeViewController.h"
#include "ui/account/VLLoginViewController.h"
#include "ui/account/VLRegisterViewController.h"
#include "ui/account/share/TencentApiManager.h"

#include <filesystem>
#include <fstream>
#include <unistd.h>

namespace {

using devservice::LoginRoutes;

constexpr const char* kLoginPage = "/US/2014/belto/login_zv_2014.jsp";
constexpr const char* kQQLoginPage = "/US/2014/belto/login_by_qq.jsp";

// The shown button of a title below a view.
std::shared_ptr<UIButton> buttonTitled(const std::shared_ptr<UIView>& view, const std::string& title) {
    auto button = std::dynamic_pointer_cast<UIButton>(view);
    if (button && !button->isHidden() && button->titleForState(UIControlStateNormal) == title)
        return button;
    for (const auto& sub : view->subviews())
        if (auto found = buttonTitled(sub, title))
            return found;
    return nullptr;
}

class HudSweepAccountTest : public HudSweepFixture {
public:
    void SetUp() override {
        HudSweepFixture::SetUp();
        for (const char* page : {kLoginPage, kQQLoginPage})
            furtherHosts[page] = {"login_fallback_1", "login_fallback_2"};
        // QQ on this machine answers the login's authorisation.
        qq.setPlatformBase(ServiceProfile::current()->baseUrl("qq_platform"));
        qq.install();
        TencentApiManager::defaultManager()->resetForTesting();
        // The user's picture folder, for the head picture.
        pictures = std::filesystem::temp_directory_path() / ("sweep-pictures-" + std::to_string(::getpid()));
        std::filesystem::remove_all(pictures);
        std::filesystem::create_directories(pictures);
        writePicture(pictures / "p0.png");
        setenv("LYRANO_PICTURES", pictures.c_str(), 1);
    }
    void TearDown() override {
        unsetenv("LYRANO_PICTURES");
        std::filesystem::remove_all(pictures);
        qq.uninstall();
        platform::SdkExchange::clear();
        HudSweepFixture::TearDown();
    }

    static void writePicture(const std::filesystem::path& path) {
        UIGraphicsBeginImageContextWithOptions({60, 40}, true, 1);
        UIGraphicsGetCurrentContext()->setFillColor(UIColor::greenColor());
        UIGraphicsGetCurrentContext()->fillRect(CGRectMake(0, 0, 60, 40));
        auto png = UIImagePNGRepresentation(UIGraphicsGetImageFromCurrentImageContext());
        UIGraphicsEndImageContext();
        std::ofstream(path, std::ios::binary)
            .write(reinterpret_cast<const char*>(png->data()), static_cast<std::streamsize>(png->size()));
    }

    devservice::DevService& service() { return standIn.service(); }
    static HudSweepAccountTest& self(HudSweepFixture& f) { return static_cast<HudSweepAccountTest&>(f); }
    template <class Screen> std::shared_ptr<Screen> top() {
        return std::dynamic_pointer_cast<Screen>(nav->topViewController());
    }

    void typeInto(UITextField& field, const std::string& text) {
        tap(field);
        touch.type(text);
        settle(0.2);
    }
    // A number no code was sent to yet: the service sends a number few codes a day.
    std::string freshPhone() { return "1370000" + std::to_string(1000 + phones++); }
    // The modal notice of a sent code takes the taps until it has gone.
    void waitForTheNotice() {
        ASSERT_TRUE(waitFor([] { return ProgressHUD::shared()->alpha() == 0; }));
    }

    // The login screen with its fields empty.
    std::shared_ptr<VLLoginViewController> openLogin() {
        auto& info = LoginManager::defaultManager().loginDataInfo();
        info.userName.reset();
        info.password.reset();
        return push(std::make_shared<VLLoginViewController>());
    }
    std::shared_ptr<VLRegisterViewController> registrationWithCode(const std::string& phone) {
        auto form = push(std::make_shared<VLRegisterViewController>());
        typeInto(*form->nameField(), phone);
        tap(*form->validateBtn());
        EXPECT_TRUE(waitFor([&] { return !LoginRoutes::lastSmsCode(service(), phone).empty(); }));
        waitForTheNotice();
        return form;
    }
    // The code screen of the binding, reached by asking for a code on the bind screen.
    std::shared_ptr<VLGetValidateCodeViewController> codeScreenFor(const std::string& phone) {
        auto bind = push(std::make_shared<VLBindPhoneViewController>());
        typeInto(*bind->phoneNumField(), phone);
        bind->view()->endEditing(true);
        settle(0.3);
        tap(*bind->nextStepBtn());
        EXPECT_TRUE(waitFor([&] { return top<VLGetValidateCodeViewController>() != nullptr; }));
        settle(0.5);
        return top<VLGetValidateCodeViewController>();
    }
    std::shared_ptr<VLChangePersonalInfoViewController> openProfile() {
        logInAs(kLyra);
        LoginManager::defaultManager().loginDataInfo().nickName = "Lyra";
        return push(std::make_shared<VLChangePersonalInfoViewController>());
    }
    // Chooses the folder's picture for the head picture and takes its square.
    void pickHeadPicture(VLChangePersonalInfoViewController& profile) {
        tap(*profile.userPhotoBtn());
        settle(0.5);
        auto sheet = profile.headSheet();
        ASSERT_TRUE(sheet);
        tap(*sheet->buttonAtIndex(sheet->firstOtherButtonIndex()));
        settle(0.6);
        auto picker = std::dynamic_pointer_cast<UIImagePickerController>(nav->presentedViewController());
        ASSERT_TRUE(picker);
        platform::Compositor::shared().renderFrameNow();
        auto* grid = pickerGrid(*picker->topViewController()->view());
        ASSERT_TRUE(grid);
        CGRect cell = grid->convertRectToView(grid->cellRect(0), nullptr);
        touch.tap({CGRectGetMidX(cell), CGRectGetMidY(cell)});
        settle(0.6);
        platform::Compositor::shared().renderFrameNow();
        tap(*picker->navigationBar()->rightView());
    }

    platform::QQAppSimulator qq;
    std::filesystem::path pictures;
    int phones = 0;
};

TEST_F(HudSweepAccountTest, loginAndRegistration) {
    sweep({
        {"login: own account", "login", kLoginPage, "",
         [](HudSweepFixture& f) {
             auto& t = self(f);
             auto login = t.openLogin();
             t.typeInto(*login->zukUserNameTxt(), LoginRoutes::kSeededUserName);
             t.typeInto(*login->passWordTxt(), LoginRoutes::kSeededPassword);
             t.touch.pressKey(platform::Key::Return);
         },
         500, "", LoginRoads::kTimedOut, LoginRoads::kTimedOut,
         [](HudSweepFixture& f, Outcome outcome) {
             EXPECT_EQ(self(f).top<VLLoginViewController>() == nullptr, outcome == Outcome::Answered)
                 << "only a login leaves the screen";
         }},
        {"login: QQ", "login", kQQLoginPage, "",
         [](HudSweepFixture& f) {
             auto login = self(f).openLogin();
             ASSERT_TRUE(login->qqLoginBtn()) << "the full login view";
             f.tap(*login->qqLoginBtn());
         },
         // The road tells of its failures only through the request layer, whose
         // message stays up after the login screen has taken its own wait down.
         500, "", "登录失败", "数据获取失败",
         [](HudSweepFixture& f, Outcome outcome) {
             // A failed attempt is tried again on the fallback hosts, each within its time-out.
             EXPECT_TRUE(f.waitFor([] { return LoginManager::defaultManager().loginIndex() == -1; }));
             f.settle(0.5);
             EXPECT_FALSE(loadingHUDUp());
             EXPECT_EQ(self(f).top<VLLoginViewController>() == nullptr, outcome == Outcome::Answered);
         }},
        {"registration: register and log in", "login", "/US/2014/belto/sign_mobile.jsp", "",
         [](HudSweepFixture& f) {
             auto& t = self(f);
             auto form = t.registrationWithCode(t.freshPhone());
             const std::string code = LoginRoutes::lastSmsCode(t.service(), form->nameField()->text());
             t.typeInto(*form->passwordField(), "abc1234");
             t.typeInto(*form->confirmPasswordField(), "abc1234");
             t.typeInto(*form->validateField(), code);
             form->view()->endEditing(true);
             t.settle(0.3);
             ASSERT_TRUE(form->registerBtn()->isEnabled());
             t.tap(*form->registerBtn());
         },
         500, "", "", "数据获取失败",
         [](HudSweepFixture& f, Outcome outcome) {
             if (outcome == Outcome::Answered) {
                 EXPECT_TRUE(self(f).top<VLChangePersonalInfoViewController>()) << "registered, logged in";
                 return;
             }
             auto form = self(f).top<VLRegisterViewController>();
             ASSERT_TRUE(form) << "the form stays for another try";
             EXPECT_TRUE(form->registerBtn()->isEnabled());
         }},
    });
}

TEST_F(HudSweepAccountTest, phoneBinding) {
    sweep({
        {"bind phone: ask for a code", "login", "/US/2014/belto/bind_send_sms.jsp", "",
         [](HudSweepFixture& f) {
             auto& t = self(f);
             t.logInAs(kLyra);
             auto bind = t.push(std::make_shared<VLBindPhoneViewController>());
             t.typeInto(*bind->phoneNumField(), t.freshPhone());
             bind->view()->endEditing(true);
             t.settle(0.3);
             t.tap(*bind->nextStepBtn());
         },
         500, "", "", "数据获取失败",
         [](HudSweepFixture& f, Outcome outcome) {
             auto& t = self(f);
             EXPECT_EQ(t.top<VLGetValidateCodeViewController>() != nullptr, outcome == Outcome::Answered);
             if (auto bind = t.top<VLBindPhoneViewController>()) {
                 EXPECT_TRUE(bind->nextStepBtn()->isEnabled()) << "the number may be sent again";
             }
         }},
        {"code screen: send the code again", "login", "/US/2014/belto/bind_send_sms.jsp", "",
         [](HudSweepFixture& f) {
             auto& t = self(f);
             t.logInAs(kLyra);
             // As the bind screen opens it once the first code was sent.
             auto code = t.push(std::make_shared<VLGetValidateCodeViewController>(t.freshPhone(), "1"));
             // The button waits out its count-down.
             t.settle(VLGetValidateCodeViewController::kCountDownSeconds + 1);
             ASSERT_TRUE(code->reSendBtn()->isEnabled());
             t.tap(*code->reSendBtn());
         },
         500, "验证码已发送，请注意查收", "", "数据获取失败",
         [](HudSweepFixture& f, Outcome outcome) {
             auto code = self(f).top<VLGetValidateCodeViewController>();
             ASSERT_TRUE(code);
             EXPECT_EQ(code->reSendBtn()->isEnabled(), outcome != Outcome::Answered)
                 << "only a sent code starts the count-down again";
         }},
        // The route tells its kinds by "type": the only UserBind request at the time.
        {"code screen: bind the number", "api", "/nvl/mobile/UserBind", "",
         [](HudSweepFixture& f) {
             auto& t = self(f);
             t.logInAs(kLyra);
             const std::string phone = t.freshPhone();
             auto code = t.codeScreenFor(phone);
             ASSERT_TRUE(code);
             t.typeInto(*code->validateCodeField(), LoginRoutes::lastSmsCode(t.service(), phone));
             code->view()->endEditing(true);
             t.settle(0.3);
             t.tap(*code->nextStepBtn());
         },
         500, "绑定成功", "", "数据获取失败",
         [](HudSweepFixture& f, Outcome outcome) {
             if (outcome == Outcome::Answered)
                 return;
             auto code = self(f).top<VLGetValidateCodeViewController>();
             ASSERT_TRUE(code) << "the code may be corrected";
             EXPECT_TRUE(code->nextStepBtn()->isEnabled());
         }},
    });
}

TEST_F(HudSweepAccountTest, personalInformation) {
    sweep({
        {"personal information: save", "api", "/nvl/mobile/UpdateUserInfo", "",
         [](HudSweepFixture& f) { f.tap(*self(f).openProfile()->saveBtn()); }, 500, "保存成功",
         VLChangePersonalInfoViewController::kSaveFailed, VLChangePersonalInfoViewController::kSaveFailed,
         [](HudSweepFixture& f, Outcome outcome) {
             auto profile = self(f).top<VLChangePersonalInfoViewController>();
             EXPECT_EQ(profile == nullptr, outcome == Outcome::Answered) << "only a save leaves";
         }},
        {"personal information: head picture", "api", "/nvl/mobile/UpdateHeadPicVl", "",
         [](HudSweepFixture& f) { self(f).pickHeadPicture(*self(f).openProfile()); }, 500, "", "数据获取失败",
         "数据获取失败", nullptr},
        {"personal information: region", "api", "/nvl/mobile/UpdateUserInfoOFRegion", "",
         [](HudSweepFixture& f) {
             auto& t = self(f);
             auto profile = t.openProfile();
             t.tap(*profile->addressButton());
             t.settle(0.6);
             platform::Compositor::shared().renderFrameNow();
             auto region = buttonTitled(t.nav->topViewController()->view(), "天津");
             ASSERT_TRUE(region);
             t.tap(*region);
         },
         500, "", "数据获取失败", "数据获取失败", nullptr},
    });
}

// The waits that once never ended, apart from the sweep so that both run side by side.
class AccountWaitsEndTest : public HudSweepAccountTest {};

// A login the user asks for while the daily re-login of the same account
// runs hears its outcome; one for another account is refused at once. Either
// way the login screen's notice goes.
TEST_F(AccountWaitsEndTest, aLoginAskedForWhileAnotherRunsEndsItsNotice) {
    struct Case {
        const char* name;
        const char* password;
        bool loggedIn;
        std::string told;
    };
    const Case cases[] = {
        {LoginRoutes::kSeededUserName, LoginRoutes::kSeededPassword, true, ""},
        {"fern", LoginRoutes::kSeededPassword, false, LoginRoads::kLoginRunning},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        VLAlertView::resetForTesting();
        auto& manager = LoginManager::defaultManager();
        manager.loginDataInfo().accountType = 3;
        const std::string hold = std::string("relogin of ") + c.name;
        standIn.service().scriptNext("login", kLoginPage, devservice::ScriptedReply::held(hold));
        // The stored account logs in again while the login screen is open.
        auto login = openLogin();
        manager.loginDataInfo().userName = LoginRoutes::kSeededUserName;
        manager.loginDataInfo().password = LoginRoutes::kSeededPassword;
        ConfigDBManager::sharedManager()->setLastLoginDate(NSDate::dateWithTimeIntervalSinceNow(-2 * 86400));
        manager.userReLogin();
        ASSERT_NE(manager.loginIndex(), -1);
        typeInto(*login->zukUserNameTxt(), c.name);
        typeInto(*login->passWordTxt(), c.password);
        touch.pressKey(platform::Key::Return);
        settle(0.3);
        if (!c.told.empty()) {
            EXPECT_FALSE(loadingHUDUp()) << "refused at once";
            EXPECT_TRUE(tellingWithin(c.told, 0.5));
        }
        standIn.service().release(hold);
        EXPECT_TRUE(waitFor([&] { return manager.loginIndex() == -1 && !loadingHUDUp(); }));
        settle(0.5);
        EXPECT_EQ(top<VLLoginViewController>() == nullptr, c.loggedIn);
        EXPECT_TRUE(manager.isLogin()) << "the re-login itself went through";
        leave();
    }
}

// The service's success without a record carries no code token: the form
// starts no count-down, and its modal notice goes.
TEST_F(AccountWaitsEndTest, aCodeReplyWithoutARecordEndsTheNotice) {
    for (const char* body : {R"({"status":1003})", "[]"}) {
        SCOPED_TRACE(body);
        VLAlertView::resetForTesting();
        standIn.service().scriptNext("login", "/US/2014/belto/send_sms.jsp", devservice::ScriptedReply(200, body));
        auto form = push(std::make_shared<VLRegisterViewController>());
        typeInto(*form->nameField(), freshPhone());
        const size_t asked = requests("login", "send_sms.jsp").size();
        tap(*form->validateBtn());
        ASSERT_TRUE(waitFor([&] { return requests("login", "send_sms.jsp").size() > asked; }));
        EXPECT_TRUE(waitFor([] { return !loadingHUDUp(); })) << "the notice stays over the form";
        settle(1.5);
        EXPECT_TRUE(form->validateBtn()->isEnabled()) << "no count-down without a code";
        leave();
    }
}

} // namespace
