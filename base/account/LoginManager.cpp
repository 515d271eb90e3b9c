#include "base/account/LoginManager.h"

#include "base/Tools/VLKeyChainItemWrapper.h"
#include "base/Tools/VLLog.h"
#include "base/db/ConfigDBManager.h"
#include "platform/foundation/Json.h"
#include "platform/foundation/NSDateFormatter.h"
#include "platform/foundation/NSNotificationCenter.h"

#include <mutex>
#include <strings.h>

namespace {

std::mutex g_senderMutex;
std::function<void(const std::string&)> g_feedbackSender;
LoginManager::RemainAssetFetcher g_remainAssetFetcher;

constexpr const char* kPasswordKey = "LoginPassword";
constexpr double kSecondsPerDay = 86400;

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
    m_isFetchQCValueSuccess = false;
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
    if (!parsed || !parsed.value->is_object()) {
        VLLOG("数据异常，无法解析");
        return;
    }
    m_info.parseWithDBData(*parsed.value);
    loadPasswordFromKeychain();
}

void LoginManager::saveLoginInfoToDB() {
    ConfigDBManager::sharedManager()->setLoginAccountInfo(platform::Json::dump(m_info.toDictionary()));
    savePasswordToKeychain();
}

void LoginManager::savePasswordToKeychain() {
    std::string password = valueOf(m_info.password);
    auto stored = VLKeyChainItemWrapper::objectForKey(kPasswordKey);
    // Saves come often (every login, logout and trip to the background); the item is written only on a change.
    if (stored && stored->is_string() && stored->get_ref<const std::string&>() == password)
        return;
    if (password.empty() && !stored)
        return;
    VLKeyChainItemWrapper::setObject(password, kPasswordKey);
}

void LoginManager::loadPasswordFromKeychain() {
    auto stored = VLKeyChainItemWrapper::objectForKey(kPasswordKey);
    if (stored && stored->is_string())
        m_info.password = stored->get<std::string>();
}

void LoginManager::saveOtherInfo() {
    const auto& config = ConfigDBManager::sharedManager();
    NSDateFormatter dayFormat("yyyy-MM-dd");
    NSDate now;
    std::string today = dayFormat.stringFromDate(now);
    std::string yesterday = dayFormat.stringFromDate(now.dateByAddingTimeInterval(-kSecondsPerDay));
    auto last = config->lastLoginDate();
    std::string lastDay = last ? dayFormat.stringFromDate(*last) : std::string();
    if (last && lastDay == yesterday)
        config->setContinuousLoginTimes(config->continuousLoginTimes() + 1);
    else if (lastDay != today)
        config->setContinuousLoginTimes(1);
    config->setLastLoginDate(now);
}

int64_t LoginManager::getQCCount() {
    if (!m_isFetchQCValueSuccess)
        fetchRemainQCValue();
    return m_info.qcValueNumber;
}

int64_t LoginManager::getShellCount() {
    if (!m_isFetchQCValueSuccess)
        fetchRemainQCValue();
    return m_info.shellValueNumber;
}

void LoginManager::addQCChangedObserver(const void* owner, BalanceObserver observer) {
    m_info.qcValueNumber.observe(owner, std::move(observer), true);
}

void LoginManager::removeQCChangedObserver(const void* owner) {
    m_info.qcValueNumber.removeObserver(owner);
}

void LoginManager::addShellChangedObserver(const void* owner, BalanceObserver observer) {
    m_info.shellValueNumber.observe(owner, std::move(observer), true);
}

void LoginManager::removeShellChangedObserver(const void* owner) {
    m_info.shellValueNumber.removeObserver(owner);
}

void LoginManager::fetchRemainQCValue() {
    std::string uid = getUID();
    std::string sid = getSID();
    RemainAssetFetcher fetcher;
    {
        std::lock_guard lock(g_senderMutex);
        fetcher = g_remainAssetFetcher;
    }
    if (uid.empty() || sid.empty() || !fetcher)
        return;
    fetcher(uid, sid, [this](const std::optional<nlohmann::json>& reply) { applyRemainAssets(reply); });
}

void LoginManager::setRemainAssetFetcher(RemainAssetFetcher fetcher) {
    std::lock_guard lock(g_senderMutex);
    g_remainAssetFetcher = std::move(fetcher);
}

void LoginManager::applyRemainAssets(const std::optional<nlohmann::json>& reply) {
    if (!reply) {
        VLLOG("获取金币数失败!");
        // Coin observers hear once more that there is nothing.
        if (m_info.qcValueNumber == 0)
            setQCCount(0);
        return;
    }
    const auto& msg = platform::Json::getObject(*reply, "msg");
    auto balance = [&msg](const char* key) {
        int64_t value = platform::Json::getInt64(msg, key);
        return value == -1 ? 0 : value;
    };
    setQCCount(balance("cuse"));
    setShellCount(balance("cubk"));
    m_isFetchQCValueSuccess = true;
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

std::function<void(const std::string& url)>
LoginManager::setLoginErrorFeedbackSender(std::function<void(const std::string& url)> sender) {
    std::lock_guard lock(g_senderMutex);
    std::swap(g_feedbackSender, sender);
    return sender;
}
