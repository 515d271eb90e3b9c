// The account screens' replies as they reach the screens after a request:
// the code for a registration, the code for binding a number (first and sent
// again), the uploaded head picture's address and the bound number. Any text,
// judged for its request's kind as every JSON reply is, goes to the screen's
// own success or failure handling. Input: a byte choosing the reply, then its
// text. Nothing crashes; a success leaves on the screen what the reply said,
// and a failure the service reported is known as the service's.
//
// The screens are made once and answer again and again; the code screen a
// first code opens is taken off before the next input, so memory balances.
// The window is laid out but hidden, so no input pays for drawing it.
#include "SettleRequests.h"
#include "base/account/LoginManager.h"
#include "http/VLHTTPBaseModel.h"
#include "http/login/VLHTTPLoginModel.h"
#include "http/user/VLHTTPUserModel.h"
#include "platform/foundation/Clock.h"
#include "platform/foundation/Json.h"
#include "platform/foundation/RunLoop.h"
#include "platform/graphics/UIScreen.h"
#include "platform/ui/AlertStack.h"
#include "platform/ui/Compositor.h"
#include "platform/ui/OffscreenWindowHost.h"
#include "platform/ui/UINavigationController.h"
#include "platform/ui/UIViewController.h"
#include "platform/ui/UIWindow.h"
#include "ui/Common/HUD/VLAlertViewPresenter.h"
#include "ui/account/VLAccountSettingViewController.h"
#include "ui/account/VLBindPhoneViewController.h"
#include "ui/account/VLChangePersonalInfoViewController.h"
#include "ui/account/VLGetValidateCodeViewController.h"
#include "ui/account/VLRegisterViewController.h"

#include <nlohmann/json.hpp>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>

namespace {

constexpr const char* kMobile = "13912345678";

struct Stage {
    std::shared_ptr<platform::VirtualClock> clock;
    std::shared_ptr<UIWindow> window;
    std::shared_ptr<UINavigationController> nav;
    std::shared_ptr<VLRegisterViewController> registration;
    std::shared_ptr<VLBindPhoneViewController> bind;
    std::shared_ptr<VLChangePersonalInfoViewController> personal;
    std::shared_ptr<VLAccountSettingViewController> settings;
};

void makeHome() {
    char folder[] = "/tmp/lyrano-fuzz-account-XXXXXX";
    if (!mkdtemp(folder))
        std::abort();
    setenv("LYRANO_HOME", folder, 1);
    static std::string created = folder;
    std::atexit([] {
        std::error_code ec;
        std::filesystem::remove_all(created, ec);
    });
}

// A logged-in own account, as the screens are only reached with one.
void logIn() {
    auto& info = LoginManager::defaultManager().loginDataInfo();
    info.uid = "10001";
    info.sid = "fuzz-session";
}

Stage& stage() {
    static Stage* made = [] {
        auto* s = new Stage;
        makeHome();
        logIn();
        UIScreen::mainScreen().setProfile({{320, 568}, 1});
        s->clock = platform::RunLoop::main().useVirtualClock();
        platform::Compositor::shared().setHost(std::make_shared<platform::OffscreenWindowHost>());
        s->window = std::make_shared<UIWindow>();
        s->window->makeKeyAndVisible();
        VLAlertViewPresenter::install();
        s->bind = std::make_shared<VLBindPhoneViewController>();
        s->nav = std::make_shared<UINavigationController>(s->bind);
        s->nav->setNavigationBarHidden(true);
        s->window->setRootViewController(s->nav);
        s->window->layoutIfNeeded();
        s->registration = std::make_shared<VLRegisterViewController>();
        s->personal = std::make_shared<VLChangePersonalInfoViewController>();
        s->settings = std::make_shared<VLAccountSettingViewController>();
        for (const auto& screen : std::initializer_list<std::shared_ptr<UIViewController>>{
                 s->registration, s->personal, s->settings})
            screen->view();
        // The settings screen asks for the binding as it loads; nothing answers here.
        settleRequests();
        s->window->setHidden(true);
        return s;
    }();
    return *made;
}

std::string msgOf(const std::optional<nlohmann::json>& reply) {
    return reply ? VLHTTPBaseModel::stringOf(*reply, "msg") : std::string();
}

// A failure the judgement gave a service status for must be known as one, so that the screens
// do not report it a second time.
VLHTTPBaseModel::Failure failureOf(const std::string& text, int kind) {
    return [text, kind](const NSErrorPtr& error) {
        const bool reported = VLHTTPBaseModel::judgeJsonReply(text, kind).failedStatus.has_value();
        if (reported != VLHTTPBaseModel::carriesServerStatus(error))
            std::abort();
    };
}

void registrationCode(Stage& s, const std::string& text) {
    const int kind = VLHTTPLoginModel::kValidateCodeKind;
    VLHTTPBaseModel::answerJsonReply(
        text, kind, "send_sms",
        [&s](const std::optional<nlohmann::json>& reply) {
            s.registration->validateCodeSent(reply);
            if (!reply || !reply->is_object())
                return;
            auto msg = reply->find("msg");
            if (s.registration->tm() != (msg != reply->end() && msg->is_string() ? msg->get<std::string>() : ""))
                std::abort();
        },
        failureOf(text, kind));
}

// A first code opens the code screen with the reply's token; a second one comes to that screen.
void bindingCode(Stage& s, const std::string& text, bool again) {
    const int kind = VLHTTPUserModel::kSendBindSmsKind;
    VLHTTPBaseModel::answerJsonReply(
        text, kind, "bind_send_sms",
        [&s, again](const std::optional<nlohmann::json>& reply) {
            s.bind->codeSent(kMobile, reply);
            auto code = std::dynamic_pointer_cast<VLGetValidateCodeViewController>(s.nav->topViewController());
            if (!code || code->tm() != msgOf(reply) || !code->isCountingDown())
                std::abort();
            if (again) {
                code->codeSent(reply);
                if (code->tm() != msgOf(reply) || !code->isCountingDown())
                    std::abort();
            }
        },
        failureOf(text, kind));
}

// The upload's reply has a judgement of its own; a refusal shows nothing more than the screen's notice.
void headPicture(Stage& s, const std::string& text) {
    auto judgement = VLHTTPUserModel::judgeUploadReply(text);
    if (!judgement.success) {
        if (!judgement.error)
            std::abort();
        return;
    }
    s.personal->avatarUploaded(judgement.value);
    const nlohmann::json& reply = *judgement.value;
    auto msg = reply.is_object() ? reply.find("msg") : reply.end();
    if (msg != reply.end() && msg->is_string() && !msg->get<std::string>().empty() &&
        LoginManager::defaultManager().loginDataInfo().pic() != msg->get<std::string>())
        std::abort();
}

void boundNumber(Stage& s, const std::string& text) {
    const int kind = VLHTTPUserModel::kCheckBindKind;
    VLHTTPBaseModel::answerJsonReply(
        text, kind, "UserBind",
        [&s](const std::optional<nlohmann::json>& reply) {
            s.settings->bindingArrived(reply);
            if (!reply)
                return;
            const std::string phone = platform::Json::getString(*reply, "phone");
            if (s.settings->bindPhone().value_or("") != phone)
                std::abort();
        },
        failureOf(text, kind));
}

// What one reply started ends, and the code screen goes, before the next input.
void settle(Stage& s) {
    s.clock->advance(1);
    settleRequests();
    s.nav->popToRootViewControllerAnimated(false);
    s.clock->advance(1);
    platform::RunLoop::main().runPending();
    platform::AlertStack::shared().reset();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 1)
        return 0;
    Stage& s = stage();
    const std::string text(reinterpret_cast<const char*>(data + 1), size - 1);
    switch (data[0] % 5) {
    case 0:
        registrationCode(s, text);
        break;
    case 1:
        bindingCode(s, text, false);
        break;
    case 2:
        bindingCode(s, text, true);
        break;
    case 3:
        headPicture(s, text);
        break;
    default:
        boundNumber(s, text);
        break;
    }
    settle(s);
    return 0;
}
