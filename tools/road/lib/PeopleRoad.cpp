#include "PeopleRoad.h"

#include "RoadAlbum.h"
#include "RoadControls.h"
#include "RoadRestart.h"
#include "RoadService.h"
#include "StandInControls.h"

#include "base/account/LoginManager.h"
#include "platform/graphics/UIScreen.h"
#include "platform/graphics/Utf16.h"
#include "platform/ui/InputEvent.h"
#include "platform/ui/TouchDriver.h"
#include "platform/ui/UIButton.h"
#include "platform/ui/UILabel.h"
#include "platform/ui/UITextField.h"
#include "ui/Common/HUD/ProgressHUD.h"

#include <ctime>

namespace {

using S = RoadSteps;

// A text field (not its row's title) that shows the text or the placeholder.
std::shared_ptr<UIView> field(const std::string& shown, const UIView* within = nullptr) {
    return RoadControls::reachable(RoadControls::find(
        [&](const UIView& view) {
            return dynamic_cast<const UITextField*>(&view) && RoadControls::shownText(view) == shown;
        },
        within));
}

// The text field in the table row titled so.
std::shared_ptr<UIView> fieldInRow(const std::string& title) {
    auto row = RoadControls::rowWithText(title);
    if (!row)
        return nullptr;
    return RoadControls::reachable(RoadControls::find(
        [](const UIView& view) { return dynamic_cast<const UITextField*>(&view) != nullptr; }, row.get()));
}

// Types the text into the field in place of what it held, as a person
// deletes the old text first.
bool retype(const std::shared_ptr<UIView>& view, const std::string& text) {
    auto* field = dynamic_cast<UITextField*>(view.get());
    if (!field || !RoadDriver::tap(view))
        return false;
    platform::TouchDriver touch;
    touch.pressKey(platform::Key::End);
    for (unsigned long left = platform::Utf16::length(field->text()); left > 0; --left)
        touch.pressKey(platform::Key::Backspace);
    touch.type(text);
    return true;
}

// The count on the side menu's messages row, 0 when it shows none.
long unreadCountOfMessages() {
    auto row = RoadControls::reachable(RoadControls::rowWithText("消息"));
    if (!row)
        return 0;
    for (const auto& label : RoadControls::all(
             [](const UIView& view) { return dynamic_cast<const UILabel*>(&view) != nullptr; }, row.get())) {
        const std::string text = RoadControls::shownText(*label);
        if (!text.empty() && text.find_first_not_of("0123456789") == std::string::npos)
            return std::stol(text);
    }
    return 0;
}

// A platform app's question whether to let the app in, answered yes.
void allowThePlatformApp() {
    RoadDriver::tap(S::button("确定"));
}

// The account screen's Weibo row in place, showing the bound account (its
// nickname or "注销") where an unbound one shows "绑定".
bool weiboBindingShown() {
    auto row = RoadControls::reachable(RoadControls::rowWithText("新浪微博"));
    if (!row)
        return false;
    for (const auto& label : RoadControls::all(
             [](const UIView& view) { return dynamic_cast<const UILabel*>(&view) != nullptr; }, row.get())) {
        const std::string text = RoadControls::shownText(*label);
        if (!text.empty() && text != "新浪微博" && text != "绑定")
            return true;
    }
    return false;
}

// The login screen, whether its fields are empty (its login button off) or
// hold the last account.
bool loginScreenShown() {
    return S::button("注册") && RoadControls::withText("使用祖沃账号登录");
}

LoginManager& login() {
    return LoginManager::defaultManager();
}

// A number of the mainland's mobile form that no earlier run registered.
std::string freshMobile() {
    return "139" + std::to_string(10000000 + std::time(nullptr) % 90000000);
}

} // namespace

// The round photo at the left of the tab screen's bar, which opens the side
// menu: the placeholder picture, or the user's own once one is logged in.
std::shared_ptr<UIView> PeopleRoad::menuPhoto() {
    if (auto placeholder = S::menuButton())
        return placeholder;
    return RoadControls::reachable(RoadControls::find([](const UIView& view) {
        const CGRect frame = RoadControls::screenFrame(view);
        return dynamic_cast<const UIButton*>(&view) && !RoadControls::showsPicture(view, "returnBtn") &&
               frame.origin.x < 30 && frame.origin.y > 10 && CGRectGetMaxY(frame) <= 64 && S::songTab();
    }));
}

void PeopleRoad::pullDown() {
    const CGRect screen = UIScreen::mainScreen().bounds();
    const double x = screen.size.width / 2;
    platform::TouchDriver().pan({x, 150}, {x, 400}, 0.6, 20);
}

bool PeopleRoad::tapRow(const std::string& text) {
    return RoadDriver::tap(RoadControls::reachable(RoadControls::rowWithText(text)));
}

// The back button of the bottom bar or of the top bar.
bool PeopleRoad::goBack() {
    return RoadDriver::tap(S::reachablePicture("common_backBtn")) ||
           RoadDriver::tap(S::reachablePicture("returnBtn"));
}

std::shared_ptr<UIView> PeopleRoad::fieldWithPlaceholder(const std::string& placeholder) {
    return RoadControls::reachable(RoadControls::find([&](const UIView& view) {
        auto* field = dynamic_cast<const UITextField*>(&view);
        return field && field->placeholder() == placeholder;
    }));
}

// The HUD over the app shows the text (it takes no taps, so it is not
// found as a control).
bool PeopleRoad::hudShows(const std::string& text) {
    auto& hud = *ProgressHUD::shared();
    return hud.hud() && hud.hud()->superview() && hud.label() && !hud.label()->isHidden() &&
           hud.label()->text() == text;
}

// The side menu's settings, opened from wherever the tab screen shows.
RoadDriver::Step PeopleRoad::openTheSettings(const std::string& name) {
    return {name,
            [] {
                if (RoadDriver::tap(S::reachablePicture("setUp")))
                    return true;
                RoadDriver::tap(menuPhoto());
                return false;
            },
            [] { return S::reachableText("账号设置") != nullptr; }, 10, 30};
}

// Back through pushed screens, whichever back button they show, to the tab screen.
RoadDriver::Step PeopleRoad::backToTheTabs(const std::string& name) {
    return {name,
            [] {
                if (S::songTab())
                    return true;
                goBack();
                return false;
            },
            [] { return S::songTab() != nullptr; }, 30, 60};
}

// Back through the pushed screens to the side menu they were opened from.
RoadDriver::Step PeopleRoad::backToTheSideMenu(const std::string& name) {
    return {name,
            [] {
                if (S::reachablePicture("setUp"))
                    return true;
                goBack();
                return false;
            },
            [] { return S::reachablePicture("setUp") != nullptr; }, 20, 40};
}

PeopleRoad::PeopleRoad(Account peer, std::string standInState, FILE* out)
    : m_peer(std::move(peer)), m_standIn(std::move(standInState)), m_mobile(freshMobile()),
      m_driver(std::make_unique<RoadDriver>(steps(), out)) {}

void PeopleRoad::poll() {
    S::tapGuidesAway();
    m_driver->poll();
}

void PeopleRoad::resume(size_t step, const std::string& memo) {
    m_mobile = memo;
    m_driver->startAt(step);
}

// The phone shows the code once the service has sent one.
bool PeopleRoad::smsCodeArrived() {
    if (!m_smsCode.empty())
        return true;
    if (!m_asking) {
        m_asking = true;
        RoadService::smsCode(m_mobile, [this](const std::string& code) {
            m_smsCode = code;
            m_asking = false;
        });
    }
    return false;
}

// The other user logs in, follows the new account and writes, once; true
// when the service took the message.
bool PeopleRoad::peerWrote() {
    if (m_peerDone || m_asking)
        return m_peerDone;
    m_asking = true;
    const std::string to = login().getUID();
    RoadService::logIn(
        m_peer.name, m_peer.password, [this, to](const std::string& uid, const std::string& sid) {
            if (uid.empty() || sid.empty()) {
                m_asking = false;
                return;
            }
            RoadService::follow(uid, sid, to, [this, uid, sid, to](bool) {
                RoadService::sendMessage(uid, sid, to, m_peer.name, peerMessage(), [this](bool taken) {
                    m_peerDone = taken;
                    m_asking = false;
                });
            });
        });
    return false;
}

void PeopleRoad::askTheStandIn(const std::string& pathAndQuery) {
    m_control = std::make_shared<nlohmann::json>();
    StandInControls::ask(pathAndQuery, m_control);
}

bool PeopleRoad::standInAgreed() const {
    return m_control->is_object() && m_control->value("status", 0) == 200;
}

int64_t PeopleRoad::countForMe(const std::string& sql, const std::vector<std::string>& more) const {
    std::vector<std::string> values{login().getUID()};
    values.insert(values.end(), more.begin(), more.end());
    return m_standIn.number(sql, values);
}

std::vector<RoadDriver::Step> PeopleRoad::steps() {
    std::vector<RoadDriver::Step> road;
    addAccountSteps(road);
    addRestartSteps(road);
    addMessageSteps(road);
    addNoticeSteps(road);
    addHomePageSteps(road);
    addBlacklistSteps(road);
    addFindingSteps(road);
    addNearbySteps(road);
    addRankSteps(road);
    addPlatformSteps(road);
    return road;
}

void PeopleRoad::addAccountSteps(std::vector<RoadDriver::Step>& road) {
    road.push_back(S::reachTheTabScreen());
    // A former run on the same home may have left an account logged in.
    road.push_back({"sign out of an account a former run left",
                    [] {
                        if (!login().isLogin())
                            return true;
                        if (!RoadDriver::tap(S::button("退出登录")) &&
                            !RoadDriver::tap(S::reachablePicture("setUp")))
                            RoadDriver::tap(menuPhoto());
                        return false;
                    },
                    [] { return !login().isLogin() && !RoadControls::withText("退出登录"); }, 30, 60, true});
    // The menu may still stand open from the sign-out; a tap on the photo
    // would close it, so the photo is tapped only while the menu is shut,
    // and not again while it slides.
    auto lastTap = std::make_shared<double>(-10);
    road.push_back({"open the side menu",
                    [lastTap] {
                        if (S::loginInvitation())
                            return true;
                        if (!S::reachableText("任务") && S::now() - *lastTap > 2 &&
                            RoadDriver::tap(menuPhoto()))
                            *lastTap = S::now();
                        return false;
                    },
                    [] { return S::loginInvitation() != nullptr; }, 15, 30});
    road.push_back({"tap the menu's photo", [] { return RoadDriver::tap(S::loginInvitation()); },
                    [] { return loginScreenShown(); }, 10, 30});
    road.push_back({"open the registration", [] { return RoadDriver::tap(S::button("注册")); },
                    [] { return field("暂时只支持中国大陆") != nullptr; }, 10, 30});
    road.push_back({"ask for the SMS code",
                    [this] {
                        auto phone = field("暂时只支持中国大陆");
                        auto password = field("6~16位数字或英文");
                        auto confirm = field("确认密码");
                        if (!phone || !password || !confirm)
                            return false;
                        RoadDriver::typeInto(phone, m_mobile);
                        RoadDriver::typeInto(password, firstPassword());
                        RoadDriver::typeInto(confirm, firstPassword());
                        return RoadDriver::tap(S::button("获取验证码"));
                    },
                    [this] { return smsCodeArrived(); }, 30, 60, true});
    road.push_back({"register with the code",
                    [this] {
                        auto code = field("请输入验证码");
                        if (!code)
                            return false;
                        RoadDriver::typeInto(code, m_smsCode);
                        return RoadDriver::tap(S::button("注  册"));
                    },
                    [] { return login().isLogin() && S::reachableText("修改资料") != nullptr; }, 60, 60,
                    true});
    addHeadPictureSteps(road);
    road.push_back({"save the new account's profile", [] { return RoadDriver::tap(S::button("保存")); },
                    [] { return !RoadControls::withText("修改资料"); }, 30, 60, true});
    road.push_back(openTheSettings("open the settings"));
    road.push_back({"open the account settings: the phone is bound", [] { return tapRow("账号设置"); },
                    [this] {
                        auto phone = RoadControls::rowWithText("手机号");
                        return S::reachableText("密码修改") && phone &&
                               RoadControls::withText(m_mobile, phone.get());
                    },
                    10, 30, true});
    road.push_back({"open the password change", [] { return tapRow("密码修改"); },
                    [] { return fieldInRow("旧密码:") != nullptr; }, 10, 30});
    road.push_back({"change the password",
                    [] {
                        auto old = fieldInRow("旧密码:");
                        auto fresh = fieldInRow("新密码:");
                        auto again = fieldInRow("重复密码:");
                        if (!old || !fresh || !again)
                            return false;
                        RoadDriver::typeInto(old, firstPassword());
                        RoadDriver::typeInto(fresh, newPassword());
                        RoadDriver::typeInto(again, newPassword());
                        return RoadDriver::tap(S::button("确认"));
                    },
                    [] {
                        return !RoadControls::withText("旧密码:") &&
                               login().loginDataInfo().password.value_or("") == newPassword();
                    },
                    30, 60, true});
    road.push_back({"back to the settings", [] { return goBack(); },
                    [] { return S::button("退出登录") != nullptr; }, 10, 30});
    road.push_back({"sign out", [] { return RoadDriver::tap(S::button("退出登录")); },
                    [] { return !login().isLogin() && !RoadControls::withText("退出登录"); }, 30, 60, true});
    road.push_back({"open the side menu again",
                    [] {
                        if (S::loginInvitation())
                            return true;
                        return RoadDriver::tap(menuPhoto());
                    },
                    [] { return S::loginInvitation() != nullptr; }, 10, 30});
    road.push_back({"tap the menu's photo again", [] { return RoadDriver::tap(S::loginInvitation()); },
                    [] { return loginScreenShown(); }, 10, 30});
    road.push_back({"log in with the new password",
                    [this] {
                        auto name = fieldWithPlaceholder("邮箱/手机号/用户名");
                        auto password = fieldWithPlaceholder("6-16位密码");
                        if (!name || !password)
                            return false;
                        retype(name, m_mobile);
                        retype(password, newPassword());
                        return RoadDriver::tap(S::button("登录"));
                    },
                    [] { return login().isLogin() && !loginScreenShown(); }, 60, 60, true});
}

// The photo button of the profile form's head picture row, right of its title.
std::shared_ptr<UIView> headPictureButton() {
    auto title = RoadControls::withText("头像");
    if (!title)
        return nullptr;
    const CGRect row = RoadControls::screenFrame(*title);
    return RoadControls::reachable(RoadControls::find([&](const UIView& view) {
        const CGRect frame = RoadControls::screenFrame(view);
        return dynamic_cast<const UIButton*>(&view) && frame.origin.x > CGRectGetMaxX(row) &&
               frame.origin.y <= CGRectGetMidY(row) && CGRectGetMaxY(frame) >= CGRectGetMidY(row);
    }));
}

// On the profile form of the new account: a head picture from the album,
// cropped in the picker and uploaded before the form is saved.
void PeopleRoad::addHeadPictureSteps(std::vector<RoadDriver::Step>& road) {
    road.push_back({"open the head picture's choices", [] { return RoadDriver::tap(headPictureButton()); },
                    [] { return S::reachableText("选择本地图片") != nullptr; }, 10, 30});
    road.push_back({"choose a picture of the album",
                    [] { return RoadDriver::tap(S::reachableText("选择本地图片")); },
                    [] { return RoadAlbum::pictureGrid() != nullptr; }, 10, 30});
    road.push_back({"choose the head picture", RoadAlbum::tapFirstPicture,
                    [] { return S::reachableText("选取") != nullptr; }, 10, 30});
    road.push_back({"keep its square: the head picture uploads",
                    [] { return RoadDriver::tap(S::reachableText("选取")); },
                    [this] {
                        return !login().getPicUrl().empty() && S::reachableText("修改资料") &&
                               countForMe(
                                   "SELECT COUNT(*) FROM pictures WHERE uid = ? AND kind = 'avatar'") == 1;
                    },
                    30, 60, true});
}

// The program ends without saving anything on its way out and starts again:
// the login holds only when the app stored it when it happened.
void PeopleRoad::addRestartSteps(std::vector<RoadDriver::Step>& road) {
    const size_t next = road.size() + 1;
    road.push_back({"end the program at once and start it again",
                    [this, next] {
                        RoadRestart::execAgain(next, m_mobile);
                        return false;
                    },
                    [] { return false; }, 10, 30});
    road.push_back(S::reachTheTabScreen());
    road.push_back({"still logged in as the new account", [] { return true; },
                    [this] {
                        return login().isLogin() &&
                               login().loginDataInfo().userName.value_or("") == m_mobile &&
                               login().loginDataInfo().password.value_or("") == newPassword();
                    },
                    10, 30});
}

// A desktop has no push channel: the side menu collects new messages as it
// opens, a pull of the message list asks again, and the side menu then
// counts what is still unread.
void PeopleRoad::addMessageSteps(std::vector<RoadDriver::Step>& road) {
    road.push_back({"another user writes a private message", [] { return true; },
                    [this] { return peerWrote(); }, 30, 60, true});
    road.push_back({"open the messages from the side menu",
                    [] {
                        if (tapRow("消息"))
                            return true;
                        RoadDriver::tap(menuPhoto());
                        return false;
                    },
                    [] { return S::reachableText("私聊") != nullptr; }, 30, 60, true});
    road.push_back({"pull the private messages down for new ones",
                    [] {
                        pullDown();
                        return true;
                    },
                    [this] { return RoadControls::rowWithText(m_peer.name) != nullptr; }, 30, 60, true});
    road.push_back({"back: the side menu counts the unread message",
                    [] {
                        if (S::reachableText("任务"))
                            return true;
                        if (!goBack())
                            RoadDriver::tap(menuPhoto());
                        return false;
                    },
                    [] { return unreadCountOfMessages() >= 1; }, 30, 60, true});
    road.push_back({"open the conversation",
                    [this] {
                        if (tapRow(m_peer.name))
                            return true;
                        tapRow("消息");
                        return false;
                    },
                    [this] {
                        return S::reachablePicture("moreIcon") && S::reachableText(m_peer.name) &&
                               RoadControls::withText(peerMessage());
                    },
                    30, 60, true});
}

// Back from the conversation, a sign-out, a login through the QQ app, Weibo
// bound on the account screen, and the program ended at once: the binding
// holds in the new start only when the screen stored it when it happened.
void PeopleRoad::addPlatformSteps(std::vector<RoadDriver::Step>& road) {
    road.push_back(backToTheSideMenu("back to the side menu"));
    road.push_back(openTheSettings("open the settings to sign out"));
    // The service is slow to end the session and the person backs out of
    // the settings meanwhile: the sign-out still ends logged out here.
    road.push_back({"the service will answer the sign-out late",
                    [this] {
                        askTheStandIn("/script-next?role=api&path=/nvl/mobile/LogOut&reply=late&seconds=4");
                        return true;
                    },
                    [this] { return standInAgreed(); }, 10, 30, true});
    road.push_back({"sign out of the new account", [] { return RoadDriver::tap(S::button("退出登录")); },
                    [] { return hudShows("退出登录中"); }, 10, 30});
    road.push_back({"back out while the sign-out waits", [] { return goBack(); },
                    [] { return S::reachablePicture("setUp") && login().isLogin(); }, 10, 30});
    road.push_back({"the sign-out ends: logged out", [] { return true; },
                    [] { return !login().isLogin() && S::loginInvitation(); }, 30, 60, true});
    road.push_back({"open the login screen",
                    [] {
                        if (RoadDriver::tap(S::loginInvitation()))
                            return true;
                        RoadDriver::tap(menuPhoto());
                        return false;
                    },
                    [] { return loginScreenShown(); }, 20, 40});
    road.push_back({"log in through the QQ app",
                    [] {
                        return RoadDriver::tap(S::reachablePicture("qqBtn.png")) ||
                               RoadDriver::tap(S::reachablePicture("qqBtn"));
                    },
                    [] {
                        allowThePlatformApp();
                        return login().isLogin() && login().loginDataInfo().accountType == 1 &&
                               !loginScreenShown();
                    },
                    60, 60, true});
    road.push_back({"past the profile of a first login",
                    [] {
                        if (RoadControls::withText("修改资料"))
                            RoadDriver::tap(S::button("保存"));
                        return true;
                    },
                    [] { return !RoadControls::withText("修改资料"); }, 30, 60, true});
    road.push_back(openTheSettings("open the settings of the QQ account"));
    road.push_back({"open its account settings", [] { return tapRow("账号设置"); },
                    [] { return S::reachableText("新浪微博") != nullptr; }, 10, 30});
    road.push_back({"bind Weibo", [] { return tapRow("新浪微博"); },
                    [] {
                        allowThePlatformApp();
                        return login().isBindWeiBo() && weiboBindingShown();
                    },
                    60, 60, true});
    const size_t next = road.size() + 1;
    road.push_back({"end the program at once after the binding and start it again",
                    [this, next] {
                        RoadRestart::execAgain(next, m_mobile);
                        return false;
                    },
                    [] { return false; }, 10, 30});
    road.push_back(S::reachTheTabScreen());
    road.push_back(openTheSettings("open the settings after the new start"));
    road.push_back({"the Weibo binding held", [] { return tapRow("账号设置"); },
                    [] {
                        return login().isBindWeiBo() && login().loginDataInfo().accountType == 1 &&
                               weiboBindingShown();
                    },
                    10, 30});
}
