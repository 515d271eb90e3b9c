/*
 * Runs the settings store over a real SQLite file in a temporary folder and compares what its
 * typed getters answer with the raw text in the config table. The fixture opens a DBManager on
 * that file, fixes the clock and takes the ConfigDBManager for it. settings() describes the
 * accessors as data, and two tests walk that list: one over a working database, one over files
 * that cannot be opened. Where a getter could hide a mistake, a test goes past it, either with
 * queryItem or with a RawReader on the file. The clock and the bundle's info dictionary are set
 * through static hooks, so they have to be put back after use.
 */
#include "base/db/ConfigDBManager.h"
#include "base/Tools/VLLog.h"
#include "base/db/TestDBManager.h"
#include "platform/foundation/NSDateFormatter.h"
#include "platform/system/NSBundle.h"
#include "support/ScopedEnvironment.h"
#include "tests/base/db/DBTestFiles.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <ctime>
#include <filesystem>
#include <functional>
#include <latch>
#include <thread>

using db_test::RawReader;
using db_test::TempDatabaseFolder;

namespace {

// Gives flags a text form, so that every reader in the list can return a string and be compared in
// the same way.
std::string yesNo(bool value) {
    return value ? "YES" : "NO";
}

// One setting seen from outside: how to read it, how to store a sample
// value, what a fresh install reads, what the sample reads back as, and what
// a stored empty text reads as.
struct Setting {
    // Row key in the config table. Tests also use it to delete the row or write to it without
    // going through the typed setter.
    const char* key;
    std::function<std::string(ConfigDBManager&)> read;
    std::function<void(ConfigDBManager&)> store;
    // Also the answer expected after a store when the database could not be opened.
    std::string fresh;
    std::string stored;
    std::string whenEmpty;
};

// The entries with dates count on the clock standing at 1700000000.25, so a caller has to fix the
// clock before it runs their readers and setters. The fraction .25 is exact in binary, which is
// why the start date can be expected as exactly 1700000000.250000.
std::vector<Setting> settings() {
    using C = ConfigDBManager;
    // Fits flags that read NO when nothing is stored. The sample is YES, so a setter that wrote
    // nothing would be noticed. The member pointers are captured by value because the functions
    // live on after this call.
    auto flag = [](const char* key, bool (C::*get)(), void (C::*set)(bool)) {
        return Setting{
            key, [get](C& c) { return yesNo((c.*get)()); }, [set](C& c) { (c.*set)(true); }, "NO", "YES",
            "NO"};
    };
    // The setter's type is left open, so setters with different return types fit. A missing row
    // and a stored empty text read the same here, so these getters cannot tell the two apart.
    auto text = [](const char* key, std::string (C::*get)(), auto set) {
        return Setting{key,
                       [get](C& c) { return (c.*get)(); },
                       [set](C& c) { (c.*set)("sample text"); },
                       "",
                       "sample text",
                       ""};
    };
    // For numbers whose default comes from the caller at each read, here 80. The sample is 0 to
    // show that a stored zero counts as a value: it reads 0, while a missing row or an empty text
    // reads 80.
    auto withDefault = [](const char* key, int64_t (C::*get)(int64_t), void (C::*set)(int64_t)) {
        return Setting{key,
                       [get](C& c) { return std::to_string((c.*get)(80)); },
                       [set](C& c) { (c.*set)(0); },
                       "80",
                       "0",
                       "80"};
    };
    // Entries written out in full do not fit the three helpers. Allowing all chat is YES by
    // default, so its sample is NO. The gender setting starts at -1, which keeps a stored 0
    // distinct from nothing stored. The continuous login count reads 1 in all three cases, since a
    // stored 0 also comes back as 1.
    return {
        {"kDBConfigAllowAllChat", [](C& c) { return yesNo(c.allowAllChat()); },
         [](C& c) { c.setAllowAllChat(false); }, "YES", "NO", "YES"},
        {"kDBConfigPlayVideoSetting", [](C& c) { return std::to_string(c.playVideoSetting()); },
         [](C& c) { c.setPlayVideoSetting(2); }, "0", "2", "0"},
        {"kDBConfigIsNotFirstTimeRun", [](C& c) { return yesNo(c.isNotFirstTimeRun()); },
         [](C& c) { c.setIsNotFirstTimeRun(); }, "NO", "YES", "NO"},
        {"kDBConfigNewUserLastStartDate", [](C& c) { return c.newUserLastStartDate(); },
         [](C& c) { c.updateNewUserLastStartDate(); }, "", "1700000000.250000", ""},
        {"kDBConfigIsNewUser", [](C& c) { return yesNo(c.isNewUser()); }, [](C& c) { c.setIsNewUser(true); },
         "NO", "YES", "NO"},
        {"kDBConfigShareAlreadReward", [](C& c) { return yesNo(c.alreadyReward()); },
         [](C& c) { c.updateRewardDate(); }, "NO", "YES", "NO"},
        text("kDBConfigLoginAccountInfo", &C::loginAccountInfo, &C::setLoginAccountInfo),
        text("kDBConfigSimpleSongName", &C::simpleSongName, &C::setSimpleSongName),
        {"kDBConfigSaveTimes", [](C& c) { return std::to_string(c.saveTimes()); },
         [](C& c) { c.setSavedTimes(5); }, "0", "5", "0"},
        flag("kDBConfigPlayMusicTip", &C::isShowPlayMusicTip, &C::setShowPlayMusicTip),
        flag("kDBConfigDownMusicTip", &C::isShowDownMusicTip, &C::setShowDownMusicTip),
        flag("kDBConfigResingTip", &C::isShowReSingTip, &C::setShowReSingTip),
        flag("kDBConfigBarrageTip", &C::isShowBarrageTip, &C::setShowBarrageTip),
        flag("kDBConfigPopPlayViewTip", &C::isShowPopPlayViewTip, &C::setPopPlayViewTip),
        flag("kDBConfigShakeViewTip", &C::isShowShakeViewTip, &C::setShakeViewTip),
        withDefault("kDBConfigAudioEffectSingVolume", &C::audioEffectSingVolumeWithDefaultValue,
                    &C::setAudioEffectSingVolume),
        withDefault("kDBConfigAudioEffectAccompanyVolume", &C::audioEffectAccompanyVolumeWithDefaultValue,
                    &C::setAudioEffectAccompanyVolume),
        withDefault("kDBConfigAudioEffectEchoType", &C::audioEffectEchoTypeWithDefaultValue,
                    &C::setAudioEffectEchoType),
        text("kDBConfigOfServerSetting", &C::serverSettings, &C::setServerSettings),
        {"kDBConfigOfUserOpusStatus",
         [](C& c) {
             // The word nil stands for no dictionary, which keeps that case apart from any JSON
             // text that dump() could give.
             auto status = c.UserOpusStatus();
             return status ? status->dump() : "nil";
         },
         [](C& c) {
             // nlohmann's JSON turns a braced list of pairs that start with a string into an
             // object, so this is one user key holding one record key, as in the expected text
             // below.
             c.setUserOpusStatus({{"10086", {{"rec1", "w9"}}}});
         },
         "nil", R"({"10086":{"rec1":"w9"}})", "nil"},
        text("kDBDeviceTokenOfConfig", &C::deviceToken, &C::setDeviceToken),
        text("kDBConfigOfLastLoginUID", &C::lastLoginUID, &C::setLastLoginUID),
        {"kDBConfigFriendsDynamicGender", [](C& c) { return std::to_string(c.friendsDynamicGender()); },
         [](C& c) { c.setFriednsDynamicGender(0); }, "-1", "0", "-1"},
        {"kDBConfigLastLoginDate",
         [](C& c) {
             // The cast to int64_t drops the decimals that to_string would print for a double, so
             // the expected text is plain 1600000000.
             auto date = c.lastLoginDate();
             return date ? std::to_string(int64_t(date->timeIntervalSince1970())) : "nil";
         },
         [](C& c) { c.setLastLoginDate(NSDate::dateWithTimeIntervalSince1970(1600000000)); }, "nil",
         "1600000000", "nil"},
        {"kDBConfigContinuousLoginTimes", [](C& c) { return std::to_string(c.continuousLoginTimes()); },
         [](C& c) { c.setContinuousLoginTimes(0); }, "1", "1", "1"},
        text("kDBConfigShouldShowEvaluateAlert", &C::lastShowEvaluateAlertVersion,
             &C::setLastShowEvaluateAlertVersion),
        {"kDBConfigUserRegionID", [](C& c) { return std::to_string(c.userRegionID()); },
         [](C& c) { c.setUserRegionID(9); }, "0", "9", "0"},
    };
}

// Each test gets a new folder, database and store, so rows written by one test are not there for
// the next.
class ConfigDBManagerTest : public testing::Test {
protected:
    void SetUp() override {
        // Set before the store is made, so that whatever the store does while it is being made
        // already sees the fixed time. The database itself is opened earlier, by the member
        // initializer of m_db.
        NSDate::setNowSourceForTesting([] { return 1700000000.25; });
        m_store = ConfigDBManager::managerFor(m_db);
    }
    void TearDown() override {
        // Several tests install a clock that refers to one of their local variables. That variable
        // is gone once the test body returns, so the clock must be dropped before anything asks
        // for the time again.
        NSDate::setNowSourceForTesting({});
        NSBundle::setInfoDictionaryForTesting(std::nullopt);
    }

    // Declared first and therefore destroyed last: the folder has to outlive the manager and the
    // store that work on the file in it.
    TempDatabaseFolder m_folder;
    std::shared_ptr<DBManager> m_db = std::make_shared<DBManager>(m_folder.file());
    std::shared_ptr<ConfigDBManager> m_store;
};

} // namespace

TEST_F(ConfigDBManagerTest, everySettingHasItsFreshValueItsStoredValueAndItsEmptyTextAnswer) {
    for (const auto& setting : settings()) {
        SCOPED_TRACE(setting.key);
        // The delete makes sure the row is missing, whatever the making of the store or an earlier
        // entry in the list has written.
        m_store->deleteItem(setting.key);
        EXPECT_EQ(setting.read(*m_store), setting.fresh);
        setting.store(*m_store);
        EXPECT_EQ(setting.read(*m_store), setting.stored);
        // The empty text goes in past the typed setter and replaces the sample. The row now
        // exists, which is a different case from the missing row checked first.
        m_store->insertItem(setting.key, "");
        EXPECT_EQ(setting.read(*m_store), setting.whenEmpty);
    }
}

TEST_F(ConfigDBManagerTest, userOpusStatusIsOnlyADictionaryWithKeys) {
    // Each text fails in its own way: an object without keys, two arrays, text that does not
    // parse, and a JSON string and number that are valid but no dictionary.
    for (const char* stored : {"{}", "[1,2]", "[{\"a\":1}]", "junk{", "\"text\"", "12"}) {
        m_store->insertItem("kDBConfigOfUserOpusStatus", stored);
        EXPECT_FALSE(m_store->UserOpusStatus()) << stored;
    }
    // Only the outer value has to be an object. What a user's key holds is not checked, so a list
    // of two records is accepted as well.
    m_store->insertItem("kDBConfigOfUserOpusStatus", R"({"10086":["rec1","rec2"]})");
    auto status = m_store->UserOpusStatus();
    ASSERT_TRUE(status);
    EXPECT_EQ((*status)["10086"].size(), 2u);
    m_store->removeUserOpusStatus();
    EXPECT_FALSE(m_store->UserOpusStatus());
}

// The row holds the version that ran, not a yes or no. With 3.3.4 stored the answer is YES under
// 3.3.4 and NO under 3.4.0, while the key is still found. Asking for the key therefore tells an
// updated app from a fresh install.
TEST_F(ConfigDBManagerTest, theFirstStartOfANewVersionCountsAsAFirstRunAgain) {
    EXPECT_FALSE(m_store->isKeyNotFirstTimeRunExists());
    NSBundle::setInfoDictionaryForTesting(nlohmann::json{{"CFBundleShortVersionString", "3.3.4"}});
    m_store->setIsNotFirstTimeRun();
    EXPECT_EQ(m_store->queryItem("kDBConfigIsNotFirstTimeRun"), "3.3.4");
    EXPECT_TRUE(m_store->isNotFirstTimeRun());
    NSBundle::setInfoDictionaryForTesting(nlohmann::json{{"CFBundleShortVersionString", "3.4.0"}});
    EXPECT_FALSE(m_store->isNotFirstTimeRun());
    EXPECT_TRUE(m_store->isKeyNotFirstTimeRunExists());
}

// Seconds since 1970 of a local wall-clock time.
double localTime(const char* text) {
    // Reads the text in the zone of the machine, so the day limits in the tests fall at local
    // midnight wherever they run. The result is used without a check, so the text must match the
    // pattern exactly.
    return NSDateFormatter("yyyy-MM-dd HH:mm:ss").dateFromString(text)->timeIntervalSince1970();
}

// The clock starts two seconds before midnight. One second later it is 23:59:59 and the user is
// still new; two more seconds make it 00:00:01 on March 2 and the answer turns to NO.
TEST_F(ConfigDBManagerTest, aNewUserStaysNewForTheRestOfTheFirstDayOnly) {
    double now = localTime("2026-03-01 23:59:58");
    // Captured by reference, so changing the variable moves the clock without installing it again.
    NSDate::setNowSourceForTesting([&now] { return now; });
    m_store->setIsNewUser(true);
    EXPECT_EQ(m_store->queryItem("kDBConfigIsNewUser"), "1");
    EXPECT_TRUE(m_store->isNewUser());
    now += 1;
    EXPECT_TRUE(m_store->isNewUser());
    now += 2;
    // This read also writes. Once the day is over, the stored flag goes from 1 to 0 and the start
    // date is left empty, so the getter must not be treated as free of side effects.
    EXPECT_FALSE(m_store->isNewUser());
    EXPECT_EQ(m_store->queryItem("kDBConfigIsNewUser"), "0");
    EXPECT_EQ(m_store->newUserLastStartDate(), "");
    EXPECT_FALSE(m_store->isNewUser());
}

TEST_F(ConfigDBManagerTest, theRewardDateCountsOnTheDayItWasStored) {
    double now = localTime("2026-03-01 08:30:00");
    NSDate::setNowSourceForTesting([&now] { return now; });
    m_store->updateRewardDate();
    EXPECT_EQ(m_store->queryItem("kDBConfigShareAlreadReward"), "2026-03-01 08:30:00");
    EXPECT_TRUE(m_store->alreadyReward());
    // A full day later it is March 2. Even in a zone that changes its clocks that night, the hour
    // would shift but the date would still differ from the stored one.
    now += 86400;
    EXPECT_FALSE(m_store->alreadyReward());
}

TEST_F(ConfigDBManagerTest, datesAreStoredInTheZoneTheDeviceIsInWhenTheyAreWritten) {
    // 2020-09-13 12:26:40 UTC, written and read again after each move of the device.
    const NSDate date = NSDate::dateWithTimeIntervalSince1970(1600000000);
    // The same moment gives three texts: Shanghai is eight hours ahead of UTC, so 12:26:40 becomes
    // 20:26:40, and New York in September is four hours behind, which gives 08:26:40.
    struct Case {
        const char* zone;
        const char* stored;
    } cases[] = {
        {"Asia/Shanghai", "2020-09-13 20:26:40"},
        {"America/New_York", "2020-09-13 08:26:40"},
        {"UTC", "2020-09-13 12:26:40"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.zone);
        {
            testing_support::ScopedEnvironment environment;
            environment.set("TZ", c.zone);
            // The C library keeps the zone it has read, so a changed TZ counts for local time only
            // after this call.
            tzset();
            ASSERT_TRUE(m_store->setLastLoginDate(date));
            EXPECT_EQ(m_store->queryItem("kDBConfigLastLoginDate"), c.stored);
            auto read = m_store->lastLoginDate();
            ASSERT_TRUE(read);
            // The stored text carries whole seconds and no zone. The moment survives because it is
            // read in the zone it was written in and has no fraction to lose.
            EXPECT_EQ(read->timeIntervalSince1970(), date.timeIntervalSince1970());
        }
        // Comes after the inner block, when the scoped environment has ended, so that the C
        // library reads TZ again as it stands outside.
        tzset();
    }
}

TEST_F(ConfigDBManagerTest, malformedDateTextsReadAsNoDate) {
    // In turn: no date at all, a date without a time, fields out of range, extra text after a good
    // date, and a T where the pattern has a space. The whole text has to match, not just its
    // beginning.
    for (const char* text : {"garbage", "2026-03-01", "2026-13-45 99:99:99", "2026-03-01 08:30:00 extra",
                             "2026-03-01T08:30:00"}) {
        m_store->insertItem("kDBConfigShareAlreadReward", text);
        m_store->insertItem("kDBConfigLastLoginDate", text);
        EXPECT_FALSE(m_store->alreadyReward()) << text;
        EXPECT_FALSE(m_store->lastLoginDate()) << text;
    }
}

TEST_F(ConfigDBManagerTest, theTableHasTheDeclaredColumns) {
    RawReader raw(m_folder.file());
    // The primary key on the key column is what limits a setting to one row. SQLite does not
    // enforce the lengths given in CHAR(256) and CHAR(512), so longer texts are not cut.
    EXPECT_EQ(raw.tableInfo("config"), (std::vector<std::string>{"key CHAR(256) pk", "value CHAR(512)"}));
}

TEST_F(ConfigDBManagerTest, integerSettingsAreStoredAsDecimalText) {
    m_store->setAudioEffectSingVolume(-42);
    // Two to the power of 40 does not fit into 32 bits, so a step through a narrower integer on
    // the way to the text would show.
    m_store->setUserRegionID(int64_t(1) << 40);
    EXPECT_EQ(m_store->queryItem("kDBConfigAudioEffectSingVolume"), "-42");
    EXPECT_EQ(m_store->queryItem("kDBConfigUserRegionID"), "1099511627776");
    m_store->insertBoolItem("flag", true);
    EXPECT_EQ(m_store->queryItem("flag"), "1");
}

TEST_F(ConfigDBManagerTest, anUpsertOfTheSameKeyLeavesOneRowWithTheSecondValue) {
    EXPECT_TRUE(m_store->insertItem("k", "first"));
    EXPECT_TRUE(m_store->insertItem("k", "second"));
    RawReader raw(m_folder.file());
    // Reads all rows for the key straight from the file. A leftover first row would appear in this
    // list, while queryItem answers with a single value and could hide it.
    EXPECT_EQ(raw.column("SELECT value FROM config WHERE key = 'k'"), std::vector<std::string>{"second"});
}

TEST_F(ConfigDBManagerTest, updateAndDeleteTouchOnlyStoredKeys) {
    // An UPDATE that matches no row is still a statement that succeeded. YES therefore means that
    // it ran, not that the key was there, and the key is not created.
    EXPECT_TRUE(m_store->updateItem("absent", "x"));
    EXPECT_EQ(m_store->queryItem("absent"), "");
    m_store->insertItem("present", "a");
    EXPECT_TRUE(m_store->updateItem("present", "b"));
    EXPECT_EQ(m_store->queryItem("present"), "b");
    EXPECT_TRUE(m_store->deleteItem("present"));
    EXPECT_EQ(m_store->queryItem("present"), "");
}

TEST_F(ConfigDBManagerTest, schemaVersionsHaveTheirOwnKeysAndReadZeroWhenMissing) {
    using C = ConfigDBManager;
    struct Version {
        const char* key;
        int64_t (C::*get)();
        void (C::*set)(int64_t);
    } versions[] = {
        {"kGiftDBManagerVersion", &C::giftDBManagerVersion, &C::setGiftDBManagerVersion},
        {"kLocalMusicDBManagerVersion", &C::localMusicDBManagerVersion, &C::setLocalMusicDBManagerVersion},
        {"kMyListDBManagerVersion", &C::myListDBManagerVersion, &C::setMyListDBManagerVersion},
        {"kMySongDBManagerVersion", &C::mySongDBManagerVersion, &C::setMySongDBManagerVersion},
        {"kHotOpusDBManagerVersion", &C::hotOpusDBManagerVersion, &C::setHotOpusDBManagerVersion},
        {"kFriendsDynamicDBManagerVersion", &C::friendsDynamicDBManagerVersion,
         &C::setFriendsDynamicDBManagerVersion},
        {"kFamilyDBManagerVersion", &C::familyDBManagerVersion, &C::setFamilyDBManagerVersion},
        {"kFamilyListDBManagerVersion", &C::familyListDBManagerVersion, &C::setFamilyListDBManagerVersion},
        {"kLiveRoomDBManagerVersion", &C::liveRoomDBManagerVersion, &C::setLiveRoomDBManagerVersion},
        {"kSongInfoDBManagerVersion", &C::songinfoDBManagerVersion, &C::setSongInfoDBManagerVersion},
        {"kErrorLogDBManagerVersion", &C::errorLogDBManagerVersion, &C::setErrorLogDBManagerVersion},
    };
    // Each entry stores its own number, from 2 for the first to 12 for the last. If two entries
    // shared a key, the later one would read the earlier number instead of the 0 expected before
    // its store.
    int64_t next = 2;
    for (const auto& version : versions) {
        SCOPED_TRACE(version.key);
        EXPECT_EQ(((*m_store).*version.get)(), 0);
        ((*m_store).*version.set)(next);
        EXPECT_EQ(m_store->queryItem(version.key), std::to_string(next));
        EXPECT_EQ(((*m_store).*version.get)(), next);
        ++next;
    }
    // This version is kept per user, with the user id at the end of the key. One half writes the
    // raw row and reads through the getter, the other writes through the setter and reads the raw
    // row, so both sides are held to the same key form.
    EXPECT_EQ(m_store->messageDBManagerVersion("123"), 0);
    m_store->insertItem("kMessageDBManagerVersion_123", "5");
    EXPECT_EQ(m_store->messageDBManagerVersion("123"), 5);
    m_store->setMessageDBManagerVersion(6, "456");
    EXPECT_EQ(m_store->queryItem("kMessageDBManagerVersion_456"), "6");
}

TEST_F(ConfigDBManagerTest, aNewStoreTurnsOffThePlayAndDownloadTipsOnly) {
    // All six tips are switched on first; without that, a tip that reads NO later could simply
    // never have been stored.
    for (const char* key : {"kDBConfigPlayMusicTip", "kDBConfigDownMusicTip", "kDBConfigResingTip",
                            "kDBConfigBarrageTip", "kDBConfigPopPlayViewTip", "kDBConfigShakeViewTip"})
        m_store->insertBoolItem(key, true);
    // Lets go of the store and then of its database, so that the pair made below starts on the
    // file as the next run of the app would.
    m_store.reset();
    m_db.reset();

    auto store = ConfigDBManager::managerFor(std::make_shared<DBManager>(m_folder.file()));
    EXPECT_FALSE(store->isShowPlayMusicTip());
    EXPECT_FALSE(store->isShowDownMusicTip());
    EXPECT_TRUE(store->isShowReSingTip());
    EXPECT_TRUE(store->isShowBarrageTip());
    EXPECT_TRUE(store->isShowPopPlayViewTip());
    EXPECT_TRUE(store->isShowShakeViewTip());
}

TEST_F(ConfigDBManagerTest, oneDBManagerHasOneStore) {
    // Making a store turns this tip off, as the test above shows. That it still reads YES after
    // the second request means no second store was set up.
    m_store->setShowPlayMusicTip(true);
    auto again = ConfigDBManager::managerFor(m_db);
    EXPECT_EQ(again, m_store);
    EXPECT_TRUE(again->isShowPlayMusicTip());
}

TEST_F(ConfigDBManagerTest, awkwardTextsRoundTripThroughTheSettingsAndTheTestTable) {
    TestDBManager tests(m_db);
    int row = 0;
    for (const auto& [name, text] : db_test::awkwardTexts()) {
        SCOPED_TRACE(name);
        EXPECT_TRUE(m_store->setLoginAccountInfo(text));
        EXPECT_TRUE(m_store->loginAccountInfo() == text);
        // The text also serves as the key here. An empty key is refused by an assertion, so the
        // empty text needs a name of its own.
        EXPECT_TRUE(m_store->insertItem(text.empty() ? "empty" : text, text));

        auto info = std::make_shared<TestDataInfo>();
        // The counter gives each record its own id, so no record replaces an earlier one and the
        // count of the test table can be exact.
        info->setSid(std::to_string(row++));
        info->setName(text);
        info->setAddr(text);
        EXPECT_TRUE(tests.insertItem(info));
        TestDataInfo back;
        ASSERT_TRUE(tests.queryItemWithID(info->sid(), back));
        EXPECT_TRUE(back.name() == text && back.addr() == text);
    }
    RawReader raw(m_folder.file());
    // At least, not exactly: the login info has a row of its own in this table, next to the rows
    // keyed by the texts.
    EXPECT_GE(raw.count("SELECT count(*) FROM config"), int64_t(db_test::awkwardTexts().size()));
    EXPECT_EQ(raw.count("SELECT count(*) FROM test"), int64_t(db_test::awkwardTexts().size()));
}

TEST_F(ConfigDBManagerTest, upsertsFromEightThreadsAllLandWithOneRowPerKey) {
    constexpr int kThreads = 8;
    constexpr int kUpserts = 1000;
    // Worker threads only count their failures; the check is made once, after all of them have
    // been joined.
    std::atomic<int> failures{0};
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t)
        threads.emplace_back([&, t] {
            for (int i = 0; i < kUpserts; ++i) {
                // Half over keys every thread writes, half over keys of its own.
                std::string key = i % 2 ? "shared" + std::to_string(i % 20)
                                        : "own" + std::to_string(t) + "_" + std::to_string(i % 100);
                if (!m_store->insertItem(key, std::to_string(t) + ":" + std::to_string(i)))
                    ++failures;
            }
        });
    for (auto& thread : threads)
        thread.join();
    EXPECT_EQ(failures, 0);
    RawReader raw(m_folder.file());
    // Odd values of i modulo 20 give 1, 3 and so on up to 19, which makes 10 shared keys. Even
    // values modulo 100 give 50 keys for each thread, 400 in all.
    EXPECT_EQ(raw.count("SELECT count(*) FROM config WHERE key LIKE 'shared%'"), 10);
    EXPECT_EQ(raw.count("SELECT count(*) FROM config WHERE key LIKE 'own%'"), kThreads * 50);
    for (int t = 0; t < kThreads; ++t)
        EXPECT_EQ(m_store->queryItem("own" + std::to_string(t) + "_0"), std::to_string(t) + ":900");
}

TEST_F(ConfigDBManagerTest, aManagerOperationInsideABlockRunsInline) {
    // The store uses the queue that is already running this block. If its calls waited for their
    // turn they would wait for the block around them and never return, so they have to run at
    // once.
    bool ok = m_db->inDatabase([&](DBConnection&) {
        m_store->insertItem("inner", "value");
        return m_store->queryItem("inner") == "value";
    });
    EXPECT_TRUE(ok);
}

TEST_F(ConfigDBManagerTest, aManagerMadeWhileAnotherThreadHoldsTheQueueWaitsForIt) {
    std::latch holding(1);
    std::latch release(1);
    // Starts as true, so the test fails if the block never gets as far as setting it.
    bool tableExistedInsideTheBlock = true;
    m_db->fmDabaseQueue()->setTracing(true);
    std::thread holder([&] {
        m_db->inDatabase([&](DBConnection& db) {
            holding.count_down();
            release.wait();
            auto rows = db.query("SELECT count(*) AS n FROM sqlite_master WHERE name = 'test'");
            tableExistedInsideTheBlock = rows.next() && rows.int64("n") > 0;
        });
    });
    // Goes on only when the holder is inside its block, so the manager below is sure to find the
    // queue taken.
    holding.wait();
    // Needs a thread of its own, because this one is about to wait in the constructor. The release
    // may come before or after that wait begins: the holder's look at the schema still comes
    // before the table is made.
    std::thread releaser([&] { release.count_down(); });
    TestDBManager manager(m_db);
    holder.join();
    releaser.join();
    EXPECT_FALSE(tableExistedInsideTheBlock);
    EXPECT_EQ(RawReader(m_folder.file()).tableInfo("test").size(), 4u);
}

TEST_F(ConfigDBManagerTest, anEmptyKeyIsAFaultOfTheCaller) {
    // The statement runs in a child process that is expected to die, so the test program goes on.
    // The second argument is a regular expression matched against the child's error output, hence
    // the escaped brackets.
    EXPECT_DEATH(m_store->insertItem("", "x"), "key && \\[key length\\] > 0");
    EXPECT_DEATH(m_store->queryItem(""), "key && \\[key length\\] > 0");
}

TEST_F(ConfigDBManagerTest, aDroppedTableMakesWritesFailAndReadsGiveDefaults) {
    m_store->setAllowAllChat(false);
    m_store->dropTables();
    EXPECT_FALSE(m_store->setLoginAccountInfo("{\"sid\":\"secret\"}"));
    // NO was stored before the drop, yet the default YES comes back: a failed read gives the same
    // answer as a missing row.
    EXPECT_TRUE(m_store->allowAllChat());
    EXPECT_EQ(m_store->continuousLoginTimes(), 1);
}

// Made without the fixture, since each broken file needs a manager of its own. It therefore sets
// and resets the clock itself, with the time that the expected values in settings() need.
TEST(ConfigDBManagerOverABrokenFile, readsAsAFreshInstallWritesNothingAndSaysSoOnce) {
    NSDate::setNowSourceForTesting([] { return 1700000000.25; });
    for (const auto& broken : db_test::brokenFiles()) {
        SCOPED_TRACE(broken.name);
        TempDatabaseFolder folder;
        std::string path = folder.file();
        broken.make(path);
        // A broken case need not be a regular file. The empty text then stands for having no bytes
        // to compare, and the comparison further down is left out.
        std::string before = std::filesystem::is_regular_file(path) ? db_test::readBytes(path) : "";

        // The capture spans the opening and all the work after it, so the single line counted at
        // the end is the limit for everything together, not for each failed call.
        testing::internal::CaptureStderr();
        auto store = ConfigDBManager::managerFor(std::make_shared<DBManager>(path));
        for (const auto& setting : settings()) {
            SCOPED_TRACE(setting.key);
            EXPECT_EQ(setting.read(*store), setting.fresh);
            setting.store(*store);
            EXPECT_EQ(setting.read(*store), setting.fresh);
        }
        EXPECT_FALSE(store->insertItem("k", "v"));
        EXPECT_FALSE(store->setLoginAccountInfo("{}"));
        EXPECT_FALSE(store->setDeviceToken("token"));
        EXPECT_FALSE(store->setLastLoginDate(NSDate()));
        // A second manager over the same database must also fail quietly and add no line of its
        // own.
        TestDBManager tests(store->dbMgr());
        auto info = std::make_shared<TestDataInfo>();
        info->setSid("1");
        EXPECT_FALSE(tests.insertItem(info));
        std::vector<std::shared_ptr<TestDataInfo>> rows;
        tests.queryAllItems(rows);
        EXPECT_TRUE(rows.empty());
        std::string errors = testing::internal::GetCapturedStderr();

        EXPECT_EQ(std::count(errors.begin(), errors.end(), '\n'), 1) << errors;
        if (!before.empty()) {
            EXPECT_TRUE(db_test::readBytes(path) == before);
        }
        // SQLite puts these side files next to a database it writes to, so finding one would mean
        // that a write had been started.
        EXPECT_FALSE(std::filesystem::exists(path + "-wal"));
        EXPECT_FALSE(std::filesystem::exists(path + "-journal"));
    }
    NSDate::setNowSourceForTesting({});
}

TEST_F(ConfigDBManagerTest, aFailedWriteLogsItsStatementButNeverTheValue) {
    VLLog::resetForTesting();
    // Logging is on before the table goes, so the failed store and the second drop both happen
    // while the log is being written.
    VLLog::setShouldWriteLog(true);
    m_store->dropTables();
    EXPECT_FALSE(m_store->setLoginAccountInfo(R"({"sid":"secret-session","password":"hunter2"})"));
    m_store->dropTables();
    VLLog::setShouldWriteLog(false);

    std::string log = db_test::readBytes(VLLog::getLogFilePath());
    // The store fails at its first step, looking up the key. The logged statement shows a question
    // mark where the key was bound, and for the same reason neither the key nor the value may turn
    // up in the checks below.
    EXPECT_NE(log.find("SELECT value FROM config WHERE key = ?"), std::string::npos) << log;
    EXPECT_NE(log.find("no such table: config"), std::string::npos) << log;
    EXPECT_NE(log.find("execute sql error."), std::string::npos) << log;
    EXPECT_EQ(log.find("secret-session"), std::string::npos) << log;
    EXPECT_EQ(log.find("hunter2"), std::string::npos) << log;
    EXPECT_EQ(log.find("kDBConfigLoginAccountInfo"), std::string::npos) << log;
}
