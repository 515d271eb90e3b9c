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
    static void setLoginErrorFeedbackSender(std::function<void(const std::string& url)> sender);

    int64_t qcCount() const { return m_info.qcValueNumber; }
    int64_t shellCount() const { return m_info.shellValueNumber; }
    void setQCCount(int64_t count) { m_info.qcValueNumber = count; }
    void addQCCount(int64_t count) { m_info.qcValueNumber += count; }
    void subQCCount(int64_t count) { m_info.qcValueNumber -= count; }
    void setShellCount(int64_t count) { m_info.shellValueNumber = count; }
    void addShellCount(int64_t count) { m_info.shellValueNumber += count; }
    void subShellCount(int64_t count) { m_info.shellValueNumber -= count; }

    bool isAnonyUser() const { return m_isAnonyUser; }
    void setIsAnonyUser(bool isGuest) { m_isAnonyUser = isGuest; }
    const std::optional<std::string>& anonyUserUID() const { return m_anonyUserUID; }
    void setAnonyUserUID(std::optional<std::string> uid) { m_anonyUserUID = std::move(uid); }
    void setAnonyUserSID(std::optional<std::string> sid) { m_anonyUserSID = std::move(sid); }

    // A fresh record, no guest; the settings store is left as it is.
    void resetForTesting();

private:
    LoginManager();

    LoginDataInfo m_info;
    bool m_isAnonyUser = false;
    std::optional<std::string> m_anonyUserUID;
    std::optional<std::string> m_anonyUserSID;
};
