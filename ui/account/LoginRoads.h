#pragma once

#include "base/account/ILoginRoads.h"
#include "platform/foundation/NSError.h"

#include <nlohmann/json.hpp>

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

// The roads that log the user in to the app's login service and keep the
// login alive: own account, QQ and Weibo (after the platform's
// authorisation), the bindings of a QQ or Weibo account, and the daily
// re-login. Every road tries the login service's bases in turn, one attempt
// at a time, and only one login runs at a time (the manager's loginIndex).
// A login asked for while another runs is never left waiting: the same own
// account joins the running login and hears its outcome; anything else is
// refused at once. Installed on the login manager at start. Main thread.
class LoginRoads : public ILoginRoads, public std::enable_shared_from_this<LoginRoads> {
public:
    static constexpr int kLoginKind = 74;
    static constexpr const char* kWrongPassword = "用户名或密码错误,请重新输入";
    static constexpr const char* kTimedOut = "请求超时，请重试";
    static constexpr const char* kLoginRunning = "正在登录中，请稍后再试";
    static constexpr const char* kLoginStateChanged = "vlNotificationLoginStateChanged";

    void loginByZuvoAccount(const std::string& name, const std::string& password,
                            ZuvoCompletion completion) override;
    void loginQQWithCompletion(PlatformCompletion completion) override;
    void bindQQWithCompletion(PlatformCompletion completion) override;
    void loginWeiBoWithCompletion(PlatformCompletion completion) override;
    void bindWeiBoWithCompletion(PlatformCompletion completion) override;
    void checkQQLoginInZuVoSing(const std::string& token, const std::string& expiresIn,
                                const std::string& uname, PlatformCompletion completion) override;
    void checkWeiBoLoginInZuVoSing(const std::string& token, const std::string& expiresIn,
                                   const std::string& uname, PlatformCompletion completion) override;
    void userReLogin() override;

    // One attempt of each road; a failed attempt runs the next itself.
    void loginWithZuvoAccount(const std::string& name, const std::string& password,
                              ZuvoCompletion completion);
    void qqLoginWithTotken(const std::string& token, const std::string& expiresIn, int64_t seconds,
                           const std::string& uname, PlatformCompletion completion);
    void weiboLoginWithToken(const std::string& token, const std::string& expiresIn, const std::string& uname,
                             PlatformCompletion completion);

    void loginOrBindQQWithCompletion(PlatformCompletion completion, bool isLogin);
    void loginOrBindWeiBoWithCompletion(PlatformCompletion completion, bool isLogin);
    // Records a platform login: token, platform user, expiry and account type (1 QQ, 2 Weibo).
    void saveAuthInfo(const std::string& token, const std::string& openId, const std::string& expirationDate,
                      int64_t type);
    void parseResponseData(const nlohmann::json& reply);

private:
    using Retry = std::function<void()>;
    using GiveUp = std::function<void(const NSErrorPtr& error)>;

    // Starts the next attempt: false when none is left (loginIndex back to -1).
    bool beginAttempt(std::string* base);
    // Sends one attempt's URL; a reply ends the road, a failure reports the
    // URL and tries the next base or gives up.
    void sendAttempt(const std::string& url, std::function<void(const nlohmann::json* reply)> replied,
                     Retry retry, GiveUp giveUp);
    // The road's common end after a reply with "result" "succ".
    void finishLogin(const nlohmann::json& reply);
    static bool isSuccess(const nlohmann::json* reply);
    static bool loginRunning();
    // Whether a login for this own account is the one under way.
    bool runningFor(const std::string& name, const std::string& password) const;
    // The completion of the own-account login that starts now, which also
    // tells the requests that joined it.
    ZuvoCompletion ownRoadEnd(ZuvoCompletion completion, const std::string& name, const std::string& password);
    static void refreshServers();
    // The chat manager fetches the messages received since the last fetch.
    static void fetchRecvChatMessage();

    // The own-account login under way (name, password) and the requests for
    // the same account that wait for its end.
    std::optional<std::pair<std::string, std::string>> m_ownRoad;
    std::vector<ZuvoCompletion> m_joined;
};
