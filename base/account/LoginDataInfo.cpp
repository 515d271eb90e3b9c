/*
 * Maps the account record to and from JSON through tables that pair a key with a member, so that
 * parsing, storing and clearing walk the same fields. A server reply replaces the profile texts
 * and leaves credentials and bindings alone; a stored record goes through that same step first and
 * then fills in the rest. Clearing sets texts to empty, while parsing can leave them without a
 * value. Picture changes are announced through setPic, balance changes through the observables.
 */
#include "base/account/LoginDataInfo.h"

#include "platform/foundation/Json.h"

#include <array>
#include <utility>

namespace {

using Text = LoginDataInfo::Text;

// The profile texts of a login reply, by key; "pic" and "FAMILYID" are handled on their own.
std::array<std::pair<const char*, Text LoginDataInfo::*>, 22> profileTexts() {
    // The array size must grow with the list. With too few entries it still compiles, but the rest
    // hold a null key and a null member pointer, which the loops would use.
    return {{{"uid", &LoginDataInfo::uid},
             {"sid", &LoginDataInfo::sid},
             {"name", &LoginDataInfo::name},
             {"nickName", &LoginDataInfo::nickName},
             {"richLevel", &LoginDataInfo::richLevel},
             {"hotLevel", &LoginDataInfo::hotLevel},
             {"gender", &LoginDataInfo::gender},
             {"address", &LoginDataInfo::address},
             {"constellaion", &LoginDataInfo::constellaion},
             {"birthday", &LoginDataInfo::birthday},
             {"signature", &LoginDataInfo::signature},
             {"lev", &LoginDataInfo::lev},
             {"vip_lev", &LoginDataInfo::vip_lev},
             {"vip_type", &LoginDataInfo::vip_type},
             {"dcinfo", &LoginDataInfo::dcinfo},
             {"vip_expire", &LoginDataInfo::vip_expire},
             {"next_avail_date", &LoginDataInfo::next_avail_date},
             {"mp3", &LoginDataInfo::mp3},
             {"ape", &LoginDataInfo::ape},
             {"mkv", &LoginDataInfo::mkv},
             {"multi_dev", &LoginDataInfo::multi_dev},
             {"multi_devir", &LoginDataInfo::multi_devir}}};
}

// parseWithDBData overwrites these only when the record has them, so an accessToken already in
// memory survives a record stored without it. The bindings, in contrast, lose their value when
// their key is absent.
std::array<std::pair<const char*, Text LoginDataInfo::*>, 4> keptWhenAbsent() {
    return {{{"accessToken", &LoginDataInfo::accessToken},
             {"openId", &LoginDataInfo::openId},
             {"expirationDate", &LoginDataInfo::expirationDate},
             {"userName", &LoginDataInfo::userName}}};
}

std::array<std::pair<const char*, Text LoginDataInfo::*>, 7> bindings() {
    return {{{"QQToken", &LoginDataInfo::QQToken},
             {"QQExpirationDate", &LoginDataInfo::QQExpirationDate},
             {"QQOpenID", &LoginDataInfo::QQOpenID},
             {"QQNickName", &LoginDataInfo::QQNickName},
             {"WeiBoToken", &LoginDataInfo::WeiBoToken},
             {"WeiBoNickName", &LoginDataInfo::WeiBoNickName},
             {"WeiBoExpirationDate", &LoginDataInfo::WeiBoExpirationDate}}};
}

Text textAt(const nlohmann::json& dic, const char* key) {
    // A reply that is no object reads like one without keys: the profile texts lose their values
    // and familyID becomes "0".
    const nlohmann::json* value = dic.is_object() ? platform::Json::find(dic, key) : nullptr;
    if (!value || value->is_null())
        return std::nullopt;
    return platform::Json::stringValue(*value);
}

void putText(nlohmann::json& dic, const char* key, const Text& value) {
    // A text without a value gets no key but an empty one is written as "", so the difference
    // survives a store and load.
    if (value)
        dic[key] = *value;
}

} // namespace

LoginDataInfo::LoginDataInfo() {
    clear(false);
}

void LoginDataInfo::parseWithResponseData(const nlohmann::json& dic) {
    for (const auto& [key, field] : profileTexts())
        this->*field = textAt(dic, key);
    // The picture observer runs inside this call, when the other profile texts are new but
    // familyID and isFirst are still the old ones.
    setPic(textAt(dic, "pic"));
    familyID = textAt(dic, "FAMILYID");
    if (!familyID)
        familyID = "0";
    // An absent or empty "isFrist" keeps the earlier answer; otherwise 1 gives true and 0 gives
    // false. toDictionary never writes this key, so loading its record leaves isFirst alone.
    Text first = textAt(dic, "isFrist");
    if (first && !first->empty())
        isFirst = platform::Json::getInt64(dic, "isFrist") > 0;
}

void LoginDataInfo::parseWithDBData(const nlohmann::json& dic) {
    parseWithResponseData(dic);
    if (dic.is_object() && dic.contains("kQCNumber"))
        qcValueNumber = platform::Json::getInt64(dic, "kQCNumber");
    accountType = platform::Json::getInt64(dic, "AccountType");
    for (const auto& [key, field] : keptWhenAbsent())
        if (Text value = textAt(dic, key))
            this->*field = value;
    for (const auto& [key, field] : bindings())
        this->*field = textAt(dic, key);
}

// The tokens are included here; LoginManager takes them out before the record reaches the settings
// store.
nlohmann::json LoginDataInfo::toDictionary() const {
    nlohmann::json dic = nlohmann::json::object();
    dic["AccountType"] = accountType;
    for (const auto& [key, field] : profileTexts())
        putText(dic, key, this->*field);
    putText(dic, "pic", m_pic);
    putText(dic, "FAMILYID", familyID);
    dic["kQCNumber"] = qcValueNumber.get();
    for (const auto& [key, field] : keptWhenAbsent())
        putText(dic, key, this->*field);
    for (const auto& [key, field] : bindings())
        putText(dic, key, this->*field);
    return dic;
}

void LoginDataInfo::clear(bool keepCredentials) {
    accountType = 0;
    for (const auto& [key, field] : profileTexts())
        this->*field = std::string();
    setPic(std::string());
    familyID = "0";
    isFirst = false;
    qcValueNumber = 0;
    shellValueNumber = 0;
    accessToken = openId = expirationDate = std::string();
    // Only userName and password can be kept; the tokens, openId and the bindings go in either
    // case.
    if (!keepCredentials)
        userName = password = std::string();
    for (const auto& [key, field] : bindings())
        this->*field = std::string();
}

void LoginDataInfo::setPic(Text value) {
    m_pic = std::move(value);
    // Runs after the new value is in place, and also when it equals the old one.
    if (onPicChanged)
        onPicChanged();
}
