/*
 * Keeps the process's login record in memory and splits it for storage: profile and bindings go to
 * the settings store as JSON, the password and platform tokens to the keychain. The constructor
 * only sets defaults and subscribes to app events, so loadLoginInfoFromDB must be called before a
 * stored login shows. Getters answer from memory, using separate ids for an anonymous user.
 * Logins, balance requests and error feedback go out through function objects and roads installed
 * by other layers, and their replies come back by callback. The mutex covers those installed
 * objects, not the record.
 */
#include "base/account/LoginManager.h"

#include "base/Tools/VLKeyChainItemWrapper.h"
#include "base/Tools/VLLog.h"
#include "base/db/ConfigDBManager.h"
#include "platform/foundation/Json.h"
#include "platform/foundation/NSDateFormatter.h"
#include "platform/foundation/NSNotificationCenter.h"
#include "platform/net/ReachabilityWatcher.h"
#include "platform/ui/UIApplication.h"

#include <mutex>
#include <strings.h>

namespace {

// Guards the sender, the fetcher and the roads below. Each is copied out under the lock and called
// after it, so a callee may install a replacement without deadlock.
std::mutex g_senderMutex;
LoginManager::FeedbackSender g_feedbackSender;
LoginManager::RemainAssetFetcher g_remainAssetFetcher;
std::shared_ptr<ILoginRoads> g_roads;

constexpr const char* kPasswordKey = "LoginPassword";
// The platform tokens sit in the keychain item under their record keys.
constexpr std::pair<const char*, LoginDataInfo::Text LoginDataInfo::*> kTokens[] = {
    {"accessToken", &LoginDataInfo::accessToken},
    {"QQToken", &LoginDataInfo::QQToken},
    {"WeiBoToken", &LoginDataInfo::WeiBoToken}};
constexpr double kSecondsPerDay = 86400;

// Makes "no value" and "empty" the same for callers; the record itself keeps them apart.
std::string valueOf(const std::optional<std::string>& text) {
    return text.value_or(std::string());
}

} // namespace

LoginManager& LoginManager::defaultManager() {
    // Never deleted, so the notification handlers and reply callbacks that capture this stay valid
    // until the process ends.
    static auto* manager = new LoginManager;
    return *manager;
}

LoginManager::LoginManager() {
    resetForTesting();
    observeAppEvents();
}

// The record is saved on the way to the background; coming back, and the
// network returning, start the daily re-login.
void LoginManager::observeAppEvents() {
    auto& center = NSNotificationCenter::defaultCenter();
    center.addObserver(this, UIApplicationDidEnterBackgroundNotification,
                       [this](const NSNotification&) { saveLoginInfoToDB(); });
    center.addObserver(this, UIApplicationWillEnterForegroundNotification,
                       [this](const NSNotification&) { userReLogin(); });
    center.addObserver(
        this, platform::kReachabilityChangedNotification,
        [this](const NSNotification& notification) { networkReachabilityChanged(notification); });
}

// Also serves the constructor as its initialiser. It resets memory only: the settings store, the
// keychain and the installed sender, fetcher and roads are left as they are.
void LoginManager::resetForTesting() {
    m_info = LoginDataInfo();
    // Must follow the assignment above, which replaces the whole record including its callback.
    m_info.onPicChanged = [] {
        NSNotificationCenter::defaultCenter().postNotificationName("vlNotificationLoginUserHeadPicChanged");
    };
    m_isFetchQCValueSuccess = false;
    m_isAnonyUser = false;
    m_anonyUserUID.reset();
    m_anonyUserSID.reset();
    m_loginIndex = -1;
    m_isSendLoginErrorFeedback = true;
}

bool LoginManager::isLogin() const {
    // Both ids are needed, so clearSID alone ends the login while the uid and profile stay
    // readable.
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
    // This is the profile's name, not the record's userName field, which logout keeps.
    return valueOf(m_info.name);
}

std::string LoginManager::getRichLevel() const {
    return valueOf(m_info.richLevel);
}

std::string LoginManager::getConstellaion() const {
    return valueOf(m_info.constellaion);
}

std::string LoginManager::getAgeString() const {
    // Returns the birthday text unchanged; no age is worked out from it.
    return valueOf(m_info.birthday);
}

std::string LoginManager::getPicUrl() const {
    std::string pic = valueOf(m_info.pic());
    // Cuts the "s" before a final ".jpg", in either letter case: "face12s.jpg" gives "face12.jpg".
    // Below six characters there would be no name left in front of the suffix, so "s.jpg" itself
    // comes back whole, while "as.jpg" gives "a.jpg".
    if (pic.size() < 6)
        return pic;
    size_t tail = pic.size() - 5;
    if (strcasecmp(pic.c_str() + tail, "s.jpg") == 0)
        return pic.substr(0, tail) + ".jpg";
    return pic;
}

void LoginManager::setPicUrl(const std::string& url) {
    // Goes through setPic so that the head-picture notification is posted; the new address is
    // stored only with the next save.
    m_info.setPic(url);
}

void LoginManager::logout() {
    // Keeps userName and password. The tokens are emptied, so the save below removes them from the
    // keychain as well.
    m_info.clear(true);
    m_isAnonyUser = false;
    m_anonyUserUID.reset();
    m_anonyUserSID.reset();
    saveLoginInfoToDB();
}

void LoginManager::clearSID() {
    // An anonymous user's session id is held apart from the record, so there is nothing to clear
    // or save here.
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
    // Has to come after the parse, which takes the value from a QQ or Weibo token missing in the
    // record; the keychain then fills it in.
    loadSecretsFromKeychain(*parsed.value);
    // A record stored before the tokens moved to the keychain is rewritten without them.
    for (const auto& [key, field] : kTokens)
        if (parsed.value->contains(key)) {
            // One save moves all the tokens to the keychain and drops them from the stored record,
            // so the first one found is enough.
            saveLoginInfoToDB();
            break;
        }
}

void LoginManager::saveLoginInfoToDB() {
    nlohmann::json stored = m_info.toDictionary();
    // toDictionary includes the tokens, so they are taken out here before the text reaches the
    // settings store.
    for (const auto& [key, field] : kTokens)
        stored.erase(key);
    ConfigDBManager::sharedManager()->setLoginAccountInfo(platform::Json::dump(stored));
    saveSecretsToKeychain();
}

void LoginManager::saveSecretsToKeychain() {
    auto stored = VLKeyChainItemWrapper::queryDataDic();
    // Starts from the item as stored, so entries under other keys survive the rewrite. Something
    // stored that is no object is replaced by a fresh one.
    nlohmann::json item = stored && stored->is_object() ? *stored : nlohmann::json::object();
    std::string password = valueOf(m_info.password);
    // A password once stored stays as a (possibly empty) text; none is added for an empty one.
    if (!password.empty() || item.contains(kPasswordKey))
        item[kPasswordKey] = password;
    for (const auto& [key, field] : kTokens) {
        std::string token = valueOf(m_info.*field);
        // Removing the key, not storing an empty text, keeps a cleared token from returning at the
        // next load.
        if (token.empty())
            item.erase(key);
        else
            item[key] = token;
    }
    // Saves come often (every login, logout and trip to the background); the item is written only on a
    // change.
    if (stored ? *stored == item : item.empty())
        return;
    VLKeyChainItemWrapper::writeKeysChainWithDictionary(item);
}

// Call after parseWithDBData with the same record. Whatever the keychain lacks, or holds as
// something other than a string, leaves the field in m_info as it is.
void LoginManager::loadSecretsFromKeychain(const nlohmann::json& storedRecord) {
    auto item = VLKeyChainItemWrapper::queryDataDic();
    if (!item || !item->is_object())
        return;
    auto textAt = [&item](const char* key) -> std::optional<std::string> {
        auto found = item->find(key);
        if (found == item->end() || !found->is_string())
            return std::nullopt;
        return found->get<std::string>();
    };
    if (auto password = textAt(kPasswordKey))
        m_info.password = *password;
    // A token still in the settings store is newer than the keychain's.
    for (const auto& [key, field] : kTokens)
        if (!storedRecord.contains(key))
            if (auto token = textAt(key))
                m_info.*field = *token;
}

void LoginManager::saveOtherInfo() {
    const auto& config = ConfigDBManager::sharedManager();
    NSDateFormatter dayFormat("yyyy-MM-dd");
    NSDate now;
    std::string today = dayFormat.stringFromDate(now);
    std::string yesterday = dayFormat.stringFromDate(now.dateByAddingTimeInterval(-kSecondsPerDay));
    // The last date is read before it is overwritten below. Calendar days are compared, not
    // elapsed hours, so 23:50 and then 00:10 count as two days running. With 4 stored, a last
    // login yesterday gives 5, one earlier today leaves 4, and an older or missing one gives 1.
    auto last = config->lastLoginDate();
    std::string lastDay = last ? dayFormat.stringFromDate(*last) : std::string();
    if (last && lastDay == yesterday)
        config->setContinuousLoginTimes(config->continuousLoginTimes() + 1);
    else if (lastDay != today)
        config->setContinuousLoginTimes(1);
    config->setLastLoginDate(now);
}

int64_t LoginManager::getQCCount() {
    // Returns the balance held now. The reply may arrive after the return, so a caller that needs
    // the fresh number should observe it. Until one fetch has succeeded, each call starts another
    // request.
    if (!m_isFetchQCValueSuccess)
        fetchRemainQCValue();
    return m_info.qcValueNumber;
}

int64_t LoginManager::getShellCount() {
    if (!m_isFetchQCValueSuccess)
        fetchRemainQCValue();
    return m_info.shellValueNumber;
}

// The owner pointer is the key for removal: pass the same one to removeQCChangedObserver.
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
    // Without ids or an installed fetcher nothing is sent and no observer is told.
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
        // A balance of -1 in the reply is shown as 0; other numbers pass unchanged, so 250 stays
        // 250.
        return value == -1 ? 0 : value;
    };
    setQCCount(balance("cuse"));
    setShellCount(balance("cubk"));
    // One flag covers both balances, since a single reply carries them; set here, it stops the
    // getters from asking again.
    m_isFetchQCValueSuccess = true;
}

void LoginManager::sendLoginErrorFeedbackWithUrlString(const std::string& url) {
    FeedbackSender sender;
    {
        std::lock_guard lock(g_senderMutex);
        sender = g_feedbackSender;
    }
    if (!sender)
        return;
    sender(url, [this](const std::optional<nlohmann::json>& reply) {
        if (reply)
            m_isSendLoginErrorFeedback = platform::Json::getBool(*reply, "continue_send_log", false);
    });
}

LoginManager::FeedbackSender LoginManager::setLoginErrorFeedbackSender(FeedbackSender sender) {
    std::lock_guard lock(g_senderMutex);
    // The swap hands the previous sender back, so a caller can put it in place again later.
    std::swap(g_feedbackSender, sender);
    return sender;
}

bool LoginManager::isFirstTimeLogin() const {
    // The first-login mark counts only for account types 1 and 2; any other type answers false
    // even when isFirst is set.
    return (m_info.accountType == 1 || m_info.accountType == 2) && m_info.isFirst;
}

bool LoginManager::isBindQQ() const {
    return !valueOf(m_info.QQToken).empty();
}

bool LoginManager::isBindWeiBo() const {
    return !valueOf(m_info.WeiBoToken).empty();
}

// Emptying the token is what makes isBindQQ answer false. The open id and nickname remain, and the
// change is in memory only until the next save.
void LoginManager::clearBindQQ() {
    m_info.QQToken = m_info.QQExpirationDate = std::string();
}

void LoginManager::clearBindWeiBo() {
    m_info.WeiBoToken = m_info.WeiBoExpirationDate = std::string();
}

// Does not touch QQNickName and does not save; the caller has to see to both.
void LoginManager::BindQQ(const std::string& token, const std::string& openID,
                          const std::string& expirationDate) {
    m_info.QQToken = token;
    m_info.QQOpenID = openID;
    m_info.QQExpirationDate = expirationDate;
}

void LoginManager::BindWeiBo(const std::string& token, const std::string& expirationDate) {
    m_info.WeiBoToken = token;
    m_info.WeiBoExpirationDate = expirationDate;
}

std::string LoginManager::getQQNickName() const {
    return valueOf(m_info.QQNickName);
}

std::string LoginManager::getWeiBoNickName() const {
    return valueOf(m_info.WeiBoNickName);
}

void LoginManager::setLoginRoads(std::shared_ptr<ILoginRoads> roads) {
    std::lock_guard lock(g_senderMutex);
    g_roads = std::move(roads);
}

std::shared_ptr<ILoginRoads> LoginManager::loginRoads() {
    std::lock_guard lock(g_senderMutex);
    // Returns a shared copy, so roads in use stay alive for that call even if others are installed
    // meanwhile.
    return g_roads;
}

namespace {

// The installed roads, or a log line saying that nothing can log in.
std::shared_ptr<ILoginRoads> roadsFor(const char* operation) {
    auto roads = LoginManager::loginRoads();
    if (!roads)
        VLLOG("没有登录通道, %s 未执行", operation);
    return roads;
}

} // namespace

// As with the other forwarding methods below, when no roads are installed the completion is
// dropped without being called, so a caller must not depend on it to end a waiting state.
void LoginManager::loginByZuvoAccount(const std::string& name, const std::string& password,
                                      ILoginRoads::ZuvoCompletion completion) {
    if (auto roads = roadsFor("loginByZuvoAccount"))
        roads->loginByZuvoAccount(name, password, std::move(completion));
}

void LoginManager::loginQQWithCompletion(ILoginRoads::PlatformCompletion completion) {
    if (auto roads = roadsFor("loginQQWithCompletion"))
        roads->loginQQWithCompletion(std::move(completion));
}

void LoginManager::bindQQWithCompletion(ILoginRoads::PlatformCompletion completion) {
    if (auto roads = roadsFor("bindQQWithCompletion"))
        roads->bindQQWithCompletion(std::move(completion));
}

void LoginManager::loginWeiBoWithCompletion(ILoginRoads::PlatformCompletion completion) {
    if (auto roads = roadsFor("loginWeiBoWithCompletion"))
        roads->loginWeiBoWithCompletion(std::move(completion));
}

void LoginManager::bindWeiBoWithCompletion(ILoginRoads::PlatformCompletion completion) {
    if (auto roads = roadsFor("bindWeiBoWithCompletion"))
        roads->bindWeiBoWithCompletion(std::move(completion));
}

void LoginManager::checkQQLoginInZuVoSing(const std::string& token, const std::string& expiresIn,
                                          const std::string& uname,
                                          ILoginRoads::PlatformCompletion completion) {
    if (auto roads = roadsFor("checkQQLoginInZuVoSing"))
        roads->checkQQLoginInZuVoSing(token, expiresIn, uname, std::move(completion));
}

void LoginManager::checkWeiBoLoginInZuVoSing(const std::string& token, const std::string& expiresIn,
                                             const std::string& uname,
                                             ILoginRoads::PlatformCompletion completion) {
    if (auto roads = roadsFor("checkWeiBoLoginInZuVoSing"))
        roads->checkWeiBoLoginInZuVoSing(token, expiresIn, uname, std::move(completion));
}

// Runs at each return to the foreground and each report of a reachable network. No once-a-day
// check is made here; the call is passed straight to the roads.
void LoginManager::userReLogin() {
    if (auto roads = roadsFor("userReLogin"))
        roads->userReLogin();
}

void LoginManager::networkReachabilityChanged(const NSNotification& notification) {
    // The cast does not check the type, so whoever posts this notification must set a
    // ReachabilityWatcher, or nothing, as its object. A lost network is ignored.
    auto watcher = std::static_pointer_cast<platform::ReachabilityWatcher>(notification.object);
    if (watcher && watcher->isReachable())
        userReLogin();
}
