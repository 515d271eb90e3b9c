#pragma once

#include "platform/foundation/Observable.h"

#include <nlohmann/json.hpp>

#include <cstdint>
#include <functional>
#include <optional>
#include <string>

// The one record of the logged-in account: identity and profile texts as the
// login server sent them, how the user logged in, the platform bindings and
// the balances. A text the last reply lacked has no value until clear().
// Main thread.
class LoginDataInfo {
public:
    using Text = std::optional<std::string>;

    LoginDataInfo();

    // Applies a login reply of the server.
    void parseWithResponseData(const nlohmann::json& dic);
    // Applies the stored object that toDictionary() wrote.
    void parseWithDBData(const nlohmann::json& dic);
    // The stored object. It never holds isFirst, the shell balance or the
    // password: the password belongs in the keychain, never in the settings
    // store (LoginManager keeps it there).
    nlohmann::json toDictionary() const;
    void clear(bool keepCredentials);

    // Every change of pic goes through here, so its observer sees each one.
    void setPic(Text value);
    const Text& pic() const { return m_pic; }
    std::function<void()> onPicChanged;

    bool isFirst = false;
    int64_t accountType = 0;
    Text uid, sid, name, nickName, richLevel, hotLevel, gender, address, familyID, constellaion, birthday,
        signature, lev, vip_lev, vip_type, dcinfo, vip_expire, next_avail_date, mp3, ape, mkv, multi_dev,
        multi_devir;
    // Watched balances: every write tells their observers.
    Observable<int64_t> qcValueNumber;
    Observable<int64_t> shellValueNumber;
    Text accessToken, openId, expirationDate, userName, password;
    Text QQToken, QQOpenID, QQExpirationDate, QQNickName, WeiBoToken, WeiBoExpirationDate, WeiBoNickName;

private:
    Text m_pic;
};
