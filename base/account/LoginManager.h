#pragma once

#include "base/account/ILoginRoads.h"
#include "base/account/LoginDataInfo.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

struct NSNotification;

// The process-wide keeper of the logged-in user: every layer asks it who the
// user is at the moment it builds a request. It owns the login record and
// keeps it in the settings store, and holds the live-room guest identity,
// which answers for the user while the guest flag is set. Main thread.
class LoginManager {
public:
    static LoginManager& defaultManager();

    LoginDataInfo& loginDataInfo() { return m_info; }

    bool isLogin() const;
    std::string getUID() const;
    std::string getSID() const;
    std::string getNickName() const;
    std::string getUserName() const;
    std::string getRichLevel() const;
    std::string getConstellaion() const;
    std::string getAgeString() const;
    // The large avatar: a trailing "s.jpg" (any case) becomes ".jpg".
    std::string getPicUrl() const;
    void setPicUrl(const std::string& url);

    // Ends the login; keeps only the typed account name and password.
    void logout();
    void clearSID();
    void setAccountType(int64_t type) { m_info.accountType = type; }
    // The server's first-login mark, for QQ and Weibo logins only.
    bool isFirstTimeLogin() const;

    // The QQ and Weibo bindings of the record; nothing here saves it.
    bool isBindQQ() const;
    bool isBindWeiBo() const;
    void clearBindQQ();
    void clearBindWeiBo();
    void BindQQ(const std::string& token, const std::string& openID, const std::string& expirationDate);
    void BindWeiBo(const std::string& token, const std::string& expirationDate);
    void setQQNickName(const std::string& nickName) { m_info.QQNickName = nickName; }
    void setWeiBoNickName(const std::string& nickName) { m_info.WeiBoNickName = nickName; }
    std::string getQQNickName() const;
    std::string getWeiBoNickName() const;

    // The roads that send requests or open the platforms live in the
    // screens' layer; the one installed here serves them. With none
    // installed, each logs a line and does nothing.
    static void setLoginRoads(std::shared_ptr<ILoginRoads> roads);
    static std::shared_ptr<ILoginRoads> loginRoads();
    void loginByZuvoAccount(const std::string& name, const std::string& password,
                            ILoginRoads::ZuvoCompletion completion);
    void loginQQWithCompletion(ILoginRoads::PlatformCompletion completion);
    void bindQQWithCompletion(ILoginRoads::PlatformCompletion completion);
    void loginWeiBoWithCompletion(ILoginRoads::PlatformCompletion completion);
    void bindWeiBoWithCompletion(ILoginRoads::PlatformCompletion completion);
    void checkQQLoginInZuVoSing(const std::string& token, const std::string& expiresIn,
                                const std::string& uname, ILoginRoads::PlatformCompletion completion);
    void checkWeiBoLoginInZuVoSing(const std::string& token, const std::string& expiresIn,
                                   const std::string& uname, ILoginRoads::PlatformCompletion completion);
    void userReLogin();
    // The network came back: log in again.
    void networkReachabilityChanged(const NSNotification& notification);

    // The login service's bases, tried in turn, and the attempt under way (-1: none).
    const std::vector<std::string>& loginServers() const { return m_loginServers; }
    void setLoginServers(std::vector<std::string> servers) { m_loginServers = std::move(servers); }
    int64_t loginIndex() const { return m_loginIndex; }
    void setLoginIndex(int64_t index) { m_loginIndex = index; }

    void loadLoginInfoFromDB();
    void saveLoginInfoToDB();

    // Reports a failed URL to the log collector, through the sender the
    // request layer installs. The collector's reply says whether to go on
    // reporting ("continue_send_log"), which isSendLoginErrorFeedback keeps.
    void sendLoginErrorFeedbackWithUrlString(const std::string& url);
    // The sender hands the collector's reply (none when the report failed) to onReply.
    using FeedbackReply = std::function<void(const std::optional<nlohmann::json>& reply)>;
    using FeedbackSender = std::function<void(const std::string& url, FeedbackReply onReply)>;
    // Returns the sender it replaces, so that a test can put it back.
    static FeedbackSender setLoginErrorFeedbackSender(FeedbackSender sender);
    bool isSendLoginErrorFeedback() const { return m_isSendLoginErrorFeedback; }
    void setIsSendLoginErrorFeedback(bool send) { m_isSendLoginErrorFeedback = send; }

    // Updates the last login date and the count of consecutive login days;
    // run after every successful login.
    void saveOtherInfo();

    // The balances. The getters first start a balance query (without waiting
    // for it) until one has succeeded in this run.
    int64_t getQCCount();
    int64_t getShellCount();
    int64_t qcCount() const { return m_info.qcValueNumber; }
    int64_t shellCount() const { return m_info.shellValueNumber; }
    void setQCCount(int64_t count) { m_info.qcValueNumber = count; }
    void addQCCount(int64_t count) { m_info.qcValueNumber = m_info.qcValueNumber + count; }
    void subQCCount(int64_t count) { m_info.qcValueNumber = m_info.qcValueNumber - count; }
    void setShellCount(int64_t count) { m_info.shellValueNumber = count; }
    void addShellCount(int64_t count) { m_info.shellValueNumber = m_info.shellValueNumber + count; }
    void subShellCount(int64_t count) { m_info.shellValueNumber = m_info.shellValueNumber - count; }
    // The observer is called at once with the current balance, then after every write.
    using BalanceObserver = Observable<int64_t>::Handler;
    void addQCChangedObserver(const void* owner, BalanceObserver observer);
    void removeQCChangedObserver(const void* owner);
    void addShellChangedObserver(const void* owner, BalanceObserver observer);
    void removeShellChangedObserver(const void* owner);

    // Asks the service for both balances. The request lives in the request
    // layer, which installs it here: it gets the user and session ids and
    // answers with the reply, or with nothing on failure.
    void fetchRemainQCValue();
    using RemainAssetFetcher =
        std::function<void(const std::string& uid, const std::string& sid,
                           std::function<void(const std::optional<nlohmann::json>& reply)>)>;
    static void setRemainAssetFetcher(RemainAssetFetcher fetcher);
    bool isFetchQCValueSuccess() const { return m_isFetchQCValueSuccess; }

    bool isAnonyUser() const { return m_isAnonyUser; }
    void setIsAnonyUser(bool isGuest) { m_isAnonyUser = isGuest; }
    const std::optional<std::string>& anonyUserUID() const { return m_anonyUserUID; }
    void setAnonyUserUID(std::optional<std::string> uid) { m_anonyUserUID = std::move(uid); }
    void setAnonyUserSID(std::optional<std::string> sid) { m_anonyUserSID = std::move(sid); }

    // A fresh record, no guest, no balance fetched, no login running, reports
    // on; the stores and the installed roads are left as they are.
    void resetForTesting();

private:
    LoginManager();
    void observeAppEvents();

    void applyRemainAssets(const std::optional<nlohmann::json>& reply);
    // The typed password and the platform tokens live in the app's keychain
    // item, never in the settings store.
    void saveSecretsToKeychain();
    void loadSecretsFromKeychain(const nlohmann::json& stored);

    LoginDataInfo m_info;
    bool m_isFetchQCValueSuccess = false;
    bool m_isAnonyUser = false;
    std::optional<std::string> m_anonyUserUID;
    std::optional<std::string> m_anonyUserSID;
    std::vector<std::string> m_loginServers;
    int64_t m_loginIndex = -1;
    bool m_isSendLoginErrorFeedback = true;
};
