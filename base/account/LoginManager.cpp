#include "base/account/LoginManager.h"

#include "base/db/ConfigDBManager.h"
#include "platform/foundation/Json.h"
#include "platform/foundation/NSNotificationCenter.h"

#include <mutex>
#include <strings.h>

namespace {

std::mutex g_senderMutex;
std::function<void(const std::string&)> g_feedbackSender;

std::string valueOf(const std::optional<std::string>& text) {
    return text.value_or(std::string());
}

} // namespace

LoginManager& LoginManager::defaultManager() {
    static auto* manager = new LoginManager;
    return *manager;
}

LoginManager::LoginManager() {
    resetForTesting();
}

void LoginManager::resetForTesting() {
    m_info = LoginDataInfo();
    m_info.onPicChanged = [] {
        NSNotificationCenter::defaultCenter().postNotificationName("vlNotificationLoginUserHeadPicChanged");
    };
    m_isAnonyUser = false;
    m_anonyUserUID.reset();
    m_anonyUserSID.reset();
}

bool LoginManager::isLogin() const {
    return !m_isAnonyUser && !valueOf(m_info.uid).empty() && !valueOf(m_info.sid).empty();
}

std::string LoginManager::getUID() const {
    return valueOf(m_isAnonyUser ? m_anonyUserUID : m_info.uid);
}

std::string LoginManager::getSID() const {
    return valueOf(m_isAnonyUser ? m_anonyUserSID : m_info.sid);
}

std::string LoginManager::getNickName() const {
    return valueOf(m_info.nickName);
}

std::string LoginManager::getUserName() const {
    return valueOf(m_info.name);
}

std::string LoginManager::getRichLevel() const {
    return valueOf(m_info.richLevel);
}

std::string LoginManager::getConstellaion() const {
    return valueOf(m_info.constellaion);
}

std::string LoginManager::getAgeString() const {
    return valueOf(m_info.birthday);
}

std::string LoginManager::getPicUrl() const {
    std::string pic = valueOf(m_info.pic());
    if (pic.size() < 6)
        return pic;
    size_t tail = pic.size() - 5;
    if (strcasecmp(pic.c_str() + tail, "s.jpg") == 0)
        return pic.substr(0, tail) + ".jpg";
    return pic;
}

void LoginManager::setPicUrl(const std::string& url) {
    m_info.setPic(url);
}

void LoginManager::logout() {
    m_info.clear(true);
    m_isAnonyUser = false;
    m_anonyUserUID.reset();
    m_anonyUserSID.reset();
    saveLoginInfoToDB();
}

void LoginManager::clearSID() {
    if (m_isAnonyUser)
        return;
    m_info.sid = std::string();
    saveLoginInfoToDB();
}

void LoginManager::loadLoginInfoFromDB() {
    std::string text = ConfigDBManager::sharedManager()->loginAccountInfo();
    if (text.empty())
        return;
    auto parsed = platform::Json::parse(text);
    if (parsed && parsed.value->is_object())
        m_info.parseWithDBData(*parsed.value);
}

void LoginManager::saveLoginInfoToDB() {
    ConfigDBManager::sharedManager()->setLoginAccountInfo(platform::Json::dump(m_info.toDictionary()));
}

void LoginManager::sendLoginErrorFeedbackWithUrlString(const std::string& url) {
    std::function<void(const std::string&)> sender;
    {
        std::lock_guard lock(g_senderMutex);
        sender = g_feedbackSender;
    }
    if (sender)
        sender(url);
}

void LoginManager::setLoginErrorFeedbackSender(std::function<void(const std::string& url)> sender) {
    std::lock_guard lock(g_senderMutex);
    g_feedbackSender = std::move(sender);
}
