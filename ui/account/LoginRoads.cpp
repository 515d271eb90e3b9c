/*
 * Runs logins against a list of servers and records the outcome in the shared login manager. A
 * login entry refuses or joins when loginIndex shows a login under way; otherwise it reads the
 * servers again and starts an attempt. beginAttempt picks the base, sendAttempt fetches, and a
 * failed fetch calls the road's attempt method again until the bases run out. A success reply goes
 * through finishLogin, which saves the record. QQ and Weibo logins started by the user first get a
 * token from the platform; a binding stores that token and asks for the nickname instead.
 */
#include "ui/account/LoginRoads.h"

#include "app/neighbours/IVLChatManager.h"
#include "app/neighbours/VLNeighbours.h"
#include "base/Tools/VLLog.h"
#include "base/account/LoginManager.h"
#include "base/db/ConfigDBManager.h"
#include "http/VLHTTPFactory.h"
#include "http/urlutil/VLLoginUrlUtil.h"
#include "platform/foundation/Json.h"
#include "platform/foundation/LogRedaction.h"
#include "platform/foundation/NSDateFormatter.h"
#include "platform/foundation/NSNotificationCenter.h"
#include "platform/foundation/NSNumber.h"
#include "ui/account/share/SinaWeiboApiManager.h"
#include "ui/account/share/TencentApiManager.h"

#include <cmath>

using platform::Json;

namespace {

LoginManager& manager() {
    return LoginManager::defaultManager();
}

VLLoginUrlUtil& urls() {
    return VLLoginUrlUtil::defaultManager();
}

// Gives nothing when the reply is not an object or lacks the key, so callers need not check the
// reply's shape first.
std::optional<std::string> textAt(const nlohmann::json& reply, const char* key) {
    const nlohmann::json* value = reply.is_object() ? Json::find(reply, key) : nullptr;
    return value ? Json::stringValue(*value) : std::nullopt;
}

} // namespace

// The index is -1 while idle and counts attempts from 0 during a login, so it is both the lock and
// the position in the server list.
bool LoginRoads::loginRunning() {
    return manager().loginIndex() != -1;
}

// The bases come from the service profile, read again at the start of each road.
void LoginRoads::refreshServers() {
    manager().setLoginServers(urls().loginHostURLs());
}

// Moves the shared index on by one and names the base for that attempt. With three servers the
// index goes -1, 0, 1, 2: the first attempt takes the builder's base in place of servers[0], the
// next two take servers[1] and servers[2]. With an empty list the first attempt still goes out, as
// -1 is below a size of 0.
bool LoginRoads::beginAttempt(std::string* base) {
    auto& login = manager();
    const auto& servers = login.loginServers();
    int64_t index = login.loginIndex();
    // The cast keeps the comparison signed; taken as unsigned, -1 would be huge and end the login
    // before its first attempt.
    if (index >= static_cast<int64_t>(servers.size())) {
        login.setLoginIndex(-1);
        return false;
    }
    // After the first attempt servers[index + 1] must exist. sendAttempt keeps to this by retrying
    // only while the index is below the last position.
    login.setLoginIndex(index + 1);
    // The first attempt uses the builder's base, which follows the test mode.
    *base = index == -1 ? urls().getBeltoLoginURL() : servers[static_cast<size_t>(index + 1)];
    return true;
}

// A reply ends the road even when it is a refusal or has no value; only a failed fetch moves on to
// another base. A wrong password is therefore not tried again on the remaining servers.
void LoginRoads::sendAttempt(const std::string& url, std::function<void(const nlohmann::json* reply)> replied,
                             Retry retry, GiveUp giveUp) {
    // The URL carries a password or a token: only its redacted form is written down.
    VLLOG(" ----- 正在对登陆服务器:%@, 进行登陆尝试", platform::LogRedaction::redact(url));
    VLHTTPFactory::defaultOtherModel().fetchJsonDataWithURL(
        url, kLoginKind,
        [replied](const std::optional<nlohmann::json>& value) {
            // Freed before replied runs, so that a completion called from there finds no login
            // running and may start one.
            manager().setLoginIndex(-1);
            // The pointer is good only during this call; null stands for a reply without a value.
            replied(value ? &*value : nullptr);
        },
        [url, retry, giveUp](const NSErrorPtr& error) {
            auto& login = manager();
            // While feedback is switched on, each failed attempt is reported with its own URL,
            // before any retry.
            if (login.isSendLoginErrorFeedback())
                login.sendLoginErrorFeedbackWithUrlString(url);
            // With three servers, failures at index 0 and 1 retry and the one at 2 gives up. With
            // none, 0 is not below -1, so the first failure ends the road. The index stays set
            // across a retry, which keeps other logins out.
            if (login.loginIndex() < static_cast<int64_t>(login.loginServers().size()) - 1) {
                retry();
                return;
            }
            login.setLoginIndex(-1);
            giveUp(error);
        });
}

// A null reply, a missing "result" and any other text all count as failure.
bool LoginRoads::isSuccess(const nlohmann::json* reply) {
    return reply && textAt(*reply, "result") == "succ";
}

// The reply is parsed into the record before the saves, so that they see the new login's data.
// Callers put the account type and any platform token in place beforehand for the same reason.
void LoginRoads::finishLogin(const nlohmann::json& reply) {
    auto& login = manager();
    // Whoever logs in is no longer the live room's guest.
    login.setIsAnonyUser(false);
    login.setAnonyUserUID(std::nullopt);
    login.setAnonyUserSID(std::nullopt);
    parseResponseData(reply);
    login.saveLoginInfoToDB();
    login.saveOtherInfo();
}

void LoginRoads::parseResponseData(const nlohmann::json& reply) {
    manager().loginDataInfo().parseWithResponseData(reply);
}

// The common fields are overwritten by each platform login, while the type picks the platform's
// own copy: type 1 leaves the Weibo fields alone and type 2 the QQ ones. Only the record in memory
// changes here; finishLogin does the saving.
void LoginRoads::saveAuthInfo(const std::string& token, const std::string& openId,
                              const std::string& expirationDate, int64_t type) {
    auto& info = manager().loginDataInfo();
    info.accessToken = token;
    info.openId = openId;
    info.expirationDate = expirationDate;
    info.accountType = type;
    if (type == 2) {
        info.WeiBoToken = token;
        info.WeiBoExpirationDate = expirationDate;
    } else if (type == 1) {
        info.QQToken = token;
        info.QQExpirationDate = expirationDate;
    }
}

// Both parts must match: a request with another password must not be told the outcome of this one.
bool LoginRoads::runningFor(const std::string& name, const std::string& password) const {
    return m_ownRoad && m_ownRoad->first == name && m_ownRoad->second == password;
}

// Marks the own-account road as under way and wraps the caller's completion. The wrapper has to
// run at every end of the road, because until then m_ownRoad stays set and the joined requests
// stay unanswered.
LoginRoads::ZuvoCompletion LoginRoads::ownRoadEnd(ZuvoCompletion completion, const std::string& name,
                                                  const std::string& password) {
    m_ownRoad.emplace(name, password);
    auto self = shared_from_this();
    return [self, completion](bool success, const std::optional<std::string>& message,
                              const std::optional<std::string>& first) {
        // The road is over before anyone hears of it, so that a completion may log in again.
        self->m_ownRoad.reset();
        // Taken out before any callback runs, since a completion may start a new login whose
        // joined requests would otherwise mix with these or change the vector during the loop.
        auto joined = std::move(self->m_joined);
        self->m_joined.clear();
        if (completion)
            completion(success, message, first);
        // Joined requests are answered after the one that started the login, in the order they
        // came, and with the same result.
        for (const auto& waiting : joined)
            if (waiting)
                waiting(success, message, first);
    };
}

// The screens show a modal notice until their completion runs: a request that
// cannot start is answered at once. The daily re-login and a tap on the login
// screen, which shows the stored account, often ask for the same account.
void LoginRoads::loginByZuvoAccount(const std::string& name, const std::string& password,
                                    ZuvoCompletion completion) {
    // Tested before the record is touched, so a refused or joined request leaves the running
    // login's name and password as they are.
    if (loginRunning()) {
        // A QQ or Weibo login does not set m_ownRoad, so an own-account request made during one is
        // refused, not joined.
        if (runningFor(name, password))
            m_joined.push_back(std::move(completion));
        else if (completion)
            completion(false, kLoginRunning, std::nullopt);
        return;
    }
    manager().loginDataInfo().userName = name;
    manager().loginDataInfo().password = password;
    refreshServers();
    // The wrapper is made only after the running check; made earlier, it would overwrite the
    // m_ownRoad of the login under way.
    loginWithZuvoAccount(name, password, ownRoadEnd(std::move(completion), name, password));
}

// Each retry passes the same completion along, so it runs once, at the end, however many bases are
// tried.
void LoginRoads::loginWithZuvoAccount(const std::string& name, const std::string& password,
                                      ZuvoCompletion completion) {
    std::string base;
    if (!beginAttempt(&base)) {
        if (completion)
            completion(false, kTimedOut, std::nullopt);
        return;
    }
    // The callbacks hold self, so the object lives until the attempt is over. This needs the
    // object to be owned by a shared_ptr.
    auto self = shared_from_this();
    sendAttempt(
        urls().buildZuvoLoginURLWithHost(base, name, password),
        [self, completion](const nlohmann::json* reply) {
            bool success = isSuccess(reply);
            if (success) {
                manager().setAccountType(3);
                self->finishLogin(*reply);
            }
            // Any reply without success is shown as a wrong password, whatever text it carries;
            // the timeout message is kept for the case where no base gave a reply.
            if (completion)
                completion(success, success ? std::nullopt : std::optional<std::string>(kWrongPassword),
                           std::nullopt);
        },
        [self, name, password, completion] { self->loginWithZuvoAccount(name, password, completion); },
        [completion](const NSErrorPtr&) {
            if (completion)
                completion(false, kTimedOut, std::nullopt);
        });
}

void LoginRoads::checkQQLoginInZuVoSing(const std::string& token, const std::string& expiresIn,
                                        const std::string& uname, PlatformCompletion completion) {
    if (loginRunning()) {
        if (completion)
            completion(false, std::nullopt);
        return;
    }
    refreshServers();
    // The service is sent the seconds left, while the expiry text itself is kept for the record.
    // An expiry 90.7 seconds ahead gives 90, a past one of at least a second gives a negative
    // number, and a text that does not parse leaves 0.
    int64_t seconds = 0;
    if (auto date = NSDateFormatter(TencentApiManager::kExpiryPattern).dateFromString(expiresIn))
        seconds = static_cast<int64_t>(std::trunc(date->timeIntervalSinceNow()));
    qqLoginWithTotken(token, expiresIn, seconds, uname, std::move(completion));
}

// The seconds are worked out once by the caller, so a retry sends the same number although some
// time has passed.
void LoginRoads::qqLoginWithTotken(const std::string& token, const std::string& expiresIn, int64_t seconds,
                                   const std::string& uname, PlatformCompletion completion) {
    std::string base;
    if (!beginAttempt(&base)) {
        if (completion)
            completion(false, std::nullopt);
        return;
    }
    auto self = shared_from_this();
    sendAttempt(
        urls().buildQQLoginWithHost(base, token, std::to_string(seconds)),
        [self, token, expiresIn, uname, completion](const nlohmann::json* reply) {
            if (!isSuccess(reply)) {
                VLLOG("%@", reply ? textAt(*reply, "msg").value_or("") : std::string());
                if (completion)
                    completion(false, std::nullopt);
                return;
            }
            // Must come before finishLogin, which saves the record; the other way round, the new
            // token would miss that save.
            self->saveAuthInfo(token, uname, expiresIn, 1);
            self->finishLogin(*reply);
            // On success the completion's text is the reply's "sFrist", or nothing if it is
            // missing; after a give-up it is the error's domain.
            if (completion)
                completion(true, textAt(*reply, "sFrist"));
        },
        [self, token, expiresIn, seconds, uname, completion] {
            self->qqLoginWithTotken(token, expiresIn, seconds, uname, completion);
        },
        [completion](const NSErrorPtr& error) {
            if (completion)
                completion(false, error ? error->domain : std::nullopt);
        });
}

void LoginRoads::checkWeiBoLoginInZuVoSing(const std::string& token, const std::string& expiresIn,
                                           const std::string& uname, PlatformCompletion completion) {
    if (loginRunning()) {
        if (completion)
            completion(false, std::nullopt);
        return;
    }
    refreshServers();
    // Unlike on the QQ road, the expiry is passed on as the text received, with no conversion to
    // seconds.
    weiboLoginWithToken(token, expiresIn, uname, std::move(completion));
}

void LoginRoads::weiboLoginWithToken(const std::string& token, const std::string& expiresIn,
                                     const std::string& uname, PlatformCompletion completion) {
    std::string base;
    if (!beginAttempt(&base)) {
        if (completion)
            completion(false, std::nullopt);
        return;
    }
    auto self = shared_from_this();
    sendAttempt(
        urls().buildWeiboLoginWithHost(base, token, expiresIn, uname),
        [self, token, expiresIn, uname, completion](const nlohmann::json* reply) {
            if (!isSuccess(reply)) {
                VLLOG("%@", reply ? textAt(*reply, "msg").value_or("") : std::string());
                if (completion)
                    completion(false, std::nullopt);
                return;
            }
            // The account type 2 set here is the value by which userReLogin chooses the Weibo
            // road.
            self->saveAuthInfo(token, uname, expiresIn, 2);
            self->finishLogin(*reply);
            if (completion)
                completion(true, textAt(*reply, "sFrist"));
        },
        [self, token, expiresIn, uname, completion] {
            self->weiboLoginWithToken(token, expiresIn, uname, completion);
        },
        [completion](const NSErrorPtr& error) {
            if (completion)
                completion(false, error ? error->domain : std::nullopt);
        });
}

void LoginRoads::loginQQWithCompletion(PlatformCompletion completion) {
    loginOrBindQQWithCompletion(std::move(completion), true);
}

void LoginRoads::bindQQWithCompletion(PlatformCompletion completion) {
    loginOrBindQQWithCompletion(std::move(completion), false);
}

void LoginRoads::loginWeiBoWithCompletion(PlatformCompletion completion) {
    loginOrBindWeiBoWithCompletion(std::move(completion), true);
}

void LoginRoads::bindWeiBoWithCompletion(PlatformCompletion completion) {
    loginOrBindWeiBoWithCompletion(std::move(completion), false);
}

// Login and binding share the platform's authorisation and part after it. A login hands the token
// to the app's own service, with the running check made there; a binding goes on to BindQQ without
// looking at loginIndex.
void LoginRoads::loginOrBindQQWithCompletion(PlatformCompletion completion, bool isLogin) {
    auto self = shared_from_this();
    TencentApiManager::defaultManager()->loginByQQWithCompletion(
        [self, completion, isLogin](bool success, const std::optional<std::string>& token,
                                    const std::optional<std::string>& openId,
                                    const std::optional<std::string>& expiry) {
            if (!success) {
                if (completion)
                    completion(false, std::nullopt);
                return;
            }
            if (isLogin) {
                self->checkQQLoginInZuVoSing(token.value_or(""), expiry.value_or(""), openId.value_or(""),
                                             completion);
                return;
            }
            // A binding changes only the QQ fields; the caller saves the record.
            manager().BindQQ(token.value_or(""), openId.value_or(""), expiry.value_or(""));
            TencentApiManager::defaultManager()->fetchNickNameWithCompletion(
                [completion](bool found, const std::optional<std::string>& nickName) {
                    if (found && nickName)
                        manager().setQQNickName(*nickName);
                    // The binding stands without a nickname, so the caller hears success even when
                    // that lookup fails.
                    if (completion)
                        completion(true, std::nullopt);
                });
        });
}

void LoginRoads::loginOrBindWeiBoWithCompletion(PlatformCompletion completion, bool isLogin) {
    auto self = shared_from_this();
    SinaWeiboApiManager::defaultManager()->loginByWeiBoWithCompletion(
        [self, completion, isLogin](bool success, const std::optional<std::string>& token,
                                    const std::optional<std::string>& uid,
                                    const std::optional<std::string>& expiresIn) {
            if (!success) {
                if (completion)
                    completion(false, std::nullopt);
                return;
            }
            if (isLogin) {
                self->checkWeiBoLoginInZuVoSing(token.value_or(""), expiresIn.value_or(""), uid.value_or(""),
                                                completion);
                return;
            }
            // Only the token and expiry are bound; the uid serves just the nickname request below.
            manager().BindWeiBo(token.value_or(""), expiresIn.value_or(""));
            SinaWeiboApiManager::defaultManager()->fetchNickNameWithTocken(
                token.value_or(""), uid.value_or(""),
                [completion](bool found, const std::optional<std::string>& nickName) {
                    if (found && nickName)
                        manager().setWeiBoNickName(*nickName);
                    if (completion)
                        completion(true, std::nullopt);
                });
        });
}

void LoginRoads::userReLogin() {
    auto& login = manager();
    NSDateFormatter day("yyyy-MM-dd");
    auto last = ConfigDBManager::sharedManager()->lastLoginDate();
    // Calendar days are compared, not hours: a login at 23:50 is renewed at 00:10, while one at
    // 00:10 still holds at 23:50 that day. With no stored date the login goes ahead.
    if (last && day.stringFromDate(*last) == day.stringFromDate(NSDate())) {
        fetchRecvChatMessage();
        return;
    }
    login.clearSID();
    VLLOG("重新登录");
    // Runs once the chosen road has ended. A failure posts nothing, so observers of this
    // notification hear only of a successful re-login from here.
    auto relogged = [](bool success) {
        if (!success)
            return;
        auto& manager = LoginManager::defaultManager();
        manager.setIsAnonyUser(false);
        manager.setAnonyUserUID(std::nullopt);
        manager.setAnonyUserSID(std::nullopt);
        NSNotificationCenter::defaultCenter().postNotificationName(kLoginStateChanged,
                                                                   NSNumber::numberWithBool(true));
    };
    auto platformDone = [relogged](bool success, const std::optional<std::string>&) { relogged(success); };
    // value_or hands each road a copy, so loginByZuvoAccount can write the name and password into
    // this same record while its arguments stay intact.
    const auto& info = login.loginDataInfo();
    switch (info.accountType) {
    case 1:
        checkQQLoginInZuVoSing(info.accessToken.value_or(""), info.expirationDate.value_or(""),
                               info.nickName.value_or(""), platformDone);
        break;
    case 2:
        checkWeiBoLoginInZuVoSing(info.accessToken.value_or(""), info.expirationDate.value_or(""),
                                  info.nickName.value_or(""), platformDone);
        break;
    case 3:
        loginByZuvoAccount(info.userName.value_or(""), info.password.value_or(""),
                           [relogged](bool success, const auto&, const auto&) { relogged(success); });
        break;
    // An account type other than 1, 2 or 3 has no road, so no login starts and no notification is
    // posted.
    default:
        break;
    }
}

// Without a chat manager installed, nothing is fetched.
void LoginRoads::fetchRecvChatMessage() {
    // The service hands each message out once: only the chat manager stores
    // what it fetches, counts it unread and announces it, so the fetch goes
    // through it and no reply is left for nobody to keep.
    if (auto chat = VLNeighbours::shared().getChatManager())
        chat->fetchRecvChatMessage();
}
