#pragma once

#include "base/account/LoginDataInfo.h"

#include <cstdint>
#include <functional>
#include <optional>
#include <string>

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

    void loadLoginInfoFromDB();
    void saveLoginInfoToDB();

    // Reports a URL that met an expired login to the log collector, through
    // the sender the request layer installs.
    void sendLoginErrorFeedbackWithUrlString(const std::string& url);
    // Returns the sender it replaces, so that a test can put it back.
    static std::function<void(const std::string& url)>
    setLoginErrorFeedbackSender(std::function<void(const std::string& url)> sender);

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
    using RemainAssetFetcher = std::function<void(const std::string& uid, const std::string& sid,
                                                  std::function<void(const std::optional<nlohmann::json>& reply)>)>;
    static void setRemainAssetFetcher(RemainAssetFetcher fetcher);
    bool isFetchQCValueSuccess() const { return m_isFetchQCValueSuccess; }

    bool isAnonyUser() const { return m_isAnonyUser; }
    void setIsAnonyUser(bool isGuest) { m_isAnonyUser = isGuest; }
    const std::optional<std::string>& anonyUserUID() const { return m_anonyUserUID; }
    void setAnonyUserUID(std::optional<std::string> uid) { m_anonyUserUID = std::move(uid); }
    void setAnonyUserSID(std::optional<std::string> sid) { m_anonyUserSID = std::move(sid); }

    // A fresh record, no guest, no balance fetched; the stores are left as they are.
    void resetForTesting();

private:
    LoginManager();

    void applyRemainAssets(const std::optional<nlohmann::json>& reply);
    // The typed password lives in the app's keychain item, never in the settings store.
    void savePasswordToKeychain();
    void loadPasswordFromKeychain();

    LoginDataInfo m_info;
    bool m_isFetchQCValueSuccess = false;
    bool m_isAnonyUser = false;
    std::optional<std::string> m_anonyUserUID;
    std::optional<std::string> m_anonyUserSID;
};
