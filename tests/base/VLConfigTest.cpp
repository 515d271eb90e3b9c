/*
 * Feeds the configuration store key=value texts or stored JSON and reads the flags back. A parse
 * fills an in-memory dictionary and also saves it, so resetting the memory and then loading shows
 * what was persisted. Each flag can give one answer with no dictionary, another with its key
 * missing and a third from its value, and the tables spell these out. The dictionary, handler,
 * stored text, log switch and bundle information are process-wide, which is why the fixture puts
 * them back.
 */
#include "base/VLConfig.h"
#include "base/Tools/VLLog.h"
#include "base/db/ConfigDBManager.h"
#include "platform/system/NSBundle.h"

#include <gtest/gtest.h>

#include <unicode/locid.h>

#include <string>
#include <vector>

namespace {

constexpr const char* kServerSettingKey = "kDBConfigOfServerSetting";

class VLConfigTest : public testing::Test {
protected:
    // Memory and stored text are both emptied, since a text saved by an earlier parse would
    // otherwise be found by a later load.
    void SetUp() override {
        VLConfig::resetForTesting();
        VLConfig::setTestModeHandler(nullptr);
        ConfigDBManager::sharedManager()->deleteItem(kServerSettingKey);
    }
    // A handler set by a test captures that test's locals, so it must not stay installed for later
    // parses. The bundle information and the log switch are put back too, because the tests change
    // them and SetUp does not.
    void TearDown() override {
        NSBundle::setInfoDictionaryForTesting(std::nullopt);
        VLLog::setShouldWriteLog(false);
        VLConfig::resetForTesting();
        VLConfig::setTestModeHandler(nullptr);
    }
};

// Every flag but the channel-dependent share flag, with its three answers.
struct FlagCase {
    const char* key;
    bool (*read)();
    // The answer while nothing has been parsed or loaded.
    bool withoutDictionary;
    // The answer once a dictionary exists but the key is absent or has an empty value.
    bool whenMissing;
};

// Built on first use and kept for the whole run, so the returned reference stays valid. The share
// flag needs a test of its own because its answers differ between channels.
const std::vector<FlagCase>& flagCases() {
    static const std::vector<FlagCase> cases = {
        {"Approved", &VLConfig::isApproved, true, true},
        {"kConfigVideoUploadTheme", &VLConfig::isVideoUploadTheme, true, false},
        {"kConfigOpenBarrage", &VLConfig::isOpenBarrage, true, false},
        {"EnableTestMode", &VLConfig::isTestModeEnabled, false, false},
        {"EnablePrintLog", &VLConfig::isPrintLogEnabled, false, false},
        {"EnableSquareLatestWork", &VLConfig::isSquareLatestWorkEnabled, true, true},
        {"EnableHappyNewYear", &VLConfig::isHappyNewYear, false, false},
    };
    return cases;
}

// Takes the flags in table order with the share flag last, so that two snapshots can be compared
// directly with ==.
std::vector<bool> allFlags() {
    std::vector<bool> flags;
    for (const auto& c : flagCases())
        flags.push_back(c.read());
    flags.push_back(VLConfig::isShareEnabled());
    return flags;
}

} // namespace

// Replaces the whole information dictionary. With nullopt the channel key is left out instead of
// being stored empty, so a missing name and an empty one are separate cases.
void useChannel(std::optional<std::string> name) {
    nlohmann::json info = {{"CFBundleShortVersionString", "3.3.4"}};
    if (name)
        info["Channel Name"] = *name;
    NSBundle::setInfoDictionaryForTesting(info);
}

TEST_F(VLConfigTest, theChannelComesFromTheBundleInformation) {
    struct Case {
        std::optional<std::string> name;
        // False only for the exact text "App Store"; a different case, an empty name and a missing
        // name all count as a channel build.
        bool qudao;
    } cases[] = {
        {"App Store", false}, {"huawei", true}, {"", true}, {"app store", true}, {std::nullopt, true}};
    for (const auto& c : cases) {
        useChannel(c.name);
        EXPECT_EQ(VLConfig::channelName(), c.name);
        EXPECT_EQ(VLConfig::isQudaoIPA(), c.qudao) << c.name.value_or("(missing)");
    }
}

TEST_F(VLConfigTest, sharingIsAlwaysOnForAChannelBuildAndAFlagForTheStoreBuild) {
    struct Case {
        const char* channel;
        // On the store build the flag is off until an on value arrives. On the channel build it is
        // true throughout, even after "EnableShare=0".
        bool withoutDictionary, whenMissing, onValue, offValue;
    } cases[] = {{"App Store", false, false, true, false}, {"huawei", true, true, true, true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.channel);
        useChannel(std::string(c.channel));
        VLConfig::resetForTesting();
        EXPECT_EQ(VLConfig::isShareEnabled(), c.withoutDictionary);
        VLConfig::parseConfigWithString("Unrelated=1");
        EXPECT_EQ(VLConfig::isShareEnabled(), c.whenMissing);
        VLConfig::parseConfigWithString("EnableShare=");
        EXPECT_EQ(VLConfig::isShareEnabled(), c.whenMissing);
        VLConfig::parseConfigWithString("EnableShare=True");
        EXPECT_EQ(VLConfig::isShareEnabled(), c.onValue);
        VLConfig::parseConfigWithString("EnableShare=0");
        EXPECT_EQ(VLConfig::isShareEnabled(), c.offValue);
    }
}

TEST_F(VLConfigTest, everyFlagAnswersInItsThreeSituationsOnEitherBuild) {
    // The lambda pairs the seven flags with both channels, giving 14 combinations. The range-for
    // keeps the returned vector alive for the whole loop, so the references bound to its elements
    // stay valid.
    for (const auto& [c, channel] : [] {
             std::vector<std::pair<FlagCase, const char*>> all;
             for (const char* channel : {"App Store", "huawei"})
                 for (const auto& c : flagCases())
                     all.emplace_back(c, channel);
             return all;
         }()) {
        SCOPED_TRACE(std::string(c.key) + " on " + channel);
        useChannel(std::string(channel));
        VLConfig::resetForTesting();
        EXPECT_EQ(c.read(), c.withoutDictionary);
        // Any accepted line creates the dictionary and moves a flag from its first answer to its
        // second. For kConfigOpenBarrage this turns true into false, while Approved stays true.
        ASSERT_TRUE(VLConfig::parseConfigWithString("Unrelated=1"));
        EXPECT_EQ(c.read(), c.whenMissing);
        VLConfig::parseConfigWithString(std::string(c.key) + "=");
        EXPECT_EQ(c.read(), c.whenMissing);
        VLConfig::parseConfigWithString(std::string(c.key) + "=yes");
        EXPECT_TRUE(c.read());
        VLConfig::parseConfigWithString(std::string(c.key) + "=no");
        EXPECT_FALSE(c.read());
    }
}

TEST_F(VLConfigTest, onValuesAreYesTrueAndOneInAnyCase) {
    // The whole value is compared after upper-casing, with no trimming: "True" becomes "TRUE" and
    // is on, while "YESS" and " YES" match nothing and are off.
    struct Case {
        const char* value;
        bool on;
    } cases[] = {{"YES", true}, {"yes", true}, {"True", true},  {"true", true},  {"1", true},
                 {"NO", false}, {"0", false},  {"YESS", false}, {" YES", false}, {"2", false}};
    for (const auto& c : cases) {
        VLConfig::parseConfigWithString(std::string("EnableHappyNewYear=") + c.value);
        EXPECT_EQ(VLConfig::isHappyNewYear(), c.on) << c.value;
    }
}

TEST_F(VLConfigTest, linesAreSplitAtTheFirstEqualsSignAndKeysKeptRaw) {
    ASSERT_TRUE(VLConfig::parseConfigWithString("Approved=no\r\nEnableTestMode=1"));
    EXPECT_FALSE(VLConfig::isApproved());
    EXPECT_TRUE(VLConfig::isTestModeEnabled());

    VLConfig::resetForTesting();
    VLConfig::parseConfigWithString("Approved=");
    EXPECT_TRUE(VLConfig::isApproved());

    // "x=y=z" gives the key x and the value "Y=Z". The space before EnablePrintLog stays part of
    // the key, so the flag's own lookup misses it, and the line without an equals sign is dropped.
    VLConfig::parseConfigWithString("x=y=z\n EnablePrintLog=YES\nno equals sign here\n");
    auto json = VLConfig::dictionaryJsonForTesting();
    ASSERT_TRUE(json);
    EXPECT_NE(json->find(R"("x":"Y=Z")"), std::string::npos) << *json;
    EXPECT_NE(json->find(R"(" EnablePrintLog":"YES")"), std::string::npos) << *json;
    EXPECT_EQ(json->find("no equals"), std::string::npos) << *json;
    EXPECT_FALSE(VLConfig::isPrintLogEnabled());
}

TEST_F(VLConfigTest, valuesAreUpperCasedTheSameUnderEveryLocale) {
    UErrorCode status = U_ZERO_ERROR;
    icu::Locale saved = icu::Locale::getDefault();
    // Under Turkish casing rules a small i becomes a dotted capital İ, which would break the
    // expected "ISTANBUL". The default locale is process-wide, so it is restored before the
    // assertion.
    icu::Locale::setDefault(icu::Locale("tr", "TR"), status);
    // The literal is split after \x9F because a hex escape takes every hex digit that follows and
    // would swallow the e. The two bytes are ß, which upper-cases to "SS".
    VLConfig::parseConfigWithString("k=istanbul stra\xC3\x9F"
                                    "e");
    icu::Locale::setDefault(saved, status);
    EXPECT_NE(VLConfig::dictionaryJsonForTesting()->find(R"("k":"ISTANBUL STRASSE")"), std::string::npos);
}

// A refused text leaves no dictionary at all, not an empty one, so the flags keep the answers they
// give before any configuration.
TEST_F(VLConfigTest, noTextOrAnEmptyOneIsRefusedAndMakesNoDictionary) {
    EXPECT_FALSE(VLConfig::parseConfigWithString(std::nullopt));
    EXPECT_FALSE(VLConfig::parseConfigWithString(""));
    EXPECT_FALSE(VLConfig::dictionaryJsonForTesting());
}

TEST_F(VLConfigTest, aLaterTextWithoutAKeyKeepsIt) {
    VLConfig::parseConfigWithString("kConfigOpenBarrage=1\nApproved=0");
    VLConfig::parseConfigWithString("Approved=1");
    // Parses merge into the existing dictionary. Barrage answers false when its key is missing, so
    // true here proves that the first text's key survived the second parse.
    EXPECT_TRUE(VLConfig::isOpenBarrage());
    EXPECT_TRUE(VLConfig::isApproved());
}

TEST_F(VLConfigTest, barrageIsOnBeforeAnyConfigurationAndOffOnceOneWithoutItIsLoaded) {
    EXPECT_TRUE(VLConfig::isOpenBarrage());
    ConfigDBManager::sharedManager()->setServerSettings(R"({"Approved":"YES"})");
    EXPECT_TRUE(VLConfig::loadConfigFromDB());
    EXPECT_FALSE(VLConfig::isOpenBarrage());
}

TEST_F(VLConfigTest, aParsedConfigurationLoadsBackWithTheSameFlags) {
    VLConfig::parseConfigWithString(
        "Approved=no\nkConfigOpenBarrage=true\nEnableTestMode=1\nEnableHappyNewYear=");
    auto before = allFlags();
    // Dropping the memory forces the load to work from what the parse saved. The empty
    // EnableHappyNewYear value makes the same trip and must still read as missing.
    VLConfig::resetForTesting();
    ASSERT_TRUE(VLConfig::loadConfigFromDB());
    EXPECT_EQ(allFlags(), before);
}

TEST_F(VLConfigTest, aStoredEmptyTextLoadsNothing) {
    ConfigDBManager::sharedManager()->setServerSettings("");
    EXPECT_FALSE(VLConfig::loadConfigFromDB());
    EXPECT_FALSE(VLConfig::dictionaryJsonForTesting());
    EXPECT_TRUE(VLConfig::isOpenBarrage());
}

TEST_F(VLConfigTest, aStoredTextThatIsNoDictionaryLoadsAnEmptyOne) {
    // Two valid JSON values that are not objects, and one text that is not JSON. The load still
    // reports true because a text was found, but the flags give their missing-key answers from an
    // empty dictionary.
    for (const char* stored : {"[1,2,3]", "\"text\"", "not json at all"}) {
        SCOPED_TRACE(stored);
        VLConfig::resetForTesting();
        ConfigDBManager::sharedManager()->setServerSettings(stored);
        EXPECT_TRUE(VLConfig::loadConfigFromDB());
        EXPECT_EQ(VLConfig::dictionaryJsonForTesting(), "{}");
        for (const auto& c : flagCases())
            EXPECT_EQ(c.read(), c.whenMissing) << c.key;
    }
}

TEST_F(VLConfigTest, theTestModeHandlerHearsEveryParseAndEveryLoadThatFindsAText) {
    std::vector<bool> heard;
    // The two parses report true and false, and the refused empty text reports nothing. The first
    // load finds what the second parse saved and reports false; the second finds an empty text and
    // stays silent, which leaves three calls.
    VLConfig::setTestModeHandler([&](bool on) { heard.push_back(on); });
    VLConfig::parseConfigWithString("EnableTestMode=1");
    VLConfig::parseConfigWithString("EnableTestMode=0");
    VLConfig::parseConfigWithString("");
    VLConfig::loadConfigFromDB();
    ConfigDBManager::sharedManager()->setServerSettings("");
    VLConfig::loadConfigFromDB();
    EXPECT_EQ(heard, (std::vector<bool>{true, false, false}));
}

TEST_F(VLConfigTest, aHugeTextWithNulsAndInvalidUtf8ParsesWithoutHarm) {
    std::string text;
    for (int i = 0; i < 100000; ++i) {
        // The explicit length of 3 keeps the zero byte, at which a plain C string would end. 0xFF
        // is never valid UTF-8, and \xC3 followed by "(" is a broken sequence. Taking i modulo
        // 1000 writes each of 1000 keys 100 times.
        text +=
            "key" + std::to_string(i % 1000) + std::string("\0\xff=", 3) + "v\xc3(" + std::string(1, '\0');
        text += i % 2 ? "\r\n" : "\n";
    }
    // The last line has no line break and must still be read.
    text += "EnableTestMode=yes";
    ASSERT_TRUE(VLConfig::parseConfigWithString(text));
    EXPECT_TRUE(VLConfig::isTestModeEnabled());
    auto flags = allFlags();
    VLConfig::resetForTesting();
    ASSERT_TRUE(VLConfig::loadConfigFromDB());
    EXPECT_EQ(allFlags(), flags);
}

TEST_F(VLConfigTest, theLogSwitchFollowsAParseButNotALoad) {
    VLConfig::parseConfigWithString("EnablePrintLog=1");
    EXPECT_TRUE(VLLog::shouldWriteLog());
    VLConfig::parseConfigWithString("EnablePrintLog=0");
    EXPECT_FALSE(VLLog::shouldWriteLog());
    ConfigDBManager::sharedManager()->setServerSettings(R"({"EnablePrintLog":"YES"})");
    VLConfig::resetForTesting();
    ASSERT_TRUE(VLConfig::loadConfigFromDB());
    EXPECT_TRUE(VLConfig::isPrintLogEnabled());
    // The parse of "0" turned the log switch off, and the load leaves it there although the flag
    // itself now reads true. Code that loads a configuration cannot rely on logging to follow.
    EXPECT_FALSE(VLLog::shouldWriteLog());
}
