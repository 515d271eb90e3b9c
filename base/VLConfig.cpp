/*
 * Merges "key=value" lines into one guarded JSON dictionary, stores it, and answers feature
 * switches from it. A parse cleans and upper-cases the text, merges it, sets the log switch,
 * saves, and then tells the test-mode handler; a load takes the stored object as it is and tells
 * the handler too. The flags look the dictionary up at each call, so a change shows at once. The
 * mutex is not recursive, so it must be released before a flag is read or the handler runs.
 */
#include "base/VLConfig.h"

#include "base/Tools/VLLog.h"
#include "base/category/NSJSONSerialization.h"
#include "base/db/ConfigDBManager.h"
#include "platform/foundation/Json.h"
#include "platform/foundation/Utf8.h"
#include "platform/system/NSBundle.h"

#include <unicode/locid.h>
#include <unicode/unistr.h>

#include <mutex>

namespace {

// Keys are matched exactly: parsing upper-cases the values but leaves the keys as they came, so
// these spellings must equal the service's.
constexpr const char* kApproved = "Approved";
constexpr const char* kEnableShare = "EnableShare";
constexpr const char* kVideoUploadTheme = "kConfigVideoUploadTheme";
constexpr const char* kOpenBarrage = "kConfigOpenBarrage";
constexpr const char* kEnableTestMode = "EnableTestMode";
constexpr const char* kEnablePrintLog = "EnablePrintLog";
constexpr const char* kEnableSquareLatestWork = "EnableSquareLatestWork";
constexpr const char* kEnableHappyNewYear = "EnableHappyNewYear";

// The process-wide configuration. Read by screens and URL builders; guarded
// so that a read from another thread never sees it half written.
struct ConfigState {
    std::mutex mutex;
    // No value and an empty object are different states: isOpenBarrage answers YES for the first
    // and NO for the second.
    std::optional<nlohmann::json> dictionary;
    std::function<void(bool)> testModeHandler;
};

ConfigState& state() {
    // Built on first use, so a call during another file's static initialisation still finds it
    // ready.
    static ConfigState instance;
    return instance;
}

// Upper case by the root locale's full mapping, so "i" gives "I" and "ß"
// gives "SS" whatever the user's locale is.
std::string upperCased(std::string_view text) {
    auto unicode =
        icu::UnicodeString::fromUTF8(icu::StringPiece(text.data(), static_cast<int32_t>(text.size())));
    unicode.toUpper(icu::Locale::getRoot());
    std::string upper;
    unicode.toUTF8String(upper);
    return upper;
}

std::string withLineFeeds(std::string text) {
    // Drops a carriage return only when a line feed follows. Left in, "EnableShare=1\r\n" would
    // give the value "1\r", which readFlag takes for off. A lone "\r" stays part of its line.
    std::string result;
    result.reserve(text.size());
    for (size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '\r' && i + 1 < text.size() && text[i + 1] == '\n')
            continue;
        result += text[i];
    }
    return result;
}

// The caller must hold the mutex. Splits at the first "=", so "A=b=c" stores "B=C" under "A";
// spaces around the key stay in it. A line without "=" is skipped, while "A=" stores an empty
// text, which readFlag treats as missing. After a final line feed, start equals the size and one
// empty line is read harmlessly.
void mergeLines(nlohmann::json& dictionary, std::string_view text) {
    size_t start = 0;
    while (start <= text.size()) {
        size_t end = text.find('\n', start);
        if (end == std::string_view::npos)
            end = text.size();
        std::string_view line = text.substr(start, end - start);
        size_t equals = line.find('=');
        if (equals != std::string_view::npos)
            dictionary[std::string(line.substr(0, equals))] = upperCased(line.substr(equals + 1));
        start = end + 1;
    }
}

// How a flag's key stands in the dictionary.
enum class Presence { NoDictionary, MissingOrEmpty, Present };

struct FlagReading {
    Presence presence = Presence::NoDictionary;
    bool on = false;
};

FlagReading readFlag(const char* key) {
    auto& config = state();
    std::lock_guard lock(config.mutex);
    if (!config.dictionary)
        return {};
    auto found = config.dictionary->find(key);
    if (found == config.dictionary->end() || found->is_null())
        return {Presence::MissingOrEmpty, false};
    // A stored text may hold other kinds of value than our own texts.
    std::string text =
        found->is_string() ? found->get<std::string>() : platform::Json::stringValue(*found).value_or("");
    // Only an empty string counts as missing. A value of another kind that has no text form is
    // present and therefore off, whatever the flag's default for a missing key.
    if (found->is_string() && text.empty())
        return {Presence::MissingOrEmpty, false};
    // An exact comparison is enough for parsed values because mergeLines has upper-cased them:
    // "yes" was stored as "YES".
    return {Presence::Present, text == "YES" || text == "TRUE" || text == "1"};
}

bool flag(const char* key, bool withoutDictionary, bool whenMissing) {
    FlagReading reading = readFlag(key);
    switch (reading.presence) {
    case Presence::NoDictionary:
        return withoutDictionary;
    case Presence::MissingOrEmpty:
        return whenMissing;
    case Presence::Present:
        break;
    }
    return reading.on;
}

void tellTestMode() {
    std::function<void(bool)> handler;
    {
        // The handler is copied out and called after the lock ends, because isTestModeEnabled
        // takes the same mutex and would otherwise deadlock.
        std::lock_guard lock(state().mutex);
        handler = state().testModeHandler;
    }
    if (handler)
        handler(VLConfig::isTestModeEnabled());
}

} // namespace

bool VLConfig::loadConfigFromDB() {
    std::string text = ConfigDBManager::sharedManager()->serverSettings();
    if (text.empty())
        return false;
    auto parsed = NSJSONSerialization::ObjectWithString(text);
    {
        std::lock_guard lock(state().mutex);
        if (parsed.value && parsed.value->is_object())
            state().dictionary = std::move(*parsed.value);
        else if (!state().dictionary)
            state().dictionary = nlohmann::json::object();
    }
    tellTestMode();
    return true;
}

void VLConfig::saveConfigToDB() {
    std::string json;
    {
        std::lock_guard lock(state().mutex);
        if (!state().dictionary)
            return;
        // Only the conversion to text needs the lock; the store is written afterwards from that
        // snapshot.
        json = NSJSONSerialization::jsonStringWithObject(*state().dictionary);
    }
    ConfigDBManager::sharedManager()->setServerSettings(json);
}

bool VLConfig::parseConfigWithString(std::optional<std::string_view> text) {
    if (!text || text->empty())
        return false;
    VLLOG("configInfo:%@", *text);
    // A text that is no valid UTF-8 is read with replacement characters.
    std::string lines = withLineFeeds(platform::Utf8::sanitized(*text));
    {
        std::lock_guard lock(state().mutex);
        if (!state().dictionary)
            state().dictionary = nlohmann::json::object();
        mergeLines(*state().dictionary, lines);
    }
    // Has to follow the merge, so that an EnablePrintLog line in this very text already counts.
    VLLog::setShouldWriteLog(isPrintLogEnabled());
    saveConfigToDB();
    tellTestMode();
    return true;
}

bool VLConfig::isApproved() {
    // With YES as both defaults, only a non-empty value other than YES, TRUE or 1 turns this off.
    return flag(kApproved, true, true);
}

bool VLConfig::isShareEnabled() {
    // The flag matters for the store build alone; in other builds sharing cannot be switched off
    // by configuration.
    if (isQudaoIPA())
        return true;
    return flag(kEnableShare, false, false);
}

bool VLConfig::isVideoUploadTheme() {
    return flag(kVideoUploadTheme, true, false);
}

bool VLConfig::isOpenBarrage() {
    return flag(kOpenBarrage, true, false);
}

bool VLConfig::isTestModeEnabled() {
    return flag(kEnableTestMode, false, false);
}

bool VLConfig::isPrintLogEnabled() {
    return flag(kEnablePrintLog, false, false);
}

bool VLConfig::isSquareLatestWorkEnabled() {
    return flag(kEnableSquareLatestWork, true, true);
}

bool VLConfig::isHappyNewYear() {
    return flag(kEnableHappyNewYear, false, false);
}

std::optional<std::string> VLConfig::channelName() {
    return NSBundle::objectForInfoDictionaryKey("Channel Name");
}

bool VLConfig::isQudaoIPA() {
    // An optional without a value compares unequal to any text, which is how a missing name gives
    // YES.
    return channelName() != kStoreChannelName;
}

void VLConfig::setTestModeHandler(std::function<void(bool)> handler) {
    // Replaces the earlier handler and does not call the new one, so it first hears at the next
    // load or parse.
    std::lock_guard lock(state().mutex);
    state().testModeHandler = std::move(handler);
}

std::optional<std::string> VLConfig::dictionaryJsonForTesting() {
    std::lock_guard lock(state().mutex);
    if (!state().dictionary)
        return std::nullopt;
    return state().dictionary->dump();
}

void VLConfig::resetForTesting() {
    std::lock_guard lock(state().mutex);
    // The test-mode handler and the log switch stay as they were.
    state().dictionary.reset();
}
