#pragma once

#include "base/db/DBManager.h"

#include "platform/foundation/NSDate.h"

#include <nlohmann/json.hpp>

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

// The settings store: every small local setting of the app as a text value
// under a fixed key in the table "config". Each getter gives its setting's
// default when the key is missing, so a store that cannot be read answers as
// a fresh install. Every operation is one block on the database queue.
class ConfigDBManager {
public:
    // The store over DBManager::defaultMgr, made once at first use.
    static const std::shared_ptr<ConfigDBManager>& sharedManager();
    // The store over db: one object per DBManager for as long as it is held.
    // Making it creates the table and writes the play and download tips NO.
    static std::shared_ptr<ConfigDBManager> managerFor(const std::shared_ptr<DBManager>& db);

    const std::shared_ptr<DBManager>& dbMgr() const { return m_dbMgr; }

    // Generic operations. Keys must not be empty.
    void createTables();
    void clearTables();
    void dropTables();
    bool insertItem(std::string_view key, std::string_view value);
    bool insertBoolItem(std::string_view key, bool value);
    bool insertIntItem(std::string_view key, int64_t value);
    std::string queryItem(std::string_view key);
    bool updateItem(std::string_view key, std::string_view value);
    bool deleteItem(std::string_view key);

    bool allowAllChat();
    void setAllowAllChat(bool allow);
    int64_t playVideoSetting();
    void setPlayVideoSetting(int64_t setting);

    // YES only when the stored version is the running one, so the first start
    // after an update counts as a first run again.
    bool isNotFirstTimeRun();
    void setIsNotFirstTimeRun();
    bool isKeyNotFirstTimeRunExists();

    std::string newUserLastStartDate();
    void updateNewUserLastStartDate();
    void deleteUserLastStartDate();
    // A user counts as new for the rest of the calendar day of the first
    // launch; the first read on a later day clears both marks.
    bool isNewUser();
    void setIsNewUser(bool isNewUser);

    bool alreadyReward();
    void updateRewardDate();

    std::string loginAccountInfo();
    bool setLoginAccountInfo(std::string_view json);
    void deleteLoginAccountInfo();

    std::string simpleSongName();
    void setSimpleSongName(std::string_view name);
    int64_t saveTimes();
    void setSavedTimes(int64_t times);

    bool isShowPlayMusicTip();
    void setShowPlayMusicTip(bool show);
    bool isShowDownMusicTip();
    void setShowDownMusicTip(bool show);
    bool isShowReSingTip();
    void setShowReSingTip(bool show);
    bool isShowBarrageTip();
    void setShowBarrageTip(bool show);
    bool isShowPopPlayViewTip();
    void setPopPlayViewTip(bool show);
    bool isShowShakeViewTip();
    void setShakeViewTip(bool show);

    int64_t audioEffectSingVolumeWithDefaultValue(int64_t defaultValue);
    void setAudioEffectSingVolume(int64_t volume);
    int64_t audioEffectAccompanyVolumeWithDefaultValue(int64_t defaultValue);
    void setAudioEffectAccompanyVolume(int64_t volume);
    int64_t audioEffectEchoTypeWithDefaultValue(int64_t defaultValue);
    void setAudioEffectEchoType(int64_t echoType);

    std::string serverSettings();
    void setServerSettings(std::string_view json);

    // A dictionary with at least one key, or nothing.
    std::optional<nlohmann::json> UserOpusStatus();
    void setUserOpusStatus(const nlohmann::json& status);
    void removeUserOpusStatus();

    std::string deviceToken();
    bool setDeviceToken(std::string_view token);
    std::string lastLoginUID();
    bool setLastLoginUID(std::string_view uid);
    int64_t friendsDynamicGender();
    bool setFriednsDynamicGender(int64_t gender);
    std::optional<NSDate> lastLoginDate();
    bool setLastLoginDate(const NSDate& date);
    int64_t continuousLoginTimes();
    bool setContinuousLoginTimes(int64_t times);
    std::string lastShowEvaluateAlertVersion();
    bool setLastShowEvaluateAlertVersion(std::string_view version);
    int64_t userRegionID();
    bool setUserRegionID(int64_t regionId);

    // Schema versions of the table managers; a missing key reads 0.
    int64_t giftDBManagerVersion();
    void setGiftDBManagerVersion(int64_t version);
    int64_t localMusicDBManagerVersion();
    void setLocalMusicDBManagerVersion(int64_t version);
    int64_t myListDBManagerVersion();
    void setMyListDBManagerVersion(int64_t version);
    int64_t mySongDBManagerVersion();
    void setMySongDBManagerVersion(int64_t version);
    int64_t hotOpusDBManagerVersion();
    void setHotOpusDBManagerVersion(int64_t version);
    int64_t messageDBManagerVersion(std::string_view uid);
    void setMessageDBManagerVersion(int64_t version, std::string_view withUid);
    static std::string messageDBManagerVersionKey(std::string_view uid);
    int64_t friendsDynamicDBManagerVersion();
    void setFriendsDynamicDBManagerVersion(int64_t version);
    int64_t familyDBManagerVersion();
    void setFamilyDBManagerVersion(int64_t version);
    int64_t familyListDBManagerVersion();
    void setFamilyListDBManagerVersion(int64_t version);
    int64_t liveRoomDBManagerVersion();
    void setLiveRoomDBManagerVersion(int64_t version);
    int64_t songinfoDBManagerVersion();
    void setSongInfoDBManagerVersion(int64_t version);
    int64_t errorLogDBManagerVersion();
    void setErrorLogDBManagerVersion(int64_t version);

    // Generic readings the typed getters share.
    int64_t queryIntItem(std::string_view key);
    bool queryBoolItem(std::string_view key, bool whenEmpty = false);

private:
    explicit ConfigDBManager(std::shared_ptr<DBManager> db);
    bool runTableStatement(std::string_view sql);

    std::shared_ptr<DBManager> m_dbMgr;
};
