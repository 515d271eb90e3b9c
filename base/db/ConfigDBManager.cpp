/*
 * Keeps the app's settings as key and value texts in a single table, with typed accessors built on
 * a few text primitives. Writes turn flags into "1" or "0" and integers into decimal text, and
 * reads parse the text back; a missing row reads as "". Every statement runs inside the
 * DBManager's inDatabase. Stores come from managerFor, which shares one live store per DBManager,
 * and making a store creates the table and resets two tip flags.
 */
#include "base/db/ConfigDBManager.h"

#include "base/Tools/VLGlobalFunc.h"
#include "base/Tools/VLLog.h"
#include "base/category/NSJSONSerialization.h"

#include "platform/foundation/NSDateFormatter.h"
#include "platform/foundation/Readings.h"
#include "platform/system/NSBundle.h"

#include <cstdio>
#include <cstdlib>
#include <map>
#include <mutex>

namespace {

// Harmless at every start, because an existing table keeps its rows. The primary key allows one
// row per key, which insertItem keeps to by updating a row that is already there.
constexpr const char* kCreateConfigTable =
    "CREATE TABLE IF NOT EXISTS config (key        CHAR(256) PRIMARY KEY,value      "
    "CHAR(512))";
constexpr const char* kClearConfigTable = "DELETE FROM config";
constexpr const char* kDropConfigTable = "DROP TABLE config";
constexpr const char* kSelectValue = "SELECT value FROM config WHERE key = ?";
constexpr const char* kUpdateValue = "UPDATE config SET value = ? WHERE key = ?";
constexpr const char* kInsertValue = "INSERT INTO config (key, value) VALUES (?,?)";
constexpr const char* kDeleteValue = "DELETE FROM config WHERE key = ?";

// The keys are part of the stored data, odd spellings included. Changing one leaves the old row
// unreachable, and its setting reads as never stored.
constexpr const char* kAllowAllChat = "kDBConfigAllowAllChat";
constexpr const char* kPlayVideoSetting = "kDBConfigPlayVideoSetting";
constexpr const char* kIsNotFirstTimeRun = "kDBConfigIsNotFirstTimeRun";
constexpr const char* kNewUserLastStartDate = "kDBConfigNewUserLastStartDate";
constexpr const char* kIsNewUser = "kDBConfigIsNewUser";
constexpr const char* kShareAlreadReward = "kDBConfigShareAlreadReward";
constexpr const char* kLoginAccountInfo = "kDBConfigLoginAccountInfo";
constexpr const char* kSimpleSongName = "kDBConfigSimpleSongName";
constexpr const char* kSaveTimes = "kDBConfigSaveTimes";
constexpr const char* kPlayMusicTip = "kDBConfigPlayMusicTip";
constexpr const char* kDownMusicTip = "kDBConfigDownMusicTip";
constexpr const char* kResingTip = "kDBConfigResingTip";
constexpr const char* kBarrageTip = "kDBConfigBarrageTip";
constexpr const char* kPopPlayViewTip = "kDBConfigPopPlayViewTip";
constexpr const char* kShakeViewTip = "kDBConfigShakeViewTip";
constexpr const char* kAudioEffectSingVolume = "kDBConfigAudioEffectSingVolume";
constexpr const char* kAudioEffectAccompanyVolume = "kDBConfigAudioEffectAccompanyVolume";
constexpr const char* kAudioEffectEchoType = "kDBConfigAudioEffectEchoType";
constexpr const char* kServerSetting = "kDBConfigOfServerSetting";
constexpr const char* kUserOpusStatus = "kDBConfigOfUserOpusStatus";
constexpr const char* kDeviceToken = "kDBDeviceTokenOfConfig";
constexpr const char* kLastLoginUID = "kDBConfigOfLastLoginUID";
constexpr const char* kFriendsDynamicGender = "kDBConfigFriendsDynamicGender";
constexpr const char* kLastLoginDate = "kDBConfigLastLoginDate";
constexpr const char* kContinuousLoginTimes = "kDBConfigContinuousLoginTimes";
constexpr const char* kShouldShowEvaluateAlert = "kDBConfigShouldShowEvaluateAlert";
constexpr const char* kUserRegionID = "kDBConfigUserRegionID";

// Keys under which the versions of the table managers are kept, in the same table as the settings.
// The message key is only a prefix, which messageDBManagerVersionKey completes with a user's id.
constexpr const char* kGiftVersion = "kGiftDBManagerVersion";
constexpr const char* kLocalMusicVersion = "kLocalMusicDBManagerVersion";
constexpr const char* kMyListVersion = "kMyListDBManagerVersion";
constexpr const char* kMySongVersion = "kMySongDBManagerVersion";
constexpr const char* kHotOpusVersion = "kHotOpusDBManagerVersion";
constexpr const char* kMessageVersion = "kMessageDBManagerVersion";
constexpr const char* kFriendsDynamicVersion = "kFriendsDynamicDBManagerVersion";
constexpr const char* kFamilyVersion = "kFamilyDBManagerVersion";
constexpr const char* kFamilyListVersion = "kFamilyListDBManagerVersion";
constexpr const char* kLiveRoomVersion = "kLiveRoomDBManagerVersion";
constexpr const char* kSongInfoVersion = "kSongInfoDBManagerVersion";
constexpr const char* kErrorLogVersion = "kErrorLogDBManagerVersion";

// An empty key is a fault of the calling code, never of outside data.
void requireKey(std::string_view key) {
    if (!key.empty())
        return;
    std::fprintf(stderr, "base/db/ConfigDBManager: assertion failed: key && [key length] > 0\n");
    // Unlike assert, this also ends the process in builds that define NDEBUG.
    std::abort();
}

// Made at each use: a formatter keeps the time zone it was made in, and the
// stored dates are the device's local time now, also after the device moved
// to another zone while the app ran.
NSDateFormatter dateFormatter() {
    return NSDateFormatter("yyyy-MM-dd HH:mm:ss");
}

std::string runningVersion() {
    // Without the entry in the bundle the version is "", and isNotFirstTimeRun then answers false.
    return NSBundle::objectForInfoDictionaryKey("CFBundleShortVersionString").value_or("");
}

std::string decimal(int64_t value) {
    return platform::Readings::description(value);
}

} // namespace

const std::shared_ptr<ConfigDBManager>& ConfigDBManager::sharedManager() {
    // The static holds a strong pointer, so this store lives until the process ends, while the map
    // in managerFor keeps no store alive.
    static const std::shared_ptr<ConfigDBManager> manager = managerFor(DBManager::defaultMgr());
    return manager;
}

// Looks for a live store, makes one without holding the lock, then looks again before registering
// it, because another thread may have done the same meanwhile.
std::shared_ptr<ConfigDBManager> ConfigDBManager::managerFor(const std::shared_ptr<DBManager>& db) {
    // Table managers read and store their schema versions through the store
    // of their own DBManager; sharing one object keeps the tip flags from
    // being reset each time another manager is made.
    static std::mutex mutex;
    // Weak entries leave the lifetime to the users of a store. The raw address is a sound key
    // while the store lives, because the store holds its DBManager and the address cannot be
    // reused.
    static std::map<const DBManager*, std::weak_ptr<ConfigDBManager>> stores;
    {
        std::lock_guard lock(mutex);
        // An expired entry must not linger, since its address may by now belong to a new
        // DBManager.
        std::erase_if(stores, [](const auto& entry) { return entry.second.expired(); });
        auto it = stores.find(db.get());
        if (auto existing = it != stores.end() ? it->second.lock() : nullptr)
            return existing;
    }
    // Made outside the lock: creating the table waits for the database queue,
    // whose holder may itself be asking for a store.
    std::shared_ptr<ConfigDBManager> store(new ConfigDBManager(db));
    std::lock_guard lock(mutex);
    // The first store registered wins, and the one made here is dropped on return. For a DBManager
    // not yet in the map, the subscript adds an empty entry whose lock gives null.
    if (auto existing = stores[db.get()].lock())
        return existing;
    stores[db.get()] = store;
    return store;
}

ConfigDBManager::ConfigDBManager(std::shared_ptr<DBManager> db) : m_dbMgr(std::move(db)) {
    // The table has to exist before the two flags below can be written.
    createTables();
    // The two tips show once per run of the app.
    setShowPlayMusicTip(false);
    setShowDownMusicTip(false);
}

void ConfigDBManager::createTables() {
    runTableStatement(kCreateConfigTable);
}

// Removes the schema versions of the other table managers along with the settings, since they
// share this table.
void ConfigDBManager::clearTables() {
    runTableStatement(kClearConfigTable);
}

// Does not make the table again; createTables has to run before the next read or write can find
// it.
void ConfigDBManager::dropTables() {
    runTableStatement(kDropConfigTable);
}

// For statements without parameters. The three table methods above ignore the answer, so a failure
// shows only in the log.
bool ConfigDBManager::runTableStatement(std::string_view sql) {
    bool ok = m_dbMgr->inDatabase([&](DBConnection& db) { return db.update(sql); });
    // Without a database the DBManager has said so once already.
    if (!ok && m_dbMgr->isOpen())
        VLLOG("execute sql error.");
    return ok;
}

// Keeps one row per key: storing "1" and then "0" under a new key inserts the first and updates
// with the second. The existence of the row decides, not its content, so a row holding NULL is
// updated as well.
bool ConfigDBManager::insertItem(std::string_view key, std::string_view value) {
    requireKey(key);
    // The read and the write share one block, so no statement runs between them.
    return m_dbMgr->inDatabase([&](DBConnection& db) {
        auto rows = db.query(kSelectValue, {key});
        bool exists = rows.next();
        // Ends the select before the same table is written.
        rows.close();
        // The values follow the placeholders of each statement: value before key for the update,
        // key before value for the insert.
        if (exists)
            return db.update(kUpdateValue, {value, key});
        return db.update(kInsertValue, {key, value});
    });
}

bool ConfigDBManager::insertBoolItem(std::string_view key, bool value) {
    return insertItem(key, value ? "1" : "0");
}

bool ConfigDBManager::insertIntItem(std::string_view key, int64_t value) {
    return insertItem(key, decimal(value));
}

// A missing row, a NULL and a stored "" all answer "", so callers cannot tell them apart. The
// defaults of the typed readers rest on this.
std::string ConfigDBManager::queryItem(std::string_view key) {
    requireKey(key);
    return m_dbMgr->inDatabase([&](DBConnection& db) {
        auto rows = db.query(kSelectValue, {key});
        // next has to step onto the row before its column can be looked at, so the order of the
        // two tests matters.
        if (!rows.next() || rows.isNull("value"))
            return std::string();
        return rows.text("value");
    });
}

// Changes an existing row only: for an unknown key nothing is added, unlike with insertItem. The
// key is not checked for being empty either.
bool ConfigDBManager::updateItem(std::string_view key, std::string_view value) {
    return m_dbMgr->inDatabase([&](DBConnection& db) { return db.update(kUpdateValue, {value, key}); });
}

// Afterwards queryItem answers "" for the key, and the readers that take a default fall back to
// it.
bool ConfigDBManager::deleteItem(std::string_view key) {
    return m_dbMgr->inDatabase([&](DBConnection& db) { return db.update(kDeleteValue, {key}); });
}

// Has no default of its own: for a missing row the result is what Readings makes of an empty text.
// Readers that must tell a missing number from a stored one use intOrDefault.
int64_t ConfigDBManager::queryIntItem(std::string_view key) {
    return platform::Readings::integerValue(queryItem(key));
}

// whenEmpty replaces a missing or empty value only. A stored "0" is still parsed, so a flag that
// defaults to true can be switched off.
bool ConfigDBManager::queryBoolItem(std::string_view key, bool whenEmpty) {
    std::string text = queryItem(key);
    return text.empty() ? whenEmpty : platform::Readings::boolValue(text);
}

// Chat counts as allowed until a value is stored.
bool ConfigDBManager::allowAllChat() {
    return queryBoolItem(kAllowAllChat, true);
}

void ConfigDBManager::setAllowAllChat(bool allow) {
    insertBoolItem(kAllowAllChat, allow);
}

int64_t ConfigDBManager::playVideoSetting() {
    return queryIntItem(kPlayVideoSetting);
}

void ConfigDBManager::setPlayVideoSetting(int64_t setting) {
    insertIntItem(kPlayVideoSetting, setting);
}

// The row holds the app version that last called setIsNotFirstTimeRun, not a flag. With "2.1"
// stored and "2.2" running the answer is false, so each change of version counts as a first run
// until the setter is called again.
bool ConfigDBManager::isNotFirstTimeRun() {
    std::string stored = queryItem(kIsNotFirstTimeRun);
    return !stored.empty() && stored == runningVersion();
}

void ConfigDBManager::setIsNotFirstTimeRun() {
    insertItem(kIsNotFirstTimeRun, runningVersion());
}

// Any stored version will do here. After an update this is true while isNotFirstTimeRun is still
// false, which tells an updated app from one that has never stored its run.
bool ConfigDBManager::isKeyNotFirstTimeRunExists() {
    return !queryItem(kIsNotFirstTimeRun).empty();
}

std::string ConfigDBManager::newUserLastStartDate() {
    return queryItem(kNewUserLastStartDate);
}

// Written as a plain number with six decimals, which isNewUser reads back as seconds since 1970.
// Being a number and not a local time text, it does not shift when the device changes its time
// zone.
void ConfigDBManager::updateNewUserLastStartDate() {
    char text[64];
    std::snprintf(text, sizeof text, "%f", NSDate::now());
    insertItem(kNewUserLastStartDate, text);
}

void ConfigDBManager::deleteUserLastStartDate() {
    deleteItem(kNewUserLastStartDate);
}

// A user stays new only on the day of the stored start date. The first call on another day clears
// the flag and the date, so this getter may write to the database.
bool ConfigDBManager::isNewUser() {
    if (!queryBoolItem(kIsNewUser))
        return false;
    double started = platform::Readings::doubleValue(newUserLastStartDate());
    if (VLGlobalFunc::isToday(NSDate::dateWithTimeIntervalSince1970(started)))
        return true;
    // From now on the test at the top ends the call early, and the date is no longer needed.
    insertItem(kIsNewUser, "0");
    deleteUserLastStartDate();
    return false;
}

// Turning the flag on also stamps the present time, because isNewUser would otherwise judge by an
// old date or by none and clear the flag at once. Turning it off leaves the date alone, as
// isNewUser does not get to it then.
void ConfigDBManager::setIsNewUser(bool isNewUser) {
    insertItem(kIsNewUser, isNewUser ? "1" : "0");
    if (isNewUser)
        updateNewUserLastStartDate();
}

// The row holds the time of the last reward, not a flag, so nothing has to be reset: the answer
// turns false by itself once that time is no longer today.
bool ConfigDBManager::alreadyReward() {
    return VLGlobalFunc::isToday(dateFormatter().dateFromString(queryItem(kShareAlreadReward)));
}

void ConfigDBManager::updateRewardDate() {
    insertItem(kShareAlreadReward, dateFormatter().stringFromDate(NSDate()));
}

std::string ConfigDBManager::loginAccountInfo() {
    return queryItem(kLoginAccountInfo);
}

// The text is stored as given, without being parsed. Storing "" reads back the same as having
// called deleteLoginAccountInfo.
bool ConfigDBManager::setLoginAccountInfo(std::string_view json) {
    return insertItem(kLoginAccountInfo, json);
}

void ConfigDBManager::deleteLoginAccountInfo() {
    deleteItem(kLoginAccountInfo);
}

std::string ConfigDBManager::simpleSongName() {
    return queryItem(kSimpleSongName);
}

void ConfigDBManager::setSimpleSongName(std::string_view name) {
    insertItem(kSimpleSongName, name);
}

// The store does not count by itself. An increment takes this read and a setSavedTimes, two
// separate database blocks between which another write can come.
int64_t ConfigDBManager::saveTimes() {
    return queryIntItem(kSaveTimes);
}

void ConfigDBManager::setSavedTimes(int64_t times) {
    insertIntItem(kSaveTimes, times);
}

// The constructor has written false, so true here means that it was set since this store was made.
bool ConfigDBManager::isShowPlayMusicTip() {
    return queryBoolItem(kPlayMusicTip);
}

void ConfigDBManager::setShowPlayMusicTip(bool show) {
    insertBoolItem(kPlayMusicTip, show);
}

bool ConfigDBManager::isShowDownMusicTip() {
    return queryBoolItem(kDownMusicTip);
}

void ConfigDBManager::setShowDownMusicTip(bool show) {
    insertBoolItem(kDownMusicTip, show);
}

// This flag and the barrage, play view and shake flags below are not touched by the constructor,
// so they keep their values from one run to the next.
bool ConfigDBManager::isShowReSingTip() {
    return queryBoolItem(kResingTip);
}

void ConfigDBManager::setShowReSingTip(bool show) {
    insertBoolItem(kResingTip, show);
}

bool ConfigDBManager::isShowBarrageTip() {
    return queryBoolItem(kBarrageTip);
}

void ConfigDBManager::setShowBarrageTip(bool show) {
    insertBoolItem(kBarrageTip, show);
}

bool ConfigDBManager::isShowPopPlayViewTip() {
    return queryBoolItem(kPopPlayViewTip);
}

void ConfigDBManager::setPopPlayViewTip(bool show) {
    insertBoolItem(kPopPlayViewTip, show);
}

bool ConfigDBManager::isShowShakeViewTip() {
    return queryBoolItem(kShakeViewTip);
}

void ConfigDBManager::setShakeViewTip(bool show) {
    insertBoolItem(kShakeViewTip, show);
}

namespace {

// Tells a missing number from a stored zero: with a default of 80, "" gives 80 and "0" gives 0.
int64_t intOrDefault(const std::string& text, int64_t defaultValue) {
    return text.empty() ? defaultValue : platform::Readings::integerValue(text);
}

} // namespace

// The default is not written back, so until a volume is stored each caller gets the default it
// passes.
int64_t ConfigDBManager::audioEffectSingVolumeWithDefaultValue(int64_t defaultValue) {
    return intOrDefault(queryItem(kAudioEffectSingVolume), defaultValue);
}

void ConfigDBManager::setAudioEffectSingVolume(int64_t volume) {
    insertIntItem(kAudioEffectSingVolume, volume);
}

int64_t ConfigDBManager::audioEffectAccompanyVolumeWithDefaultValue(int64_t defaultValue) {
    return intOrDefault(queryItem(kAudioEffectAccompanyVolume), defaultValue);
}

void ConfigDBManager::setAudioEffectAccompanyVolume(int64_t volume) {
    insertIntItem(kAudioEffectAccompanyVolume, volume);
}

int64_t ConfigDBManager::audioEffectEchoTypeWithDefaultValue(int64_t defaultValue) {
    return intOrDefault(queryItem(kAudioEffectEchoType), defaultValue);
}

void ConfigDBManager::setAudioEffectEchoType(int64_t echoType) {
    insertIntItem(kAudioEffectEchoType, echoType);
}

// Answers the raw JSON text and leaves parsing to the caller, unlike UserOpusStatus.
std::string ConfigDBManager::serverSettings() {
    return queryItem(kServerSetting);
}

void ConfigDBManager::setServerSettings(std::string_view json) {
    insertItem(kServerSetting, json);
}

// Answers an object with at least one member or nothing: a missing row, broken JSON, an array and
// {} all end as nothing. Members stored as null come back as "", because ObjectWithString replaces
// them.
std::optional<nlohmann::json> ConfigDBManager::UserOpusStatus() {
    // The temporary text lives until the call has returned, and the parsed value owns its data, so
    // no view into the text is left behind.
    auto parsed = NSJSONSerialization::ObjectWithString(queryItem(kUserOpusStatus));
    if (!parsed.value || !parsed.value->is_object() || parsed.value->empty())
        return std::nullopt;
    // A plain return would copy the whole value, since a member of a local object is not moved
    // implicitly.
    return std::move(parsed.value);
}

// Anything but an object or array is stored as "" and so reads back as nothing. An array does get
// stored as text, but UserOpusStatus does not hand it out.
void ConfigDBManager::setUserOpusStatus(const nlohmann::json& status) {
    insertItem(kUserOpusStatus, NSJSONSerialization::jsonStringWithObject(status));
}

void ConfigDBManager::removeUserOpusStatus() {
    deleteItem(kUserOpusStatus);
}

std::string ConfigDBManager::deviceToken() {
    return queryItem(kDeviceToken);
}

bool ConfigDBManager::setDeviceToken(std::string_view token) {
    return insertItem(kDeviceToken, token);
}

std::string ConfigDBManager::lastLoginUID() {
    return queryItem(kLastLoginUID);
}

bool ConfigDBManager::setLastLoginUID(std::string_view uid) {
    return insertItem(kLastLoginUID, uid);
}

// -1 means that nothing is stored, which keeps a stored 0 distinct.
int64_t ConfigDBManager::friendsDynamicGender() {
    return intOrDefault(queryItem(kFriendsDynamicGender), -1);
}

bool ConfigDBManager::setFriednsDynamicGender(int64_t gender) {
    return insertIntItem(kFriendsDynamicGender, gender);
}

// The text carries no time zone. After the device moves to another zone the same text names
// another moment, but keeps its calendar day and clock time.
std::optional<NSDate> ConfigDBManager::lastLoginDate() {
    return dateFormatter().dateFromString(queryItem(kLastLoginDate));
}

// The format ends at whole seconds, so any fraction of a second is lost when the date is read
// back.
bool ConfigDBManager::setLastLoginDate(const NSDate& date) {
    return insertItem(kLastLoginDate, dateFormatter().stringFromDate(date));
}

// A count of 0 reads as 1, so callers see at least one day of login before anything was stored.
// The 1 is not written back.
int64_t ConfigDBManager::continuousLoginTimes() {
    int64_t times = queryIntItem(kContinuousLoginTimes);
    return times == 0 ? 1 : times;
}

bool ConfigDBManager::setContinuousLoginTimes(int64_t times) {
    return insertIntItem(kContinuousLoginTimes, times);
}

// The key reads like a flag, but the row holds the version text passed to the setter below.
std::string ConfigDBManager::lastShowEvaluateAlertVersion() {
    return queryItem(kShouldShowEvaluateAlert);
}

bool ConfigDBManager::setLastShowEvaluateAlertVersion(std::string_view version) {
    return insertItem(kShouldShowEvaluateAlert, version);
}

int64_t ConfigDBManager::userRegionID() {
    return queryIntItem(kUserRegionID);
}

bool ConfigDBManager::setUserRegionID(int64_t regionId) {
    return insertIntItem(kUserRegionID, regionId);
}

// This pair and the ones below only keep a number; comparing versions and changing tables is left
// to the managers that own them.
int64_t ConfigDBManager::giftDBManagerVersion() {
    return queryIntItem(kGiftVersion);
}

void ConfigDBManager::setGiftDBManagerVersion(int64_t version) {
    insertIntItem(kGiftVersion, version);
}

int64_t ConfigDBManager::localMusicDBManagerVersion() {
    return queryIntItem(kLocalMusicVersion);
}

void ConfigDBManager::setLocalMusicDBManagerVersion(int64_t version) {
    insertIntItem(kLocalMusicVersion, version);
}

int64_t ConfigDBManager::myListDBManagerVersion() {
    return queryIntItem(kMyListVersion);
}

void ConfigDBManager::setMyListDBManagerVersion(int64_t version) {
    insertIntItem(kMyListVersion, version);
}

int64_t ConfigDBManager::mySongDBManagerVersion() {
    return queryIntItem(kMySongVersion);
}

void ConfigDBManager::setMySongDBManagerVersion(int64_t version) {
    insertIntItem(kMySongVersion, version);
}

int64_t ConfigDBManager::hotOpusDBManagerVersion() {
    return queryIntItem(kHotOpusVersion);
}

void ConfigDBManager::setHotOpusDBManagerVersion(int64_t version) {
    insertIntItem(kHotOpusVersion, version);
}

// Versions are kept per user: the uid "42" gives "kMessageDBManagerVersion_42". An empty uid still
// gives a key that is not empty, so it passes requireKey.
std::string ConfigDBManager::messageDBManagerVersionKey(std::string_view uid) {
    return std::string(kMessageVersion) + "_" + std::string(uid);
}

int64_t ConfigDBManager::messageDBManagerVersion(std::string_view uid) {
    return queryIntItem(messageDBManagerVersionKey(uid));
}

// Builds the key with the same helper as the read above, so a version is found only under the uid
// it was stored for.
void ConfigDBManager::setMessageDBManagerVersion(int64_t version, std::string_view withUid) {
    insertIntItem(messageDBManagerVersionKey(withUid), version);
}

int64_t ConfigDBManager::friendsDynamicDBManagerVersion() {
    return queryIntItem(kFriendsDynamicVersion);
}

void ConfigDBManager::setFriendsDynamicDBManagerVersion(int64_t version) {
    insertIntItem(kFriendsDynamicVersion, version);
}

int64_t ConfigDBManager::familyDBManagerVersion() {
    return queryIntItem(kFamilyVersion);
}

void ConfigDBManager::setFamilyDBManagerVersion(int64_t version) {
    insertIntItem(kFamilyVersion, version);
}

// Has its own key apart from familyDBManagerVersion, so the two versions can move independently.
int64_t ConfigDBManager::familyListDBManagerVersion() {
    return queryIntItem(kFamilyListVersion);
}

void ConfigDBManager::setFamilyListDBManagerVersion(int64_t version) {
    insertIntItem(kFamilyListVersion, version);
}

int64_t ConfigDBManager::liveRoomDBManagerVersion() {
    return queryIntItem(kLiveRoomVersion);
}

void ConfigDBManager::setLiveRoomDBManagerVersion(int64_t version) {
    insertIntItem(kLiveRoomVersion, version);
}

int64_t ConfigDBManager::songinfoDBManagerVersion() {
    return queryIntItem(kSongInfoVersion);
}

void ConfigDBManager::setSongInfoDBManagerVersion(int64_t version) {
    insertIntItem(kSongInfoVersion, version);
}

int64_t ConfigDBManager::errorLogDBManagerVersion() {
    return queryIntItem(kErrorLogVersion);
}

// As in the other version setters, the result of the write is dropped; a failed write shows only
// when a later read still gives the old number.
void ConfigDBManager::setErrorLogDBManagerVersion(int64_t version) {
    insertIntItem(kErrorLogVersion, version);
}
